#include "shell/permissions/PermissionManager.h"

#include "engine/app/Screen.h"
#include "engine/core/Log.h"
#include "platform/Services.h"
#include "shell/panels/PanelManager.h"
#include "shell/permissions/PermissionDecriptionPanel.h"

namespace vr {

// The pop-up one request showed. Hiding happens once, and only to that pop-up: with several permissions
// in one request every answer arrives on its own, and a panel opened over ours since is not ours to close.
struct PermissionManager::ShownPop {
    bool landscape{false};
    engine::Ref<Home_PanelBase> panel;
    bool hidden{false};

    void Hide() {
        if (hidden)
            return;
        hidden = true;
        if (landscape) {
            if (auto* inScene = PermissionDecriptionPanel::main_())
                inScene->Hide();
            return;
        }
        auto* manager = PanelManager::instence();
        if (!manager || !panel)
            return;
        if (manager->CurrentShowPanel == panel.get()) {
            manager->BackToLastPanel();
            return;
        }
        // Covered by a panel opened since: it stays, and going back from it skips the answered pop-up.
        std::erase_if(manager->PanelStack, [&](const auto& covered) { return covered.get() == panel.get(); });
    }
};

std::string PermissionManager::KeyOf(const std::string& permission) {
    static const std::string prefix = "android.permission.";
    return permission.starts_with(prefix) ? permission.substr(prefix.size()) : permission;
}

bool PermissionManager::IsLandscapeModel() {
    auto o = engine::Screen::orientation();
    return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight ||
           engine::Screen::width() > engine::Screen::height();
}

bool PermissionManager::RequestPermission(const std::string& permission, AnswerHandler answer) {
    if (platform::Services::permissions().Has(permission))
        return false;
    auto callbacks = std::make_shared<platform::PermissionCallbacks>();
    auto shown = std::make_shared<std::shared_ptr<ShownPop>>();
    // The pop-up closes before the caller hears the answer, which it hears once whatever the system sends.
    AddHiding(*callbacks, shown);
    auto reported = std::make_shared<bool>(false);
    auto report = [answer, reported](int code) {
        if (*reported)
            return;
        *reported = true;
        if (answer.IsAlive())
            answer(code);
    };
    callbacks->granted.Add([report](std::string) { report(1); });
    callbacks->denied.Add([report](std::string) { report(2); });
    callbacks->deniedForGood.Add([report](std::string) { report(3); });
    Ask({permission}, std::move(callbacks), KeyOf(permission), shown);
    return true;
}

bool PermissionManager::RequestPermission(const std::string& permission,
                                          std::shared_ptr<platform::PermissionCallbacks> callbacks) {
    if (platform::Services::permissions().Has(permission))
        return false;
    RequestPermissions({permission}, std::move(callbacks), KeyOf(permission));
    return true;
}

void PermissionManager::RequestPermissions(const std::vector<std::string>& permissions,
                                           std::shared_ptr<platform::PermissionCallbacks> callbacks,
                                           const std::string& labelKey) {
    if (!callbacks)
        callbacks = std::make_shared<platform::PermissionCallbacks>();
    auto shown = std::make_shared<std::shared_ptr<ShownPop>>();
    AddHiding(*callbacks, shown);
    Ask(permissions, std::move(callbacks), labelKey, shown);
}

void PermissionManager::AddHiding(platform::PermissionCallbacks& callbacks, const ShownSlot& shown) {
    auto hide = [shown](std::string) {
        if (*shown)
            (*shown)->Hide();
    };
    callbacks.granted.Add(hide);
    callbacks.denied.Add(hide);
    callbacks.deniedForGood.Add(hide);
}

void PermissionManager::Ask(const std::vector<std::string>& permissions,
                            std::shared_ptr<platform::PermissionCallbacks> callbacks, const std::string& key,
                            const ShownSlot& shown) {
    *shown = Show(
        key, [permissions, callbacks] { platform::Services::permissions().Request(permissions, callbacks); });
}

void PermissionManager::ShowDecriptionPop(const std::string& key, std::function<void()> onShow) {
    Show(key, std::move(onShow));
}

std::shared_ptr<PermissionManager::ShownPop> PermissionManager::Show(const std::string& key,
                                                                     std::function<void()> onShow) {
    engine::Log::Info("[Permission] ShowDecriptionPop " + key);
    auto shown = std::make_shared<ShownPop>();
    shown->landscape = IsLandscapeModel();
    if (shown->landscape) {
        if (auto* inScene = PermissionDecriptionPanel::main_())
            inScene->Show(key);
        onShow();
        return shown;
    }
    auto* manager = PanelManager::instence();
    if (!manager) {
        // Without the phone's panel stack there is nothing to explain on; the system is still asked.
        shown->hidden = true;
        onShow();
        return shown;
    }
    manager->OpenPanel(
        kMobPanelPath,
        [shown, key, onShow](Home_PanelBase* panel) {
            shown->panel = panel;
            if (auto* mob = dynamic_cast<PermissionDecriptionMobPanel*>(panel))
                if (auto* view = mob->view())
                    view->Show(key);
            onShow();
        },
        "",
        [shown, onShow] {
            shown->hidden = true;
            onShow();
        });
    return shown;
}

} // namespace vr
