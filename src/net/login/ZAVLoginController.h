// The older VR login form: phone number, code with its own 120 s resend wait counted per frame, invite
// code and the agreement tick.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/input/ZAVInputField.h"

#include <string>

namespace vr {

class ZAVLoginController final : public BaseUIForm {
public:
    static constexpr double kResendSeconds = 120;

    // Loads the form's template under the object.
    static void ShowLoginController(engine::SceneObject* parent);

    engine::Ref<engine::Button> areaButton;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> getCodeButton;
    engine::Ref<engine::Button> checkButton;
    engine::Ref<engine::Button> forwardButton;
    engine::Ref<ZAVInputField> phoneField;
    engine::Ref<ZAVInputField> verifyField;
    engine::Ref<ZAVInputField> InvitationCode;
    // The area code as shown, with its plus sign; a login reads its area from here.
    engine::Ref<engine::Text> codeNum;
    // The area code without its plus sign.
    std::string areaNum;
    engine::Ref<engine::Text> areaText;
    double countDown{kResendSeconds};
    bool inGetCode{false};
    bool isChecked{false};

    void OnCheckButtonClick();
    void OnIsCheckValueState();
    void OnAreaButtonClick();
    void UpdateArea(const std::string& code);
    void OnGetCodeButtonClick();
    void OnLoginButtonClick();
    void OnForwardButtonClick();
    void HideIme();
    void ShowToast(const std::string& text);
    static bool IsNumbered(const std::string& text);
    // A mainland mobile number by its shape; the flow itself does not ask.
    static bool IsHandset(const std::string& text);
    // The fields' edit events: a debug line each, never what was typed.
    void OnPhoneFieldTextChange(const std::string& text);
    void OnPhoneFieldEndEditing(const std::string& text);
    void OnVerifyFieldTextChange(const std::string& text);
    void OnVerifyFieldEndEditing(const std::string& text);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVLoginController>& b) {
        DescribeForm(b);
        b.Field("areaButton", &ZAVLoginController::areaButton)
            .Field("loginButton", &ZAVLoginController::loginButton)
            .Field("getCodeButton", &ZAVLoginController::getCodeButton)
            .Field("checkButton", &ZAVLoginController::checkButton)
            .Field("forwardButton", &ZAVLoginController::forwardButton)
            .Field("phoneField", &ZAVLoginController::phoneField)
            .Field("verifyField", &ZAVLoginController::verifyField)
            .Field("InvitationCode", &ZAVLoginController::InvitationCode)
            .Field("codeNum", &ZAVLoginController::codeNum);
    }

private:
    void SetCodeButtonText(const std::string& text);
    // This form goes for good: the next login opens a fresh one.
    void CloseAndDestroy();
};

} // namespace vr
