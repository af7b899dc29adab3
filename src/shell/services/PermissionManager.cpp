/*
 * Asks the system for a runtime permission only when the app does not hold it yet.
 */
#include "shell/services/PermissionManager.h"

#include "platform/Services.h"

namespace vr {

bool PermissionManager::RequestPermission(const std::string& permission,
                                          std::shared_ptr<platform::PermissionCallbacks> callbacks) {
    auto& permissions = platform::Services::permissions();
    if (permissions.Has(permission))
        return false;
    // Request is handed a callbacks object even when the caller gave none, so callers may leave it
    // out.
    if (!callbacks)
        callbacks = std::make_shared<platform::PermissionCallbacks>();
    permissions.Request(permission, std::move(callbacks));
    return true;
}

} // namespace vr
