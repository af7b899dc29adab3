// The delete-account form: its view asks for a code to the login's phone or e-mail address and deletes
// the account with it.
#pragma once

#include "engine/binding/View.h"
#include "net/account/VESKDAViewModel.h"
#include "shell/forms/BaseUIForm.h"
#include "shell/timer/ZAVCommonTimer.h"

#include <memory>

namespace vr {

class VESKDeleteAccountPanel final : public BaseUIForm {
public:
    void Awake() override;

    static void Describe(engine::TypeBuilder<VESKDeleteAccountPanel>& b) { DescribeForm(b); }
};

class VESKDeleteAccountWindow final : public engine::View {
public:
    void RecoverUI();
    void SwitchUITab(bool phoneMode);
    void OnClickGetVerificationBtn();

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<VESKDeleteAccountWindow>& b) { View::Describe(b); }

    std::shared_ptr<VESKDAViewModel> _deleteAccountVM;
    engine::Ref<ZAVCommonTimer> _verificationTimer;

private:
    void Bind();
    bool m_started{false};
};

} // namespace vr
