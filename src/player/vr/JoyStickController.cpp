/*
 * Pointer events place the handle, and LateUpdate reads its offset back each frame to turn the
 * view, so the handle's position is the joystick's only state. Release puts it back at the centre,
 * which also stops the turning.
 */
#include "player/vr/JoyStickController.h"

#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "player/vr/PlayerController.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(JoyStickController)

void JoyStickController::Describe(engine::TypeBuilder<JoyStickController>& b) {
    b.Field("background", &JoyStickController::background)
        .Field("handle", &JoyStickController::handle)
        .Field("canvas", &JoyStickController::canvas)
        .Field("rig", &JoyStickController::rig)
        .Field("radious", &JoyStickController::radious);
}

void JoyStickController::Start() {
    if (!background)
        background = engine::RectTransform::Of(sceneObject());
    if (!canvas)
        canvas = sceneObject()->GetComponentInParent<engine::Canvas>();
    if (radious <= 0 && background)
        radious = background->size().x / 2;
}

engine::Vec2 JoyStickController::HandleOffset() const {
    return handle ? handle->anchoredPosition() : engine::Vec2{};
}

void JoyStickController::MoveTo(engine::Vec2 screen) {
    if (!background || !handle)
        return;
    float scale = 1;
    if (engine::Canvas* c = canvas.get())
        if (engine::Canvas* root = c->rootCanvas())
            scale = root->ScaleForScreen(float(engine::Screen::width()), float(engine::Screen::height()));
    // Written this way round, the test also catches a scale that is not a number, before the
    // division below.
    if (!(scale > 0))
        scale = 1;
    engine::Vec2 offset = (screen - background->screenCenter()) * (1 / scale);
    float length = offset.Length();
    // At scale 2 a finger 100 pixels to the right is 50 canvas units away; with a radius of 40 the
    // offset is shortened to 40, its direction unchanged.
    if (length > radious && length > 0)
        offset = offset * (radious / length);
    handle->SetAnchoredPosition(offset);
}

void JoyStickController::Release() {
    if (handle)
        handle->SetAnchoredPosition({0, 0});
}

void JoyStickController::LateUpdate() {
    engine::Vec2 at = HandleOffset();
    float lengthSq = at.x * at.x + at.y * at.y;
    if (lengthSq < 1e-10f)
        return;
    PlayerController* player = rig ? rig.get() : PlayerController::instence();
    // Only the direction counts, not how far the handle is pushed. The sign is flipped because
    // cameraRotationControl subtracts axis.x from the yaw: a handle at the right gives -1 and the
    // yaw grows.
    if (player)
        player->cameraRotationControl(at * (-1 / std::sqrt(lengthSq)));
}

} // namespace vr
