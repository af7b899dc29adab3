/*
 * Wires two small forms to the publish flow. The toast shows text handed to it, and its close
 * button opens the give-up question; confirming there calls CancelUpload on the publisher, while
 * declining just closes the question. Buttons are wired in Start, each behind a null check, so a
 * prefab without one still works.
 */
#include "create/publish/UploadToastPanel.h"

#include "create/publish/UploadScript.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(UploadToastPanel)
ENGINE_COMPONENT(UploadCancelPanel)

void UploadToastPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    CurrentUIType().IsCanPauseVideo = false;
}

void UploadToastPanel::Start() {
    if (!CloseBtn)
        return;
    // The editor is not open again after a publish started, so the button always asks whether to give up.
    CloseBtn->onClick.Add(
        this, [] { UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_CANCLEUPLOAD_TIP_PANEL); });
}

void UploadToastPanel::SetText(const std::string& text) {
    if (msgText)
        msgText->SetText(text);
}

void UploadToastPanel::ShowCloseButton() {
    if (CloseBtn)
        CloseBtn->sceneObject()->SetActive(true);
}

void UploadToastPanel::CloseSelfDelay(double seconds) {
    // Goes through Invoke, so the caller returns at once and the toast closes itself later.
    Invoke(
        "CloseSelf", [this] { CloseSelf(); }, seconds);
}

void UploadToastPanel::CloseSelf() {
    // Read once up front, since closing and destroying both look the form up by this name.
    std::string name = CurrentUiFormName();
    UIManager* manager = UIManager::GetInstance();
    manager->CloseUIForms(name);
    manager->DestoryUIForm(name);
}

void UploadCancelPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().IsCanPauseVideo = false;
}

void UploadCancelPanel::Start() {
    if (CancelBtn)
        CancelBtn->onClick.Add(this, [this] { CloseUIForm(); });
    if (EnterBtn)
        EnterBtn->onClick.Add(this, [this] {
            UploadScript::GetInstance()->CancelUpload();
            CloseUIForm();
        });
}

} // namespace vr
