/*
 * Builds the proxy address from the system's default host and port on the first call and answers
 * later calls from the kept string.
 */
#include "shell/services/AndroidController.h"

#include "engine/core/Engine.h"
#include "platform/Services.h"

namespace vr {

AndroidController& AndroidController::Instance() {
    return engine::Engine::Current().Service<AndroidController>();
}

std::string AndroidController::getProxy() {
    if (isGetDefaultProxy) {
        // Cleared before the read, so a missing host or a port of 0 is not asked for again.
        isGetDefaultProxy = false;
        auto& system = platform::Services::androidSystem();
        std::string host = system.GetDefaultHost();
        int port = system.GetDefaultPort();
        if (!host.empty() && port > 0)
            defaultProxy = "http://" + host + ":" + std::to_string(port);
    }
    return defaultProxy;
}

} // namespace vr
