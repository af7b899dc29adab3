/*
 * Shows the update notice and ties it to its view model. Clicks go to the view model, whose
 * requests come back to this window as a dismissal or a tip, while its texts flow into the labels.
 * The update flag decides whether the close button exists for the user, and Update() keeps the
 * height and times the tip.
 */
#include "shell/windows/VESKUpdateCheckWindow.h"

#include "engine/binding/BindingSet.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/VESKGlobalSetting.h"
#include "shell/windows/WindowPattern.h"

namespace vr {

ENGINE_COMPONENT(VESKUpdateCheckWindow)

VESKUpdateCheckWindow* VESKUpdateCheckWindow::ShowWindow(engine::WindowContainer* container,
                                                         std::function<void()> closeAction) {
    // The setup runs before Create() and Show(), so the close action is in place before a button
    // can ask for it.
    auto* window = ShowLocatedWindow<VESKUpdateCheckWindow>(
        container, kPath, [&](VESKUpdateCheckWindow& w) { w.CloseWindowAction = closeAction; });
    if (!window && closeAction)
        closeAction();
    return window;
}

void VESKUpdateCheckWindow::OnCreate(const engine::Bundle*) {
    viewModel = std::make_shared<VESKUpdateCheckViewModel>();
    // The handlers hold a plain pointer; the viewModel member must keep the object alive while
    // they are bound.
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Click(Get<engine::Button>("closeBtn"), [vm] { vm->OnClickCloseBtn(); })
        .Handler(vm->closeRequest, [this] { OnDismissRequest(); })
        .Handler(vm->noMarketRequest, [this] { ShowNoMarketTip(); })
        .Click(Get<engine::Button>("updateBtn"), [vm] { vm->OnClickUpdateBtn(); })
        .Text(Get<engine::Text>("title"), "Title", [vm] { return vm->Title(); })
        .Text(Get<engine::Text>("updateInfo"), "UpdateInfo", [vm] { return vm->UpdateInfo(); });
    set.Build();
    // Set before the opening animation too: a required update must offer no way past it at any moment.
    ShowCloseButton();
}

void VESKUpdateCheckWindow::OnShow() {
    viewModel->LoadData();
    // Applied again because the flag may have changed since OnCreate().
    ShowCloseButton();
}

void VESKUpdateCheckWindow::ShowCloseButton() {
    bool closable = VESKGlobalSetting::isReleaseNewVersion != 3;
    if (auto* close = Get("closeBtn"))
        close->SetActive(closable);
    // alone, the update button sits in the middle
    if (auto* update = engine::RectTransform::Of(Get("updateBtn"))) {
        // The laid-out x is stored before the first move. Without it, a notice centred at 0 for
        // flag 3 could not put the button back once the flag allows closing.
        if (!updateButtonX)
            updateButtonX = update->anchoredPosition().x;
        update->SetAnchoredPosition({closable ? *updateButtonX : 0.0f, update->anchoredPosition().y});
    }
}

void VESKUpdateCheckWindow::ShowNoMarketTip() {
    if (auto* label = Get<engine::Text>("tipLabel"))
        label->SetText(LauguageMgr::GetInstance().ShowText("VESK_update_check_no_market").value_or(""));
    if (auto* tip = Get("tip"))
        tip->SetActive(true);
    // A repeated failure starts the full 3 seconds again.
    tipTimeLeft = kTipSeconds;
}

void VESKUpdateCheckWindow::OnDismissRequest() {
    // A second close request must not run the close action twice.
    if (dismissed())
        return;
    // Copied first, so the call after Dismiss() does not depend on this window's member.
    auto action = CloseWindowAction;
    Dismiss();
    if (action)
        action();
}

void VESKUpdateCheckWindow::Update() {
    KeepAtCameraHeight(*this);
    // The time is lowered only while positive, so the tip is hidden once: 0.01 s left and a 0.02 s
    // frame give -0.01, and later frames skip this.
    if (tipTimeLeft > 0 && (tipTimeLeft -= float(engine::Time::deltaTime())) <= 0)
        if (auto* tip = Get("tip"))
            tip->SetActive(false);
}

} // namespace vr
