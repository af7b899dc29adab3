#include "player/vr/VRInputController.h"

#include "create/editor/ZAVVideoEditorBridge.h"
#include "engine/input/InputState.h"
#include "engine/input/XRDevice.h"
#include "player/core/MediaController.h"
#include "shell/forms/UIManager.h"
#include "shell/state/StateManager.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(VRInputController)

void VRInputController::Describe(engine::TypeBuilder<VRInputController>& b) {
    b.Field("MediaPlayerObj", &VRInputController::MediaPlayerObj);
}

void VRInputController::Start() {
    if (MediaController* media = MediaController::Instance())
        m_started = media->MediaStartedHandler.Add(this, [this] { MediaVideoStartPlayer(); });
}

void VRInputController::MediaVideoStartPlayer() {
    if (moveValue == 0)
        return;
    if (MediaPlayerObj)
        MediaPlayerObj->transform().SetPosition(InitPosition);
    moveValue = 0;
}

bool VRInputController::SwitchBlocked() {
    if (UIManager::GetInstance()->UIPanelPauseVideo || isCanSwitchVideo)
        return true;
    if (StateManager::GetInstance()->GetCurrentState() == States::SuspendPlaying)
        return true;
    auto* editor = ZAVVideoEditorBridge::instance.get();
    return editor && editor->isEditorState;
}

void VRInputController::Hand(bool right, engine::Vec2& last, bool& ready) {
    uint32_t side = right ? engine::XRRight : engine::XRLeft;
    engine::Vec2 axes;
    float grip = 0;
    for (auto& device : engine::XRDevices::GetDevicesWithCharacteristics(engine::XRController | side)) {
        device.TryGetFeatureValue(engine::XRUsages::primary2DAxis, axes);
        device.TryGetFeatureValue(engine::XRUsages::grip, grip);
        break;
    }
    last = axes;
    if (std::fabs(axes.x) < kDeadZone && std::fabs(axes.y) < kDeadZone) {
        ready = true;
        return;
    }
    if (std::fabs(axes.x) > std::fabs(axes.y))
        return;
    if (grip <= kDeadZone) {
        bool up = axes.y<-kDeadZone, down = axes.y> kDeadZone;
        if (!up && !down)
            return;
        if (ready && !SwitchBlocked())
            if (MediaController* media = MediaController::Instance())
                up ? media->Prev() : media->Next();
        ready = false;
        return;
    }
    if (!MediaPlayerObj)
        return;
    engine::Transform& t = MediaPlayerObj->transform();
    if (axes.y > kDeadZone && moveValue >= -kMostSteps) {
        t.SetPosition(t.position() - t.forward());
        moveValue -= 1;
    } else if (axes.y < -kDeadZone && moveValue <= kMostSteps) {
        t.SetPosition(t.position() + t.forward());
        moveValue += 1;
    }
}

void VRInputController::Update() {
    Hand(true, Right_Joystick_XY, isRightHandClickReady);
    Hand(false, Left_Joystick_XY, isLeftHandClickReady);
}

} // namespace vr
