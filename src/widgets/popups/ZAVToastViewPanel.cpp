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
    engine::Ref<ZAVToastViewPanel> self(this);
    auto bind = [self](engine::SceneObject* button, std::function<void()> ZAVToastViewPanel::*handler) {
        if (button)
            EventTriggerListener::Get(button)->onClick = [self, handler](engine::SceneObject*) {
                if (self)
                    self->Answer(handler);
            };
    };
    bind(CancelButton.get(), &ZAVToastViewPanel::OnClickCancelHandler);
    bind(SureButton.get(), &ZAVToastViewPanel::OnClickSureHandler);
}

void ZAVToastViewPanel::Answer(std::function<void()> ZAVToastViewPanel::*handler) {
    // a confirmation nobody gave an action still closes: otherwise the user could never dismiss it
    if (auto action = this->*handler)
        action();
    CloseUIForm();
}

} // namespace vr
