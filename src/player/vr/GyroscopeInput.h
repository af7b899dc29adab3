// Feeds the platform's gyroscope into the engine's input each frame, so the head pose reads it as the
// phone's sensor.
#pragma once

namespace vr {

class GyroscopeInput final {
public:
    // Idempotent per engine; the gyroscope still has to be switched on to be read.
    static void Connect();
};

} // namespace vr
