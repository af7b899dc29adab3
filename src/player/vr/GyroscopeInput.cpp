/*
 * Installs one sampling callback on the engine's input, which copies attitude and rotation rate
 * from the platform's reading.
 */
#include "player/vr/GyroscopeInput.h"

#include "engine/input/InputSystem.h"
#include "platform/Services.h"

namespace vr {

void GyroscopeInput::Connect() {
    auto& input = engine::InputSystem::Get();
    // A handler already in place is kept.
    if (input.onGyroSample)
        return;
    input.onGyroSample = [&input](double dt) {
        platform::GyroReading r = platform::Services::gyroscope().Sample(dt);
        input.SetGyro(r.attitude, r.rotationRate);
    };
}

} // namespace vr
