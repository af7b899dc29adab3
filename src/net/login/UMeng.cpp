#include "net/login/UMeng.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "platform/Services.h"
#include "shell/services/Util.h"

namespace vr {

ENGINE_COMPONENT(UMeng)

UMeng* UMeng::Instance() {
    if (auto* live = engine::LastInstance<UMeng>().get())
        return live;
    return engine::SceneObject::Create(kObjectName)->AddComponent<UMeng>();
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
