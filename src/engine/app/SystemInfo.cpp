#include "engine/app/SystemInfo.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct SystemInfoState {
    std::string model;
};
} // namespace

const std::string& SystemInfo::deviceModel() {
    return Engine::Current().Service<SystemInfoState>().model;
}
void SystemInfo::SetDeviceModel(std::string model) {
    Engine::Current().Service<SystemInfoState>().model = std::move(model);
}

} // namespace engine
