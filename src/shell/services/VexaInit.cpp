/*
 * Keeps one starter object across scene loads and, when it starts, has the crash reporting service
 * check its dependencies. Create may be called repeatedly, because it looks at the slot that Awake
 * fills.
 */
#include "shell/services/VexaInit.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "platform/Services.h"

#include <string>

namespace vr {

ENGINE_COMPONENT(VexaInit)

void VexaInit::Create() {
    if (!instance())
        engine::SceneObject::Create(kObjectName)->AddComponent<VexaInit>();
}

VexaInit* VexaInit::instance() {
    return engine::LastInstance<VexaInit>().get();
}

void VexaInit::Awake() {
    engine::LastInstance<VexaInit>() = this;
    engine::DontDestroyOnLoad(sceneObject());
}

void VexaInit::Start() {
    // The handler captures the service and not this component, so an answer that comes after the
    // component is gone touches nothing of it. Fatal reporting is switched on only once the status
    // says available.
    auto& service = platform::Services::crashReporting();
    // Runs on the service's worker: it may only touch the service itself and the log.
    service.CheckAndFixDependencies([&service](platform::CrashReporting::DependencyStatus status) {
        if (status == platform::CrashReporting::kAvailable) {
            service.SetReportUncaughtExceptionsAsFatal(true);
            engine::Log::Info("[Vexa]: crash reporting is ready");
        } else {
            engine::Log::Error("[Vexa]: crash reporting is not available, dependency status " +
                               std::to_string(status));
        }
    });
}

} // namespace vr
