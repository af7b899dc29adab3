// The last onboarding step: the nickname, then the choices of all three steps go to the server at once.
#pragma once

#include "engine/ui/Button.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/input/ZAVInputField.h"

#include <string>

namespace vr {

class ZAVLoginNicknameController final : public BaseUIForm {
public:
    engine::Ref<ZAVInputField> inputField;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> forwardButton;

    void OnNextButtonClick();
    void OnForwardButtonClick();
    void ShowToast(const std::string& text);
    void HideIme();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVLoginNicknameController>& b) {
        DescribeForm(b);
        b.Field("inputField", &ZAVLoginNicknameController::inputField)
            .Field("nextButton", &ZAVLoginNicknameController::nextButton)
            .Field("forwardButton", &ZAVLoginNicknameController::forwardButton);
    }
};

} // namespace vr
