/*
 * Ties the controls of the delete-account form to its view model and puts them back to a fresh
 * state. Start makes the timer and the model, binds them and fills the form from the current user;
 * later enables repeat only the filling. The model calls back through two requests, one starting
 * the countdown on the get-code button, the other resetting the form.
 */
#include "net/account/VESKDeleteAccountWindow.h"

#include "engine/binding/BindingSet.h"
#include "engine/ui/Button.h"
#include "net/login/CodeCountdown.h"
#include "net/session/ZAVUserSessionManager.h"
#include "widgets/VESKButton.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

ENGINE_COMPONENT(VESKDeleteAccountPanel)
ENGINE_COMPONENT(VESKDeleteAccountWindow)

void VESKDeleteAccountPanel::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void VESKDeleteAccountWindow::Start() {
    // Timer and model come before Bind and RecoverUI: Bind takes the model's raw pointer into its
    // lambdas, and RecoverUI skips whichever of the two is missing.
    _verificationTimer = CodeCountdown::Make(sceneObject(), Get<engine::Button>("getCodeBtn"));
    _deleteAccountVM = std::make_shared<VESKDAViewModel>();
    Bind();
    RecoverUI();
    m_started = true;
}

void VESKDeleteAccountWindow::Bind() {
    VESKDAViewModel* vm = _deleteAccountVM.get();
    auto* remove = Get<VESKButton>("deleteBtn");
    engine::Text* area = nullptr;
    if (auto* areaButton = Get("phoneAreaCode"))
        area = areaButton->GetComponentInChildren<engine::Text>(true);
    engine::BindingSet set(this, vm);
    CodeCountdown::BindAccountForm(
        set, vm, remove, "IsCanClickDelteBtn", [vm] { return vm->IsCanClickDelteBtn(); },
        Get<ZAVInputField>("accountInput"), Get<ZAVInputField>("verificationInput"));
    set.Click(remove, vm->DeleteCommand())
        .Click(Get<engine::Button>("getCodeBtn"), [vm] { vm->ClickGetCode(); })
        .Click(Get<engine::Button>("closeBtn"), [vm] { vm->ClickCloseBtn(); })
        .Click(Get<engine::Button>("phoneAreaCode"), [vm] { vm->ClickPhoneAreaCode(); })
        .Text(area, "CurrentPhoneArea", [vm] { return vm->CurrentPhoneArea(); })
        .Handler(vm->VerificationCodeRequest(), [this] { OnClickGetVerificationBtn(); })
        .Handler(vm->RecoverUIRequest(), [this] { RecoverUI(); });
    set.Build();
}

void VESKDeleteAccountWindow::OnEnable() {
    // An enable that comes before Start finds no timer or model, so the first filling is left to
    // Start.
    if (m_started)
        RecoverUI();
}

void VESKDeleteAccountWindow::RecoverUI() {
    if (_verificationTimer) {
        // Stopped first, so that no running count goes on over the button that is made ready
        // below.
        _verificationTimer->StopTimer();
        CodeCountdown::SetPlaceholder(Get<ZAVInputField>("accountInput"), "VESK_Login_account_plh");
        CodeCountdown::Ready(Get<engine::Button>("getCodeBtn"));
    }
    if (_deleteAccountVM)
        SwitchUITab(ZAVUserSessionManager::GetAccountType() == 1);
}

void VESKDeleteAccountWindow::SwitchUITab(bool phoneMode) {
    CodeCountdown::ShowAccountKind(phoneMode, Get<engine::Text>("accountTag"),
                                   Get<ZAVInputField>("accountInput"), Get("phoneAreaCode"));
    // The account is taken from the session: the bound phone in phone mode, otherwise the e-mail
    // address. An area code of 86 is stored as "+86", the form the model's default also has.
    const User& user = ZAVUserSessionManager::CurUser();
    _deleteAccountVM->SetAccountNum(phoneMode ? user.bindPhone : user.email);
    _deleteAccountVM->SetCurrentPhoneArea("+" + user.areaCode);
    // the model forgets the old code with the field
    _deleteAccountVM->SetVerifiyCode({});
    if (auto* code = Get<ZAVInputField>("verificationInput"))
        code->SetText({});
}

// Runs when the model raises its request, not on the click itself.
void VESKDeleteAccountWindow::OnClickGetVerificationBtn() {
    CodeCountdown::Start(_verificationTimer.get(), Get<engine::Button>("getCodeBtn"));
}

} // namespace vr
