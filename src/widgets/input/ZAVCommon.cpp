#include "widgets/input/ZAVCommon.h"

#include "engine/ui/RectTransform.h"

namespace vr {

engine::Rect ZAVCommon::GetUIToWordPos(const engine::RectTransform& rect) {
    auto c = rect.worldCorners(); // bottom-left, top-left, top-right, bottom-right
    engine::Vec3 bottom = c[3] - c[0], left = c[1] - c[0];
    return {c[0].x, c[0].y, engine::Vec2{bottom.x, bottom.y}.Length(), engine::Vec2{left.x, left.y}.Length()};
}

// Canvases are seen head-on here, so a screen point is its world point on the canvas plane.
bool ZAVCommon::RectIsContainPosition(const engine::RectTransform* rect, engine::Vec2 screen) {
    if (!rect)
        return false;
    return GetUIToWordPos(*rect).Contains(screen);
}

} // namespace vr
