// Fades a window's group in or out.
#pragma once

#include <functional>

namespace engine {
class CanvasGroup;
}

namespace vr {

class VESKWindowAnimation final {
public:
    // The start value at once, then a 0.5 s tween to the end value; the callback, when given, runs
    // when the fade ends.
    static void SetCanvasGroupAlpha(engine::CanvasGroup& group, float from, float to,
                                    std::function<void()> completion);
};

} // namespace vr
