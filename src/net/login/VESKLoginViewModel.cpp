/*
 * Holds the state of the VR login form and carries out its button actions. The view writes the
 * fields through the setters and listens to the requests raised here, and ClickGetCode and Login
 * put those fields through LoginFlow's checks before anything is sent. Answers reach the model
 * through a weak pointer, so it must be owned by a shared_ptr for them to have any effect.
 */
#include "net/login/VESKLoginViewModel.h"

#include "net/login/LoginFlow.h"
#include "net/login/ZAVPhoneAreaPannel.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"

namespace vr {

VESKLoginViewModel::VESKLoginViewModel() : LoginCommand(engine::SimpleCommand::Make([this] { Login(); })) {
    m_logoutListener =
        EventDispatcher::Instance().addEventListener(EventName::ZAV_LOG_OUT, [this](const std::any&) {
            SetAccountNum({});
            SetVerifiyCode({});
            SetInviteCode({});
        });
}

VESKLoginViewModel::~VESKLoginViewModel() {
    // The listener captures a raw this, so it must not outlive the model.
    EventDispatcher::Instance().removeEventListener(EventName::ZAV_LOG_OUT, m_logoutListener);
}

bool VESKLoginViewModel::IsNumbered(const std::string& text) {
    return LoginFlow::IsNumbered(text);
}

void VESKLoginViewModel::ClickPhoneTab() {
    SetAccountNum({});
    // Raised before IsPhoneTab changes: handlers must take the new tab from the argument, as the
    // field still holds the old one.
    SwitchTabRequest.Raise(true);
    IsPhoneTab = true;
}

void VESKLoginViewModel::ClickEmailTab() {
    SetAccountNum({});
    SwitchTabRequest.Raise(false);
    IsPhoneTab = false;
}

void VESKLoginViewModel::ClickPriBtn() {
    IsSelectPrivacy = !IsSelectPrivacy;
    ClickPrivacyRequest.Raise(IsSelectPrivacy);
}

void VESKLoginViewModel::ClickCloseBtn() {
    RecoverUIRequest.Raise();
    UIManager::GetInstance()->CloseUIForms(PanelName::VESK_LOGIN_PANEL, false);
}

void VESKLoginViewModel::ClickPhoneAreaCode() {
    ZAVPhoneAreaPannel::Choose([self = weak_from_this()](const std::string& code) {
        // The choice may come after the form is gone and is then dropped. The picker's code has no
        // plus, so "1" is stored as "+1".
        if (auto vm = self.lock())
            vm->SetCurrentPhoneArea("+" + code);
    });
}

void VESKLoginViewModel::ClickGetCode() {
    // The model owns m_codePending, which RequestCode keeps by reference; passing self as the
    // owner stops a late answer from writing to it or running the callback.
    auto self = weak_from_this();
    LoginFlow::RequestCode(IsPhoneTab, _accountNum, _currentPhoneArea, SmsCodeScene::login, self,
                           m_codePending, [this] { VerificationCodeRequest.Raise(); });
}

void VESKLoginViewModel::Login() {
    if (!_isCanClickLoginBtn)
        return;
    if (!IsSelectPrivacy) {
        LoginFlow::ShowTip("login_limit_1");
        return;
    }
    std::string area = LoginFlow::WithoutPlus(_currentPhoneArea);
    if (IsPhoneTab ? !LoginFlow::PhoneForLogin(_accountNum, area, LoginFlow::ShowTip)
                   : !LoginFlow::Email(_accountNum, LoginFlow::ShowTip))
        return;
    if (!LoginFlow::Code(_verifiyCode, LoginFlow::ShowTip))
        return;
    // Comes after the checks, so a refused input leaves the button clickable; either answer below
    // turns it on again.
    SetIsCanClickLoginBtn(false);
    auto self = weak_from_this();
    ZAVUserSessionManager::LoginForSms(
        _accountNum, _verifiyCode, area,
        [self](const LoginResult& result) {
            auto vm = self.lock();
            if (!vm)
                return;
            vm->SetIsCanClickLoginBtn(true);
            // The form is reset before Land opens the next screen.
            vm->RecoverUIRequest.Raise();
            LoginFlow::Land(result);
        },
        [self](const std::string& message) {
            auto vm = self.lock();
            if (!vm)
                return;
            LoginFlow::ShowMessage(message);
            vm->SetIsCanClickLoginBtn(true);
        },
        _inviteCode, IsPhoneTab ? 1 : 4);
}

} // namespace vr
