/*
 * Checks and requests the microphone permission. The check asks the platform directly, while the
 * request goes through PermissionManager.
 */
#include "shell/permissions/ZAVUserPermission.h"

#include "engine/core/LastInstance.h"
#include "platform/Services.h"
#include "shell/permissions/PermissionManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVUserPermission)

ZAVUserPermission* ZAVUserPermission::instance() {
    return engine::LastInstance<ZAVUserPermission>().get();
}

void ZAVUserPermission::Awake() {
    engine::LastInstance<ZAVUserPermission>() = this;
}

bool ZAVUserPermission::CheckRecordPermission() const {
    return platform::Services::permissions().Has(kRecordAudio);
}

// If the permission is already held, no callback runs and the caller isn't told, so
// CheckRecordPermission comes first.
void ZAVUserPermission::RequestRecordPermission(std::shared_ptr<platform::PermissionCallbacks> callbacks) {
    PermissionManager::RequestPermission(kRecordAudio, std::move(callbacks));
}

} // namespace vr
