/*
 * Ties a two-state picture to a system permission. Enabling reads the real state from the system;
 * a click flips the state at once, redraws, starts the request or opens the settings page, and
 * then tells the shared event. Between a click and the next enabling, the switch therefore shows
 * what the user asked for, not what was granted.
 */
#include "widgets/SwitchControl.h"

#include "engine/app/Settings.h"
#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "platform/Services.h"
#include "shell/permissions/PermissionManager.h"
#include "shell/services/Util.h"

namespace vr {

ENGINE_COMPONENT(SwitchControl)

SwitchControl::OnCheckStatusChangedDelegate& SwitchControl::OnCheckStatusChanged() {
    // Created on first use and shared by all switches; listeners tell them apart by the object
    // passed along.
    static OnCheckStatusChangedDelegate event;
    return event;
}

bool SwitchControl::ReadStorageSwitchStatus(const std::string& key, int defaultValue) {
    return engine::Settings::GetInt(key, defaultValue) > 0;
}

void SwitchControl::OpenPermission() {
    Util::OpenAppDetail();
}

std::string SwitchControl::Permission() const {
    switch (switchtype) {
    case SwitchType::microphone:
        return "android.permission.RECORD_AUDIO";
    case SwitchType::rightstorage:
        return "android.permission.READ_EXTERNAL_STORAGE";
    }
    // Callers take the empty string as "no permission to check" and leave the system alone.
    return {};
}

void SwitchControl::Show(const std::string& animation) {
    if (auto* background = Background.get())
        background->texture = isChecked ? CheckedIMG : UnCheckedIMG;
    if (auto* image = checkImage.get())
        if (auto* animator = image->GetComponent<engine::Animator>())
            animator->Play(animation);
}

void SwitchControl::OnEnable() {
    std::string permission = Permission();
    // Overwrites the state left by the last click, so a refused request shows as off again here.
    if (!permission.empty())
        isChecked = platform::Services::permissions().Has(permission);
    // The off state uses the still animation here, while a click to off plays "UnCheckAnima".
    Show(isChecked ? "CheckAnima" : "UnCheckStillAnima");
}

void SwitchControl::OnPointerClick(const engine::PointerEvent&) {
    isChecked = !isChecked;
    Show(isChecked ? "CheckAnima" : "UnCheckAnima");
    std::string permission = Permission();
    if (!permission.empty()) {
        // The answer shows the next time the switch is enabled, read from the system.
        if (isChecked)
            PermissionManager::RequestPermission(permission, PermissionManager::AnswerHandler{});
        else
            Util::OpenAppDetail();
    }
    // Sent for types without a permission too, and it carries the requested state, not the
    // system's answer.
    OnCheckStatusChanged().Invoke(isChecked, sceneObject());
}

} // namespace vr
