/*
 * Keeps both device texts in one state object, fetched as a service of whichever engine is current
 * at the call, so setters and getters meet only through that engine.
 */
#include "engine/app/SystemInfo.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct SystemInfoState {
    std::string model;
    std::string operatingSystem;
};
} // namespace

// The reference points into the shared state, so a later SetDeviceModel changes what its holder
// reads.
const std::string& SystemInfo::deviceModel() {
    return Engine::Current().Service<SystemInfoState>().model;
}
void SystemInfo::SetDeviceModel(std::string model) {
    Engine::Current().Service<SystemInfoState>().model = std::move(model);
}

const std::string& SystemInfo::operatingSystem() {
    return Engine::Current().Service<SystemInfoState>().operatingSystem;
}
void SystemInfo::SetOperatingSystem(std::string description) {
    Engine::Current().Service<SystemInfoState>().operatingSystem = std::move(description);
}

} // namespace engine
