#include "shell/services/DeviceInfoController.h"

#include "engine/core/Engine.h"

namespace vr {

DeviceInfoController& DeviceInfoController::Instance() {
    return engine::Engine::Current().Service<DeviceInfoController>();
}

// The plug-in bridge is not reachable from this build yet; an empty answer selects the callers' fallback.
std::string DeviceInfoController::GetDeviceId() {
    return {};
}
std::string DeviceInfoController::GetLanguage() {
    return {};
}

} // namespace vr
