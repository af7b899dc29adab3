// Rectangles of UI objects in world units, and whether a screen point falls in one.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace vr {

class ZAVCommon final {
public:
    // Origin at the bottom-left corner; width and height measured along the bottom and left edges.
    static engine::Rect GetUIToWordPos(const engine::RectTransform& rect);
    static bool RectIsContainPosition(const engine::RectTransform* rect, engine::Vec2 screen);
};

} // namespace vr
