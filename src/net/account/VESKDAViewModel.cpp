/*
 * Deletes the logged-in user's account on behalf of a bound view. The view writes account, area
 * and code through the setters; requesting a code and deleting read those fields at the click, and
 * the session's account type picks the phone or the e-mail rules. Results go back as raised
 * requests, which the view answers by starting a countdown or resetting its controls.
 */
#include "net/account/VESKDAViewModel.h"

#include "net/api/QHUserAPI.h"
#include "net/login/LoginFlow.h"
#include "net/login/ZAVPhoneAreaPannel.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

VESKDAViewModel::VESKDAViewModel()
    : _deleteCommand(engine::SimpleCommand::Make([this] { DeleteAccount(); })) {}

bool VESKDAViewModel::IsNumbered(const std::string& text) {
    return LoginFlow::IsNumbered(text);
}

bool VESKDAViewModel::PhoneMode() {
    return ZAVUserSessionManager::GetAccountType() == 1;
}

void VESKDAViewModel::ClickGetCode() {
    // Callbacks hold the model weakly, so an answer that comes after the form is gone finds
    // nothing to lock and does nothing.
    auto self = weak_from_this();
    LoginFlow::RequestCode(PhoneMode(), _accountNum, _currentPhoneArea, SmsCodeScene::unregister, self,
                           m_codePending, [this] { _verificationCodeRequest.Raise(); });
}

void VESKDAViewModel::DeleteAccount() {
    if (!_isCanClickDeleteBtn)
        return;
    std::string area = LoginFlow::WithoutPlus(_currentPhoneArea);
    if (PhoneMode() ? !LoginFlow::PhoneForLogin(_accountNum, area, LoginFlow::ShowTip)
                    : !LoginFlow::Email(_accountNum, LoginFlow::ShowTip))
        return;
    if (!LoginFlow::Code(_verifiyCode, LoginFlow::ShowTip))
        return;
    // Off before the request goes out, so a second click returns at the top; both answers turn it
    // on again.
    SetIsCanClickDelteBtn(false);
    auto self = weak_from_this();
    QHUserAPI::UnregisterUser(
        _accountNum, _verifiyCode, ZAVUserSessionManager::CurUser().userId,
        [self](const QHEmptyBody&) {
            auto vm = self.lock();
            if (!vm)
                return;
            vm->SetIsCanClickDelteBtn(true);
            // The view refills its fields from the current user on this request, so it comes ahead
            // of the logout.
            vm->_recoverUIRequest.Raise();
            UIManager::GetInstance()->CloseUIForms(PanelName::VESK_DELETE_ACCOUNT, true);
            ZAVUserSessionManager::TokenLogout();
        },
        [self](const std::string& message) {
            auto vm = self.lock();
            if (!vm)
                return;
            vm->SetIsCanClickDelteBtn(true);
            LoginFlow::ShowMessage(message);
        });
}

void VESKDAViewModel::ClickCloseBtn() {
    _recoverUIRequest.Raise();
    UIManager::GetInstance()->CloseUIForms(PanelName::VESK_DELETE_ACCOUNT, false);
}

void VESKDAViewModel::ClickPhoneAreaCode() {
    ZAVPhoneAreaPannel::Choose([self = weak_from_this()](const std::string& code) {
        if (auto vm = self.lock())
            vm->SetCurrentPhoneArea("+" + code);
    });
}

} // namespace vr
