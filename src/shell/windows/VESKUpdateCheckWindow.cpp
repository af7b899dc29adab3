#include "shell/windows/VESKUpdateCheckWindow.h"

#include "engine/binding/BindingSet.h"
#include "shell/state/VESKGlobalSetting.h"
#include "shell/windows/WindowPattern.h"

namespace vr {

ENGINE_COMPONENT(VESKUpdateCheckWindow)

VESKUpdateCheckWindow* VESKUpdateCheckWindow::ShowWindow(engine::WindowContainer* container,
                                                         std::function<void()> closeAction) {
    auto* window = ShowLocatedWindow<VESKUpdateCheckWindow>(
        container, kPath, [&](VESKUpdateCheckWindow& w) { w.CloseWindowAction = closeAction; });
    if (!window && closeAction)
        closeAction();
    return window;
}

void VESKUpdateCheckWindow::OnCreate(const engine::Bundle*) {
    viewModel = std::make_shared<VESKUpdateCheckViewModel>();
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Click(Get<engine::Button>("closeBtn"), [vm] { vm->OnClickCloseBtn(); })
        .Handler(vm->closeRequest, [this] { OnDismissRequest(); })
        .Click(Get<engine::Button>("updateBtn"), [vm] { vm->OnClickUpdateBtn(); })
        .Text(Get<engine::Text>("title"), "Title", [vm] { return vm->Title(); })
        .Text(Get<engine::Text>("updateInfo"), "UpdateInfo", [vm] { return vm->UpdateInfo(); });
    set.Build();
    // Set before the opening animation too: a required update must offer no way past it at any moment.
    ShowCloseButton();
}

void VESKUpdateCheckWindow::OnShow() {
    viewModel->LoadData();
    ShowCloseButton();
}

void VESKUpdateCheckWindow::ShowCloseButton() {
    if (auto* close = Get("closeBtn"))
        close->SetActive(VESKGlobalSetting::isReleaseNewVersion != 3);
}

void VESKUpdateCheckWindow::OnDismissRequest() {
    if (dismissed())
        return;
    auto action = CloseWindowAction;
    Dismiss();
    if (action)
        action();
}

void VESKUpdateCheckWindow::Update() {
    KeepAtCameraHeight(*this);
}

} // namespace vr
