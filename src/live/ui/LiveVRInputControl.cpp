/*
 * Polls both sticks on each update and treats the hands alike, each with its own ready flag. Hand
 * filters out resting and mostly sideways sticks, then lets the grip decide between stepping rooms
 * through the live facade and shifting the media object along its forward axis. A room step needs
 * that hand's ready flag and a time lock common to both hands, whereas shifting repeats on each
 * update while the stick is held.
 */
#include "live/ui/LiveVRInputControl.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "live/room/LiveFacade.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(LiveVRInputControl)

void LiveVRInputControl::Start() {
    if (_moveValue != 0 && MediaPlayerObj) {
        MediaPlayerObj->transform().SetPosition(InitPosition);
        _moveValue = 0;
    }
}

void LiveVRInputControl::Update() {
    using engine::Input;
    Right_Joystick_XY = {Input::GetAxisRaw("XRI_Right_Primary2DAxis_Horizontal"),
                         Input::GetAxisRaw("XRI_Right_Primary2DAxis_Vertical")};
    Hand(Right_Joystick_XY, Input::GetAxisRaw("XRI_Right_Grip"), isRightHandClickReady);
    Left_Joystick_XY = {Input::GetAxisRaw("XRI_Left_Primary2DAxis_Horizontal"),
                        Input::GetAxisRaw("XRI_Left_Primary2DAxis_Vertical")};
    Hand(Left_Joystick_XY, Input::GetAxisRaw("XRI_Left_Grip"), isLeftHandClickReady);
}

void LiveVRInputControl::Hand(engine::Vec2 stick, float grip, bool& ready) {
    float ax = std::fabs(stick.x), ay = std::fabs(stick.y);
    // Only a stick back at rest on both axes arms the hand. The flags start false, so a stick
    // already pushed when the component starts does nothing until it is let go.
    if (ax < kDeadZone && ay < kDeadZone) {
        ready = true;
        return;
    }
    if (ax > ay)
        return;
    if (grip <= kDeadZone) {
        // the headset's vertical axis reads negative when the stick is pushed up
        if (stick.y < -kDeadZone)
            Step(true, ready);
        else if (stick.y > kDeadZone)
            Step(false, ready);
        return;
    }
    if (!MediaPlayerObj)
        return;
    engine::Transform& t = MediaPlayerObj->transform();
    if (stick.y >= -kDeadZone) {
        // Each update moves one whole unit, and _moveValue counts the net steps: three forward and
        // two back leave 1. The count is what stops the movement at either end.
        if (stick.y > kDeadZone && _moveValue >= -kMaxMoves) {
            t.SetPosition(t.position() - t.forward());
            _moveValue -= 1;
        }
    } else if (_moveValue <= kMaxMoves) {
        t.SetPosition(t.position() + t.forward());
        _moveValue += 1;
    }
}

void LiveVRInputControl::Step(bool up, bool& ready) {
    if (!ready)
        return;
    // Returning here leaves ready set, so a stick still held when the lock ends makes its step
    // then.
    if (!isCanSwitchVideo)
        return;
    isCanSwitchVideo = false;
    engine::Ref<LiveVRInputControl> self(this);
    engine::Tweens::DelayedCall(
        kStepLock,
        [self] {
            if (self)
                self->isCanSwitchVideo = true;
        },
        this);
    if (up)
        LiveFacade::GetInstance()->LastLive();
    else
        LiveFacade::GetInstance()->NextLive();
    // The arming is used up, so holding the stick gives one step and the next needs a return to
    // rest.
    ready = false;
}

} // namespace vr
