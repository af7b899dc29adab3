// The phone's portrait SMS login: a phone number, a code sent by SMS with a 120 s resend countdown, an
// optional invitation code and the agreement tick; the login goes through the session.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/panels/Home_PanelBase.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

class HomeLogin final : public Home_PanelBase {
public:
    static constexpr float kCountdown = 120;

    engine::Ref<engine::Button> areaButton;
    engine::Ref<engine::Text> areaText;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> getCodeButton;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::Toggle> checkToggle;
    engine::Ref<ZAVInputField> phoneField;
    engine::Ref<ZAVInputField> verifyField;
    engine::Ref<ZAVInputField> invitationCodeField;
    engine::Ref<engine::Text> areaNum_Text;
    bool inGetCode{false};
    float codeingTime{kCountdown};
    bool isLogining{false};

    // Digits only, 7 to 13 of them, and exactly 11 for the area "86".
    static bool IsPhoneNumber(const std::string& phone, const std::string& areaCode);

    void OnAreaButtonClick();
    void OnLoginButtonClick();
    void OnGetCodeButtonClick();
    void OnBack();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<HomeLogin>& b);

private:
    std::string AreaCode() const;
    void SetCodeLabel(const std::string& text);
};

} // namespace vr
