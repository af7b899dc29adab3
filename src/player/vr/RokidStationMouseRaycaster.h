// The station remote's mouse: a cursor its arrow keys move over the forms, clicking with its confirm key.
// It stays off until something switches it on.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "player/vr/PointerSelection.h"

namespace vr {

class RokidStationMouseRaycaster final : public engine::Component {
public:
    // the cursor graphic, placed in screen pixels
    engine::Ref<engine::SceneObject> ui;
    PointerSelection selection;

    static constexpr float kStep = 15;
    engine::Vec2 cursor() const { return m_cursor; }
    // Whether a cursor is switched on (its arrows are then the cursor's, not the view's).
    static bool active();

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<RokidStationMouseRaycaster>& b);

private:
    void MoveCursor();
    engine::Vec2 m_cursor;
    bool m_ran{false};
};

// The placeholder the station's scene carries; it does nothing.
class RokidStationManager final : public engine::Component {};

} // namespace vr
