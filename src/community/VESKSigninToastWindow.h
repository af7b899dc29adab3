// The daily sign-in reminder: shown only when the server says the user is to be reminded now. It offers to
// sign in now and can be told not to remind again.
#pragma once

#include "community/VESKSigninToastViewModel.h"
#include "engine/binding/View.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>

namespace vr {

class VESKSigninToastWindowPanel final : public BaseUIForm {
public:
    void Awake() override;

    static void Describe(engine::TypeBuilder<VESKSigninToastWindowPanel>& b) { DescribeForm(b); }
};

class VESKSigninToastWindow final : public engine::View {
public:
    static constexpr const char* kFormPath = "VESK/VESKCommon/VESKSignin/VESKSigninToastWindow";
    static constexpr const char* kSelected = "VESKTexture/VESK_select_icon";
    static constexpr const char* kNotSelected = "VESKTexture/VESK_no_select_icon";

    // On the phone the reminder is announced ("SHOW_MOBWINDOW_EVENT"); in the headset its form is pushed.
    static void ShowWindow(bool isMob);
    static void CloseWindow(bool isMob);

    bool IsMob{false};
    std::shared_ptr<VESKSigninToastViewModel> viewModel;

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<VESKSigninToastWindow>& b) {
        View::Describe(b);
        b.Field("IsMob", &VESKSigninToastWindow::IsMob);
    }

private:
    void OnReminderOffRequest(bool selected);
};

} // namespace vr
