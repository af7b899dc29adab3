/*
 * Asks the system for a permission only when it is not held yet. The overload with a numeric
 * handler wraps it in platform callbacks and passes them to the other, which does the check and
 * the request.
 */
#include "shell/permissions/PermissionManager.h"

#include "engine/core/Log.h"
#include "platform/Services.h"

namespace vr {

bool PermissionManager::RequestPermission(const std::string& permission, AnswerHandler answer) {
    auto callbacks = std::make_shared<platform::PermissionCallbacks>();
    // Calling an empty std::function throws, so without a handler no listener is added. Each
    // listener keeps its own copy.
    if (answer) {
        callbacks->granted.Add([answer](std::string) { answer(1); });
        callbacks->denied.Add([answer](std::string) { answer(2); });
        callbacks->deniedForGood.Add([answer](std::string) { answer(3); });
    }
    return RequestPermission(permission, std::move(callbacks));
}

bool PermissionManager::RequestPermission(const std::string& permission,
                                          std::shared_ptr<platform::PermissionCallbacks> callbacks) {
    auto& permissions = platform::Services::permissions();
    if (permissions.Has(permission))
        return false;
    engine::Log::Info("[Permission] ShowDecriptionPop " + permission);
    permissions.Request(permission,
                        callbacks ? std::move(callbacks) : std::make_shared<platform::PermissionCallbacks>());
    return true;
}

} // namespace vr
