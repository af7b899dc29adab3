#include "net/login/UMeng.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "platform/Services.h"
#include "shell/services/Util.h"

namespace vr {

ENGINE_COMPONENT(UMeng)

UMeng* UMeng::Instance() {
    auto& slot = engine::LastInstance<UMeng>();
    if (!slot)
        engine::SceneObject::Create(kObjectName)->AddComponent<UMeng>();
    return slot.get();
}

void UMeng::Awake() {
    engine::LastInstance<UMeng>() = this;
    engine::DontDestroyOnLoad(sceneObject());
}

void UMeng::Init() {
    platform::Services::androidPlugin().InitOneKeyLogin(Util::AppChannel(),
                                                        engine::Log::IsEnabled() ? "True" : "False");
}

} // namespace vr
