// The view of the VR login form: binds the named controls to the login view model and runs the resend
// countdown, the tab slide and the agreement tick.
#pragma once

#include "engine/binding/View.h"
#include "net/login/VESKLoginViewModel.h"
#include "shell/forms/BaseUIForm.h"
#include "shell/timer/ZAVCommonTimer.h"

#include <any>
#include <memory>

namespace engine {
class Button;
}

namespace vr {

class VESKLoginPanel final : public BaseUIForm {
public:
    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<VESKLoginPanel>& b) { DescribeForm(b); }

private:
    void OnLoginSuccess(const std::any&);
};

class VESKLoginWindow final : public engine::View {
public:
    bool isSelectedPrivacy{false};
    bool isPhoneTab{true};
    std::shared_ptr<VESKLoginViewModel> loginViewModel;
    engine::Ref<ZAVCommonTimer> verificationTimer;

    void SetDefaultPhoneArea();
    void OnClickGetVerificationBtn();
    void OnClickPrivacyBtn(bool selected);
    void SwitchUITab(bool phoneTab);
    void RecoverUI();

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<VESKLoginWindow>& b) { View::Describe(b); }

private:
    void Bind();
    void ShowTabTexts(bool phoneTab);
};

} // namespace vr
