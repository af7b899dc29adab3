// The on-screen joystick of normal mode with the gyroscope off: the handle follows the finger within the
// background's circle and springs back on release; while it is off centre the rig turns the view that way
// (up looks up, right turns right).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvent.h"

namespace engine {
class Canvas;
class RectTransform;
} // namespace engine

namespace vr {

class PlayerController;

class JoyStickController final : public engine::Component,
                                 public engine::PointerDownHandler,
                                 public engine::DragHandler,
                                 public engine::PointerUpHandler {
public:
    engine::Ref<engine::RectTransform> background;
    engine::Ref<engine::RectTransform> handle;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<PlayerController> rig;
    // Half the background's width unless the scene sets it.
    float radious{0};

    // The handle's offset from the centre, in the canvas's units.
    engine::Vec2 HandleOffset() const;
    // Places the handle at a screen point, kept within the circle.
    void MoveTo(engine::Vec2 screen);
    void Release();

    void OnPointerDown(const engine::PointerEvent& e) override { MoveTo(e.position); }
    void OnDrag(const engine::PointerEvent& e) override { MoveTo(e.position); }
    void OnPointerUp(const engine::PointerEvent&) override { Release(); }

    void Start() override;
    void OnDisable() override { Release(); }
    void LateUpdate() override;

    static void Describe(engine::TypeBuilder<JoyStickController>& b);
};

} // namespace vr
