/*
 * Connects the controls of the VR login form to a VESKLoginViewModel. Clicks and edits go to the
 * model, and the requests it raises come back to the window's handlers, which move the tab
 * highlight, set the tick, start the countdown or reset the form. Tab and agreement are held in
 * both window and model, so they are changed through the model's click methods, which keep the two
 * in step. VESKLoginPanel closes the form on the login event.
 */
#include "net/login/VESKLoginWindow.h"

#include "engine/binding/BindingSet.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "net/login/CodeCountdown.h"
#include "net/login/LoginFlow.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "widgets/VESKButton.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

ENGINE_COMPONENT(VESKLoginPanel)
ENGINE_COMPONENT(VESKLoginWindow)

void VESKLoginPanel::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    EventDispatcher::Instance().addEventListener(EventName::ZAV_LOG_IN_SUCCESS, this,
                                                 &VESKLoginPanel::OnLoginSuccess);
}

void VESKLoginPanel::OnDestroy() {
    // The same object and method as in Awake, as they identify the listener to remove.
    EventDispatcher::Instance().removeEventListener(EventName::ZAV_LOG_IN_SUCCESS, this,
                                                    &VESKLoginPanel::OnLoginSuccess);
}

void VESKLoginPanel::OnLoginSuccess(const std::any&) {
    // Reacts to the event and not to this form's own request, so a login made elsewhere closes the
    // form too.
    CloseUIForm();
}

void VESKLoginWindow::Start() {
    // The order matters: Bind needs the model, and RecoverUI needs the timer and the bound
    // handlers, because it resets the tab and the tick through requests that the model raises.
    verificationTimer = CodeCountdown::Make(sceneObject(), Get<engine::Button>("getCodeBtn"));
    loginViewModel = std::make_shared<VESKLoginViewModel>();
    Bind();
    RecoverUI();
}

void VESKLoginWindow::Bind() {
    // The bindings below keep this raw pointer, so loginViewModel must not be replaced while they
    // are in use.
    VESKLoginViewModel* vm = loginViewModel.get();
    auto* login = Get<VESKButton>("loginBtn");
    engine::BindingSet set(this, vm);
    CodeCountdown::BindAccountForm(
        set, vm, login, "IsCanClickLoginBtn", [vm] { return vm->IsCanClickLoginBtn(); },
        Get<ZAVInputField>("accountInput"), Get<ZAVInputField>("verificationInput"));
    set.Click(login, vm->LoginCommand)
        .Click(Get<engine::Button>("phoneTab"), [vm] { vm->ClickPhoneTab(); })
        .Click(Get<engine::Button>("e-mailTab"), [vm] { vm->ClickEmailTab(); })
        .Click(Get<engine::Button>("getCodeBtn"), [vm] { vm->ClickGetCode(); })
        .Click(Get<engine::Button>("closeBtn"), [vm] { vm->ClickCloseBtn(); })
        .Click(Get<engine::Button>("pricyBtn"), [vm] { vm->ClickPriBtn(); })
        .Click(Get<engine::Button>("phoneAreaCode"), [vm] { vm->ClickPhoneAreaCode(); })
        .Text(Get<engine::Text>("areaCode"), "CurrentPhoneArea", [vm] { return vm->CurrentPhoneArea(); })
        .TwoWay(
            Get<ZAVInputField>("InviteInput"), "InviteCode", [vm] { return vm->InviteCode(); },
            [vm](const std::string& t) { vm->SetInviteCode(t); })
        .Handler<bool>(vm->SwitchTabRequest, [this](const bool& phone) { SwitchUITab(phone); })
        .Handler(vm->VerificationCodeRequest, [this] { OnClickGetVerificationBtn(); })
        .Handler<bool>(vm->ClickPrivacyRequest, [this](const bool& selected) { OnClickPrivacyBtn(selected); })
        .Handler(vm->RecoverUIRequest, [this] { RecoverUI(); });
    set.Build();
    if (auto* account = Get<ZAVInputField>("accountInput"))
        account->onStartEdit.Add(this, [vm] { vm->OnAccountInputStartEdit(); });
}

void VESKLoginWindow::OnEnable() {
    // Goes by the window's own isPhoneTab, because the model exists only once Start has run.
    CodeCountdown::SetPlaceholder(Get<ZAVInputField>("accountInput"),
                                  isPhoneTab ? "VESK_Login_account_plh" : "VESK_Login_email_plh");
}

void VESKLoginWindow::SetDefaultPhoneArea() {
    if (loginViewModel)
        loginViewModel->SetCurrentPhoneArea("+" + LoginFlow::DefaultAreaCode());
}

void VESKLoginWindow::OnClickGetVerificationBtn() {
    CodeCountdown::Start(verificationTimer.get(), Get<engine::Button>("getCodeBtn"));
}

void VESKLoginWindow::OnClickPrivacyBtn(bool selected) {
    isSelectedPrivacy = selected;
    if (auto* tick = Get<engine::RawImage>("privacyImage"))
        tick->texture = engine::Resources::LoadTexture(selected ? "gender_selected" : "gender_unselected");
}

void VESKLoginWindow::ShowTabTexts(bool phoneTab) {
    CodeCountdown::ShowAccountKind(phoneTab, Get<engine::Text>("accountTag"),
                                   Get<ZAVInputField>("accountInput"), Get("phoneAreaCode"));
}

void VESKLoginWindow::SwitchUITab(bool phoneTab) {
    // A tap on the tab already shown ends here, and so does RecoverUI's switch to the phone tab
    // when that one is up.
    if (phoneTab == isPhoneTab)
        return;
    isPhoneTab = phoneTab;
    engine::Ref<engine::CanvasGroup> group(Get<engine::CanvasGroup>("canvasGroup"));
    // Locked while the highlight slides, so that taps in the group can't start a second switch
    // before finish has set the texts.
    if (group)
        group->interactable = false;
    auto finish = [this, group, phoneTab] {
        ShowTabTexts(phoneTab);
        if (group)
            group->interactable = true;
    };
    engine::SceneObject* highlight = Get("tabBg");
    if (!highlight) {
        // Without a highlight no tween would call finish, and the group would stay locked.
        finish();
        return;
    }
    // The highlight goes to x -178 for the phone tab and to 0 for e-mail; the old tab's texts stay
    // until it arrives.
    engine::Tweens::LocalMoveX(highlight->transform(), phoneTab ? -178.0f : 0.0f, 0.5).OnComplete(finish);
}

void VESKLoginWindow::RecoverUI() {
    if (verificationTimer) {
        verificationTimer->StopTimer();
        // Called directly, so the reset doesn't depend on StopTimer running the stop handler; a
        // second call would only set the same state again.
        CodeCountdown::Ready(Get<engine::Button>("getCodeBtn"));
    }
    if (!loginViewModel)
        return;
    VESKLoginViewModel& vm = *loginViewModel;
    vm.IsSelectPrivacy = false;
    vm.ClickPhoneTab();
    if (auto* tabs = Get("switchTab"))
        tabs->SetActive(false);
    // Set to true just for ClickPriBtn to flip: it becomes false, and the request raised with
    // false makes OnClickPrivacyBtn show the unselected picture. Writing false to the field alone
    // would leave the old tick on screen.
    vm.IsSelectPrivacy = true;
    vm.ClickPriBtn();
    SetDefaultPhoneArea();
    // the model forgets them too, so a reopened form never sends an old code
    vm.SetAccountNum({});
    vm.SetVerifiyCode({});
    vm.SetInviteCode({});
    // Text still being typed is in the field alone, since the account and code bindings take it
    // over when editing ends. Clearing the model can't be relied on to remove it, so the fields
    // are emptied as well.
    for (const char* name : {"accountInput", "verificationInput", "InviteInput"})
        if (auto* field = Get<ZAVInputField>(name))
            field->SetText({});
}

} // namespace vr
