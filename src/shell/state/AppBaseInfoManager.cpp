/*
 * Finds a device id on first request and keeps it for later calls.
 */
#include "shell/state/AppBaseInfoManager.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "shell/services/DeviceInfoController.h"

#include <random>

namespace vr {

AppBaseInfoManager& AppBaseInfoManager::Instance() {
    return engine::Engine::Current().Service<AppBaseInfoManager>();
}

std::string AppBaseInfoManager::GetDeviceId() {
    if (!DeviceId.empty())
        return DeviceId;
    if (engine::Application::platform() == engine::PlatformProfile::AndroidPhone)
        DeviceId = DeviceInfoController::Instance().GetDeviceId();
    // Also reached on a phone whose plug-in returned nothing. The number is drawn anew in each
    // process, so it does not identify a device.
    if (DeviceId.empty()) {
        std::random_device rd;
        DeviceId = std::to_string(std::uniform_int_distribution<int>(1, 99)(rd));
    }
    return DeviceId;
}

} // namespace vr
