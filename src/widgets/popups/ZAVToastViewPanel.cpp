/*
 * Asks for a yes or no and runs the matching action. OpenToastViewWithText creates the form,
 * stores both actions and the text, and pushes it only then, so it is complete when it appears.
 * Both buttons go through Answer, which closes the form whether or not an action was given.
 */
#include "widgets/popups/ZAVToastViewPanel.h"

#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"

namespace vr {

ENGINE_COMPONENT(ZAVToastViewPanel)

void ZAVToastViewPanel::OpenToastViewWithText(const std::string& text, std::function<void()> success,
                                              std::function<void()> failure) {
    UIManager* manager = UIManager::GetInstance();
    auto* panel = dynamic_cast<ZAVToastViewPanel*>(manager->CreateUiForm(PanelName::ZAV_TOAST_VIEW));
    if (!panel)
        return;
    // Both handlers are replaced on every opening, even by empty ones, so a form handed out again
    // cannot run an earlier caller's action.
    panel->OnClickSureHandler = std::move(success);
    panel->OnClickCancelHandler = std::move(failure);
    if (panel->Text_)
        panel->Text_->SetText(text);
    manager->Push(panel);
}

void ZAVToastViewPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
}

void ZAVToastViewPanel::Start() {
    // The buttons pass a pointer to the member, not the function it holds, so the action is read
    // at the click and may be set after Start.
    EventTriggerListener::BindClick(CancelButton.get(), this,
                                    [this] { Answer(&ZAVToastViewPanel::OnClickCancelHandler); });
    EventTriggerListener::BindClick(SureButton.get(), this,
                                    [this] { Answer(&ZAVToastViewPanel::OnClickSureHandler); });
}

// Runs a copy of the chosen action, so the action may reassign the handlers while it runs. The
// form closes only after the action returns.
void ZAVToastViewPanel::Answer(std::function<void()> ZAVToastViewPanel::*handler) {
    // a confirmation nobody gave an action still closes: otherwise the user could never dismiss it
    if (auto action = this->*handler)
        action();
    CloseUIForm();
}

} // namespace vr
