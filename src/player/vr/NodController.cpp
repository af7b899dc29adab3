#include "player/vr/NodController.h"

#include "engine/input/Input.h"

namespace vr {

ENGINE_COMPONENT(NodController)

void NodController::Awake() {
    engine::Input::gyro().SetEnabled(true);
}

} // namespace vr
