// The view model of the delete-account form: the account of the login, a code sent to it, and the
// deletion.
#pragma once

#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"
#include "engine/binding/SimpleCommand.h"

#include <memory>
#include <string>

namespace vr {

class VESKDAViewModel final : public engine::ObservableObject,
                              public std::enable_shared_from_this<VESKDAViewModel> {
public:
    VESKDAViewModel();

    engine::InteractionRequest<>& VerificationCodeRequest() { return _verificationCodeRequest; }
    const std::shared_ptr<engine::SimpleCommand>& DeleteCommand() const { return _deleteCommand; }
    engine::InteractionRequest<>& RecoverUIRequest() { return _recoverUIRequest; }

    const std::string& CurrentPhoneArea() const { return _currentPhoneArea; }
    void SetCurrentPhoneArea(std::string value) {
        Set(_currentPhoneArea, std::move(value), "CurrentPhoneArea");
    }
    const std::string& AccountNum() const { return _accountNum; }
    void SetAccountNum(std::string value) { Set(_accountNum, std::move(value), "AccountNum"); }
    const std::string& VerifiyCode() const { return _verifiyCode; }
    void SetVerifiyCode(std::string value) { Set(_verifiyCode, std::move(value), "VerifiyCode"); }
    bool IsCanClickDelteBtn() const { return _isCanClickDeleteBtn; }
    void SetIsCanClickDelteBtn(bool value) { Set(_isCanClickDeleteBtn, value, "IsCanClickDelteBtn"); }

    // Does nothing while an earlier request waits for its answer.
    void ClickGetCode();
    // Does nothing while a deletion is under way.
    void DeleteAccount();
    void ClickCloseBtn();
    void ClickPhoneAreaCode();
    static bool IsNumbered(const std::string& text);

private:
    // The login's kind of account: 1 a phone, anything else an e-mail address.
    static bool PhoneMode();

    engine::InteractionRequest<> _verificationCodeRequest;
    std::shared_ptr<engine::SimpleCommand> _deleteCommand;
    std::string _currentPhoneArea{"+86"};
    std::string _accountNum;
    std::string _verifiyCode;
    bool _isCanClickDeleteBtn{true};
    engine::InteractionRequest<> _recoverUIRequest;
    bool m_codePending{false};
};

} // namespace vr
