// Small platform and geometry operations the screens share.
#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {
class Transform;
}

namespace vr {

class Util final {
public:
    // The bounds of the child rectangle's four world corners in the root's local space; an empty
    // rectangle at the origin when the child is no rectangle.
    static engine::Rect CalculateRelativeRect(const engine::Transform& root, const engine::Transform& child);
    // Whether the two rectangles overlap in the root's space; edges that touch count.
    static bool UIIntersect(const engine::Transform& root, const engine::Transform& a,
                            const engine::Transform& b);
    // The system's settings page of this app (a permission denied for good is given back there).
    static void OpenAppDetail();
    // The MD5 of the text's bytes, as it stands, in 32 lower-case hex digits: the key of remote pictures.
    static std::string md5(const std::string& text);
    // The distribution channel: the text resource "app_store", read again only while it reads empty.
    static std::string AppChannel();

private:
    static inline std::string appChannel;
};

} // namespace vr
