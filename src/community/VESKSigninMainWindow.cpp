/*
 * Draws the daily sign-in window from the rule answer held by the view model and passes its clicks
 * back to that model. Start creates the model, binds buttons and requests, and only then loads;
 * when LoadDataRequest is raised, OnLoadDataRefresh fills the texts, the day cells and the task
 * cells from RuleModel. OnEnable loads again for a window that is shown once more, while
 * RefreshCells redraws the cells from the answer already held. With IsMob set the window also has
 * a calendar switch and a task title that follows the scroll.
 */
#include "community/VESKSigninMainWindow.h"

#include "community/VESKSigninCells.h"
#include "community/VESKSigninEverCells.h"

#include "engine/binding/BindingSet.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/localization/LauguageMgr.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(VESKSigninMainWindowPanel)
ENGINE_COMPONENT(VESKSigninMainWindow)

using signin::Cells;

void VESKSigninMainWindowPanel::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

// A signed-out user gets the login and nothing else: the early return means this call does not
// open the window after the login.
void VESKSigninMainWindow::ShowWindow(bool isMob) {
    if (!ZAVUserSessionManager::IsLogin()) {
        UMeng::Instance()->Login();
        return;
    }
    signin::ShowWindow(isMob, kFormPath, kPanelPath);
}

void VESKSigninMainWindow::CloseWindow(bool isMob) {
    signin::CloseWindow(isMob, kFormPath);
}

void VESKSigninMainWindow::Start() {
    viewModel = std::make_shared<VESKSigninMainViewModel>(IsMob);
    viewModel->closeWindow = [](bool isMob) { CloseWindow(isMob); };
    // The callback is stored in the model itself, so it holds a weak pointer; a shared one would
    // form a cycle and the model would never be freed.
    viewModel->showMessage = [vm = std::weak_ptr(viewModel)](const std::string& text) {
        auto model = vm.lock();
        signin::ShowMessage(model && model->IsMob, text);
    };
    // The click handlers capture this plain pointer, so the viewModel member must keep the model
    // alive for as long as they can fire.
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Click(Get<engine::Button>("signInBtn"), [vm] { vm->OnClickSigninBtn(); })
        .Click(Get<engine::Button>("closeBtn"), [vm] { vm->OnCloseBtn(); })
        .Click(Get<engine::Button>("integralBtn"), [vm] { vm->OnClickIntegralBtn(); })
        .Click(Get<engine::Button>("ruleBtn"), [vm] { vm->OnClickRuleBtn(); })
        .Click(Get<engine::Button>("redeemBtn"), [vm] { vm->OnClickRedeemBtn(); })
        .Handler(vm->LoadDataRequest, [this] { OnLoadDataRefresh(); });
    // The switch is bound only here, so IsMob has to be set before Start; setting it later adds no
    // binding.
    if (IsMob)
        set.Click(Get<engine::Button>("signinTipBtn"), [vm] { vm->OnClickCalendarBtn(); })
            .Handler(vm->OnClickCalendarRequest, [this] { OnCalendarSwitched(); });
    set.Build();
    // Loading comes after Build so that a refresh finds its handler already bound.
    viewModel->LoadData();
    DrawCalendarSwitch();
}

void VESKSigninMainWindow::Awake() {
    // IsMob is read here once, so it must be set before Awake for the title to follow the list.
    if (!IsMob)
        return;
    if (auto* scroll = Get<engine::ScrollRect>("taskScrollRect"))
        scroll->onValueChanged.Add(this, [this](engine::Vec2) { OnTaskScroll(); });
}

void VESKSigninMainWindow::OnEnable() {
    // Until Start has run there is no model, and Start does the first load itself.
    if (!viewModel)
        return;
    viewModel->IsMob = IsMob;
    // Clears the look left by the previous answer; OnLoadDataRefresh disables the button again if
    // the new one says today is signed.
    SetSigninEnabled(true);
    viewModel->LoadData();
    DrawCalendarSwitch();
}

void VESKSigninMainWindow::DrawCalendarSwitch() {
    if (!IsMob || !viewModel)
        return; // the headset has no calendar switch
    viewModel->ReadCalendarSwitch();
    OnCalendarSwitched();
}

void VESKSigninMainWindow::OnCalendarSwitched() {
    bool on = viewModel && viewModel->IsOpenCalendar;
    if (auto* image = Get<engine::Image>("signinTipImage")) {
        image->sprite = engine::Resources::LoadSprite(on ? kSwitchOn : kSwitchOff);
        image->color = on ? engine::Color{0, 1, 0, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
    }
    if (auto* knob = Get("signinTipicon")) {
        // Two quick switches would otherwise leave two moves pulling the knob towards -25 and -52
        // at once.
        engine::Tweens::Kill(knob);
        engine::Tweens::LocalMoveX(knob->transform(), on ? kKnobOnX : kKnobOffX, 0.5);
    }
}

void VESKSigninMainWindow::OnTaskScroll() {
    auto* scroll = Get<engine::ScrollRect>("taskScrollRect");
    auto* title = engine::RectTransform::Of(Get("taskTitle"));
    if (!scroll || !scroll->content || !title)
        return;
    // the title rests below the header and sticks to the top once the list has scrolled past it
    float y = scroll->content->anchoredPosition().y;
    // Scrolled to 1400, the title is set to -1400, which cancels the scroll; at 1296 or less it
    // returns to -1302, and the write is skipped when it is already there.
    engine::Vec2 at = title->anchoredPosition();
    if (y > kTitleStickFrom)
        title->SetAnchoredPosition({at.x, -y});
    else if (at.y != kTitleRest)
        title->SetAnchoredPosition({at.x, kTitleRest});
}

void VESKSigninMainWindow::SetSigninEnabled(bool enabled) {
    signin::SetButtonLook(Get("signInBtn"), enabled, 0.4f);
}

void VESKSigninMainWindow::OnLoadDataRefresh() {
    const CheckIn& checkIn = viewModel->RuleModel.checkIn;
    if (auto* t = Get<engine::Text>("userIntegeral"))
        t->SetText(fmt::format("{}", checkIn.userPoints));
    // Without a localized text the bare number is shown, so three days reads "3".
    if (auto* t = Get<engine::Text>("signDayNum"))
        t->SetText(LauguageMgr::GetInstance()
                       .ShowText("Signed_X_Days", {std::to_string(checkIn.consecutiveDays)})
                       .value_or(std::to_string(checkIn.consecutiveDays)));
    // Only status 2 disables the button; any other value, the default 0 included, leaves it
    // enabled.
    SetSigninEnabled(checkIn.curCheckInStatus != CheckIn::kSignedToday);
    FillDays();
    FillTasks();
    // Runs after the cells are filled, and stops the movement first so that leftover speed does
    // not carry the list away from the top.
    if (auto* scroll = Get<engine::ScrollRect>("taskScrollRect")) {
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1);
    }
}

void VESKSigninMainWindow::RefreshCells() {
    if (!viewModel)
        return;
    FillDays();
    FillTasks();
}

void VESKSigninMainWindow::FillDays() {
    const auto& days = viewModel->RuleModel.checkIn.checkInRuleList;
    // Cells are paired with days by index, so Cells must not return more of them than the size
    // passed in. The component is added only where a cell lacks it.
    auto cells = Cells(Get("daySignScrollView"), Get("SigninItemCell"), days.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* cell = cells[i]->GetComponent<VESKSigninEverDayCell>();
        if (!cell)
            cell = cells[i]->AddComponent<VESKSigninEverDayCell>();
        cell->SetDay(days[i]);
    }
}

void VESKSigninMainWindow::FillTasks() {
    const auto& tasks = viewModel->RuleModel.taskList;
    auto cells = Cells(Get("taskScrollView"), Get("EverdayTaskItemCell"), tasks.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* cell = cells[i]->GetComponent<VESKSigninEverTaskCell>();
        if (!cell)
            cell = cells[i]->AddComponent<VESKSigninEverTaskCell>();
        // Weak, so that a cell does not keep the model alive; a click after the model is gone does
        // nothing.
        std::weak_ptr<VESKSigninMainViewModel> vm = viewModel;
        cell->ClickToCompleteHandler = [vm](const VESKSigninEverTaskCell::Task& task) {
            if (auto model = vm.lock())
                model->OnClickEveryDayTask(task);
        };
        cell->SetTask(tasks[i]);
    }
}

} // namespace vr
