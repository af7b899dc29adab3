// After the logged-in user's head photo changed: the pictures kept for its addresses are forgotten (a
// server may keep the address and change the picture), the own person page, when it shows, loads the user
// anew, and the menus of the user's own playing work show the new head.
#pragma once

#include <string>

namespace vr {

class HeadPhotoRefresh final {
public:
    // previous: the head photo's address before the change.
    static void Changed(const std::string& previous);
    // Every address a head image of this photo is loaded from.
    static void Forget(const std::string& url);
};

} // namespace vr
