/*
 * Loads the configured start template and creates it at this object's position and rotation;
 * without a template it logs the path and creates nothing.
 */
#include "shell/startup/VESKAppStartKitformManager.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "shell/state/AppConfig.h"

namespace vr {

ENGINE_COMPONENT(VESKAppStartKitformManager)

void VESKAppStartKitformManager::Awake() {
    // Gives "VESK/VESKAppStartScene/VESKAppStartKitform/VESKMobAppStartKitform".
    std::string path = std::string(kFolder) + AppConfig::AppStartKitformName;
    auto kitform = engine::Resources::LoadTemplate(path);
    if (!kitform) {
        engine::Log::Error("[VESKAppStartKitformManager]: no start template at " + path);
        return;
    }
    engine::Instantiate(kitform, transform().position(), transform().rotation());
}

} // namespace vr
