/*
 * Opens the titled alert through the form manager and loads it with one caller's texts, size and
 * actions. GetInstance returns the shared service object and shows the form when it holds no
 * controller; Show then shows the form again and takes its controller afresh before filling it.
 */
#include "widgets/popups/ZAVCommentAlertPanel.h"

#include "engine/core/Engine.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ZAVCommentAlertPanel& ZAVCommentAlertPanel::GetInstance() {
    auto& panel = engine::Engine::Current().Service<ZAVCommentAlertPanel>();
    if (!panel.commentAlert)
        panel.ShowForm();
    return panel;
}

void ZAVCommentAlertPanel::ShowForm() {
    UIManager* manager = UIManager::GetInstance();
    manager->ShowUIForms(PanelName::ZAV_PERSON_COMMENT_ALERT_PANEL);
    // The cast gives null when the form is missing or of another type; Show then returns without
    // filling anything.
    commentAlert = dynamic_cast<ZAVCommentAlertController*>(
        manager->GetBaseUIFormWithName(PanelName::ZAV_PERSON_COMMENT_ALERT_PANEL));
}

void ZAVCommentAlertPanel::Show(const std::string& title, const std::string& description,
                                std::function<void()> confirm, std::function<void()> close,
                                const std::string& sureButtonTitle, float width, float height) {
    // the form dies with its scene and is closed by the actions: every alert shows it again
    ShowForm();
    if (!commentAlert)
        return;
    commentAlert->RefreshView(title, description, sureButtonTitle);
    // Must follow RefreshView, whose height from the description would otherwise replace the given
    // one.
    commentAlert->CustomSize(width, height);
    // Both actions are replaced even when the new ones are empty, so a reused form cannot run
    // those of an earlier alert.
    commentAlert->CloseAction = std::move(close);
    commentAlert->ConfirmAction = std::move(confirm);
}

} // namespace vr
