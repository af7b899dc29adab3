/*
 * Sends one haptic impulse to each controller found at the moment of the call, through a single
 * shared component that is created on demand.
 */
#include "player/vr/HandShankController.h"

#include "engine/core/LastInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/input/XRDevice.h"

namespace vr {

ENGINE_COMPONENT(HandShankController)

void HandShankController::Describe(engine::TypeBuilder<HandShankController>& b) {
    b.Field("vibrationDuration", &HandShankController::vibrationDuration)
        .Field("vibrationStrength", &HandShankController::vibrationStrength);
}

HandShankController* HandShankController::Instance() {
    if (auto* found = engine::KeptOrFound<HandShankController>())
        return found;
    return engine::SceneObject::Create("HandShankController")->AddComponent<HandShankController>();
}

void HandShankController::Awake() {
    // The component that woke last becomes the shared one, replacing the one kept before.
    engine::LastInstance<HandShankController>() = engine::Ref<HandShankController>(this);
}

void HandShankController::VibrationOfHandle() {
    Vibrate();
}

// The devices are asked for anew each time, so a controller connected later is included, and with
// none connected nothing happens.
void HandShankController::Vibrate() {
    // The impulse carries its own length, so nothing has to stop it afterwards.
    for (const engine::XRDevice& device :
         engine::XRDevices::GetDevicesWithCharacteristics(engine::XRController))
        device.SendHapticImpulse(0, vibrationStrength, vibrationDuration);
}

} // namespace vr
