#include "shell/permissions/ZAVUserPermission.h"

#include "platform/Services.h"
#include "shell/permissions/PermissionManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVUserPermission)

namespace {
engine::Ref<ZAVUserPermission>& Slot() {
    static engine::Ref<ZAVUserPermission> slot;
    return slot;
}
} // namespace

ZAVUserPermission* ZAVUserPermission::instance() {
    return Slot().get();
}

void ZAVUserPermission::Awake() {
    Slot() = this;
}

bool ZAVUserPermission::CheckRecordPermission() const {
    return platform::Services::permissions().Has(kRecordAudio);
}

void ZAVUserPermission::RequestRecordPermission(std::shared_ptr<platform::PermissionCallbacks> callbacks) {
    PermissionManager::RequestPermission(kRecordAudio, std::move(callbacks));
}

} // namespace vr
