/*
 * Asks the server whether a reminder is due, shows it, and ties its buttons to the view model.
 * ShowWindow is static and ends either in an event for the phone or in a pushed form; CloseWindow
 * takes the matching way back. Start gives the model its close and open actions, binds the buttons
 * and draws the tick.
 */
#include "community/VESKSigninToastWindow.h"

#include "community/VESKSigninMainWindow.h"
#include "community/VESKSigninModel.h"
#include "engine/binding/BindingSet.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(VESKSigninToastWindowPanel)
ENGINE_COMPONENT(VESKSigninToastWindow)

void VESKSigninToastWindowPanel::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void VESKSigninToastWindow::ShowWindow(bool isMob) {
    // No failure callback is passed, so a failed query brings up neither a reminder nor a message
    // from here.
    VESKSigninModel::IsCheckIn(
        [isMob](const IsCheckInModel& answer) {
            if (answer.status != IsCheckInModel::kRemindNow)
                return;
            if (isMob) {
                EventDispatcher::Instance().dispatchEvent(EventKeys::SHOW_MOBWINDOW_EVENT);
                return;
            }
            auto* ui = UIManager::GetInstance();
            if (auto* form = ui->CreateUiForm(kFormPath))
                ui->Push(form);
        },
        nullptr);
}

// Needs the same isMob the reminder was shown with, since the event and the form are closed by
// different routes.
void VESKSigninToastWindow::CloseWindow(bool isMob) {
    if (isMob)
        EventDispatcher::Instance().dispatchEvent(EventKeys::HIDE_MOBWINDOW_EVENT);
    else
        UIManager::GetInstance()->CloseUIForms(kFormPath, false);
}

void VESKSigninToastWindow::Start() {
    viewModel = std::make_shared<VESKSigninToastViewModel>(IsMob);
    viewModel->closeWindow = [](bool isMob) { CloseWindow(isMob); };
    viewModel->openSignin = [](bool isMob) { VESKSigninMainWindow::ShowWindow(isMob); };
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Click(Get<engine::Button>("noRemBtn"), [vm] { vm->OnClickNoRemBtn(); })
        .Click(Get<engine::Button>("signInBtn"), [vm] { vm->OnClickSigninBtn(); })
        .Click(Get<engine::Button>("iconBtn"), [vm] { vm->OnClickRemindOffIcon(); })
        .Handler<bool>(vm->RminderOffRequest,
                       [this](const bool& selected) { OnReminderOffRequest(selected); });
    set.Build();
    // The request is raised only on a click, so the starting state of the tick has to be drawn
    // here.
    OnReminderOffRequest(vm->IsSelectedNoReminder);
}

void VESKSigninToastWindow::OnEnable() {
    // IsMob may have been set again since Start copied it; before Start there is no model to
    // update.
    if (viewModel)
        viewModel->IsMob = IsMob;
}

void VESKSigninToastWindow::OnReminderOffRequest(bool selected) {
    if (auto* icon = Get<engine::Image>("iconBtn"))
        icon->sprite = engine::Resources::LoadSprite(selected ? kSelected : kNotSelected);
}

} // namespace vr
