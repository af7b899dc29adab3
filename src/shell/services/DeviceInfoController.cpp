/*
 * Passes both questions on to the Android plug-in at each call and keeps no answer, so a repeated
 * question goes to the plug-in again.
 */
#include "shell/services/DeviceInfoController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/Services.h"

namespace vr {

DeviceInfoController& DeviceInfoController::Instance() {
    return engine::Engine::Current().Service<DeviceInfoController>();
}

std::string DeviceInfoController::GetDeviceId() {
    engine::Log::Error("getDeviceId-context");
    return platform::Services::androidPlugin().GetDeviceId();
}

std::string DeviceInfoController::GetLanguage() {
    return platform::Services::androidPlugin().GetLanguage();
}

} // namespace vr
