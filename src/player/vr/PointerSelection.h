// What a pointer without a mouse of its own (the gaze, the station remote's cursor) points at: the
// selectable element under it, the scroll view there, and the pointer notifications it sends them.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvent.h"

#include <functional>
#include <vector>

namespace engine {
class ScrollRect;
}

namespace vr {

class PointerSelection final {
public:
    engine::Ref<engine::SceneObject> m_currentSelectable;
    engine::Ref<engine::SceneObject> m_excluded;
    engine::Ref<engine::ScrollRect> m_currentScrollRect;
    engine::RaycastHit m_currentRaycastResult;
    // seconds since the last press
    float clickTime{0};
    engine::PointerEvent pointerEvent;

    // Exit to the element left, enter to the new one (none clears the selection).
    void Select(engine::SceneObject* element, engine::SceneObject* exclude);
    // The hits in order, topmost first: the first one inside a selectable element chooses it, each hit up
    // to it is offered to onHit; the scroll view is the first hit's. Without hits the selection clears.
    // Returns whether the selection changed to a new element.
    bool Choose(const std::vector<engine::RaycastHit>& hits,
                const std::function<void(const engine::RaycastHit&)>& onHit = {});

    void SendDown();
    // Up to the element; then, for a quick tap, the click, after which the element is let go (it is
    // chosen again, with a new enter, next frame) and a drag handler hears one drag.
    void SendUp();
    // Scrolling by the pointer's axes; any motion stops the touch counting as a tap.
    void Scroll(bool pressed, bool released, engine::Vec2 axes);

    static constexpr float kTapSeconds = 0.3f;
};

} // namespace vr
