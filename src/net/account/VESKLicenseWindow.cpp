/*
 * Shows the agreement and routes its two buttons through the view model. Cancel quits the
 * application. Sure raises the model's request, on which the window dismisses itself and runs the
 * accept action; the model writes the consent flag after that.
 */
#include "net/account/VESKLicenseWindow.h"

#include "engine/app/Application.h"
#include "engine/binding/BindingSet.h"
#include "shell/settings/PrefstoreManager.h"
#include "shell/windows/WindowPattern.h"

namespace vr {

ENGINE_COMPONENT(VESKLicenseWindow)

void VESKLicenseViewModel::OnClickSureBtn() {
    clickSureRequest.Raise();
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::IS_FIRST_START, 1);
}

void VESKLicenseViewModel::OnClickCancelBtn() {
    engine::Application::Quit();
}

VESKLicenseWindow* VESKLicenseWindow::ShowWindow(engine::WindowContainer* container,
                                                 std::function<void()> acceptAction) {
    // The lambda refers to the parameter of this call, so it may only run before ShowWindow
    // returns. It moves the action into the window, which leaves the parameter empty.
    return ShowLocatedWindow<VESKLicenseWindow>(
        container, kPath, [&](VESKLicenseWindow& w) { w.OnClickSureAction = std::move(acceptAction); });
}

void VESKLicenseWindow::OnCreate(const engine::Bundle*) {
    viewModel = std::make_shared<VESKLicenseViewModel>();
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Click(Get<engine::Button>("cancelBtn"), [vm] { vm->OnClickCancelBtn(); })
        .Click(Get<engine::Button>("sureBtn"), [vm] { vm->OnClickSureBtn(); })
        .Handler(vm->ClickSureRequest(), [this] { OnClickSureBtn(); });
    set.Build();
}

void VESKLicenseWindow::OnClickSureBtn() {
    // A second press while the window fades finds it dismissed: the start runs once.
    if (dismissed())
        return;
    // Copied to a local, so the call after Dismiss does not depend on the window's own member.
    auto action = OnClickSureAction;
    Dismiss();
    if (action)
        action();
}

void VESKLicenseWindow::Update() {
    KeepAtCameraHeight(*this);
}

} // namespace vr
