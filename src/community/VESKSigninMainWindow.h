// The daily sign-in window: the points balance, the days signed in a row, the sign-in button, the day
// rewards and the tasks.
#pragma once

#include "community/VESKSigninMainViewModel.h"
#include "engine/binding/View.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>

namespace vr {

class VESKSigninMainWindowPanel final : public BaseUIForm {
public:
    void Awake() override;

    static void Describe(engine::TypeBuilder<VESKSigninMainWindowPanel>& b) { DescribeForm(b); }
};

class VESKSigninMainWindow final : public engine::View {
public:
    static constexpr const char* kFormPath = "VESK/VESKCommon/VESKSignin/VESKSigninMainWindow";
    static constexpr const char* kPanelPath = "VESK/VESKCommon/VESKSignin/VESKSigninMainWindow_mob";
    static constexpr const char* kSwitchOn = "UISwitchButtonCheckedBg";
    static constexpr const char* kSwitchOff = "UISwitchButtonUnCheckBg";
    static constexpr float kKnobOnX = -25;
    static constexpr float kKnobOffX = -52;
    // The phone's task title: where it rests under the header, and the scroll past which it sticks.
    static constexpr float kTitleRest = -1302;
    static constexpr float kTitleStickFrom = 1296;

    // Signed out it starts the login instead.
    static void ShowWindow(bool isMob);
    static void CloseWindow(bool isMob);

    bool IsMob{false};
    std::shared_ptr<VESKSigninMainViewModel> viewModel;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnLoadDataRefresh();
    // Phone only: the calendar switch as the settings say, and the task title kept in sight.
    void DrawCalendarSwitch();
    void OnCalendarSwitched();
    void OnTaskScroll();
    // The shown cells again from the last answer (the phone host after its resize).
    void RefreshCells();

    static void Describe(engine::TypeBuilder<VESKSigninMainWindow>& b) {
        View::Describe(b);
        b.Field("IsMob", &VESKSigninMainWindow::IsMob);
    }

private:
    void SetSigninEnabled(bool enabled);
    void FillDays();
    void FillTasks();
};

} // namespace vr
