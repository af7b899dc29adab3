// The view model of the VR login form: tab, agreement, account, code and invite code, the code request
// and the login itself.
#pragma once

#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"
#include "engine/binding/SimpleCommand.h"
#include "net/records/UserRecords.h"

#include <memory>
#include <string>

namespace vr {

class VESKLoginViewModel final : public engine::ObservableObject,
                                 public std::enable_shared_from_this<VESKLoginViewModel> {
public:
    VESKLoginViewModel();
    ~VESKLoginViewModel() override;

    // true: the phone tab.
    engine::InteractionRequest<bool> SwitchTabRequest;
    // A code was sent: the view counts down.
    engine::InteractionRequest<> VerificationCodeRequest;
    engine::InteractionRequest<bool> ClickPrivacyRequest;
    engine::InteractionRequest<> RecoverUIRequest;
    std::shared_ptr<engine::SimpleCommand> LoginCommand;

    bool IsSelectPrivacy{false};
    bool IsPhoneTab{true};

    const std::string& CurrentPhoneArea() const { return _currentPhoneArea; }
    void SetCurrentPhoneArea(std::string value) {
        Set(_currentPhoneArea, std::move(value), "CurrentPhoneArea");
    }
    const std::string& AccountNum() const { return _accountNum; }
    void SetAccountNum(std::string value) { Set(_accountNum, std::move(value), "AccountNum"); }
    const std::string& VerifiyCode() const { return _verifiyCode; }
    void SetVerifiyCode(std::string value) { Set(_verifiyCode, std::move(value), "VerifiyCode"); }
    const std::string& InviteCode() const { return _inviteCode; }
    void SetInviteCode(std::string value) { Set(_inviteCode, std::move(value), "InviteCode"); }
    bool IsCanClickLoginBtn() const { return _isCanClickLoginBtn; }
    void SetIsCanClickLoginBtn(bool value) { Set(_isCanClickLoginBtn, value, "IsCanClickLoginBtn"); }

    void ClickPhoneTab();
    void ClickEmailTab();
    void ClickPriBtn();
    void ClickCloseBtn();
    void ClickPhoneAreaCode();
    // Does nothing while an earlier request waits for its answer.
    void ClickGetCode();
    // Does nothing while a login is under way.
    void Login();
    void OnAccountInputStartEdit() {}
    static bool IsNumbered(const std::string& text);

private:
    std::string _currentPhoneArea{"+86"};
    std::string _accountNum;
    std::string _verifiyCode;
    std::string _inviteCode;
    bool _isCanClickLoginBtn{true};
    bool m_codePending{false};
    int m_logoutListener{0};
};

} // namespace vr
