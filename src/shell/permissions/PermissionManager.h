// Every runtime permission the app asks for goes through here: nothing is asked when it is held, else
// the system is asked and the answer reported (1 granted, 2 denied, 3 denied for good).
#pragma once

#include "platform/Permissions.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class PermissionManager final {
public:
    using AnswerHandler = std::function<void(int answer)>;

    // False (and no answer) when the permission is held already; true when the answer will follow.
    static bool RequestPermission(const std::string& permission, AnswerHandler answer);
    // The same, with the caller's callbacks (new ones when none are given).
    static bool RequestPermission(const std::string& permission,
                                  std::shared_ptr<platform::PermissionCallbacks> callbacks);
};

} // namespace vr
