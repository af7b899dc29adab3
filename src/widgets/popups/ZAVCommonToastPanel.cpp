/*
 * Shows the sized toast as a pop-up form. Show has the manager open the form, looks it up by name
 * and hands the text to RefreshDescription, which leaves the layout to
 * ZAVCommonToastController::Apply. Start ties the close button to CloseUIForm; no timer here ends
 * the toast.
 */
#include "widgets/popups/ZAVCommonToastPanel.h"

#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/popups/ZAVCommonToastController.h"

namespace vr {

ENGINE_COMPONENT(ZAVCommonToastPanel)

ZAVCommonToastPanel* ZAVCommonToastPanel::Show(const std::string& description, bool isSetBlackBackground) {
    UIManager* manager = UIManager::GetInstance();
    manager->ShowUIForms(PanelName::ZAV_COMMENT_TOAST);
    auto* panel =
        dynamic_cast<ZAVCommonToastPanel*>(manager->GetBaseUIFormWithName(PanelName::ZAV_COMMENT_TOAST));
    // A form of another type under this name also gives null, so the caller has to check the
    // result.
    if (panel)
        panel->RefreshDescription(description, isSetBlackBackground);
    return panel;
}

void ZAVCommonToastPanel::RefreshDescription(const std::string& description, bool isSetBlackBackground) {
    // The braces fill Parts by position, so their order must follow its fields: length, base
    // height, label, container, background.
    ZAVCommonToastController::Apply(
        {minTextLength, OtherHeight, label.get(), ContainerRectTransform.get(), BackGroundImage.get()},
        description, isSetBlackBackground);
}

void ZAVCommonToastPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
}

void ZAVCommonToastPanel::Start() {
    EventTriggerListener::BindClick(CloseButton.get(), this, [this] { CloseUIForm(); });
}

} // namespace vr
