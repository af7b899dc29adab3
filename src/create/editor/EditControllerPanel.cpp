/*
 * Moves the open editor between its cut and upload steps. A step change swaps the two forms
 * through UIManager, sets isCutVideo on the editor controller and flips which button is active.
 * initBtnShow puts the panel into the cut step and binds the clicks; OnNext and OnPre then carry
 * it back and forth.
 */
#include "create/editor/EditControllerPanel.h"

#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(EditControllerPanel)

namespace {

void SetCutStep(bool cut) {
    if (auto* editor = ZAVVideoEditorController::instence.get())
        editor->isCutVideo = cut;
}

} // namespace

void EditControllerPanel::Describe(engine::TypeBuilder<EditControllerPanel>& b) {
    DescribeForm(b);
    b.Field("preBtn", &EditControllerPanel::preBtn).Field("nextBtn", &EditControllerPanel::nextBtn);
}

void EditControllerPanel::Awake() {
    CurrentUIType().PauseVideo = false;
}

void EditControllerPanel::initBtnShow() {
    SetCutStep(true);
    if (nextBtn)
        nextBtn->SetActive(true);
    if (preBtn)
        preBtn->SetActive(false);
    // The state above is set again on each call, while the binding below happens once, so
    // reopening adds no second handler.
    if (m_wired)
        return;
    m_wired = true;
    EventTriggerListener::BindClick(nextBtn.get(), this, [this] { OnNext(); });
    EventTriggerListener::BindClick(preBtn.get(), this, [this] { OnPre(); });
}

void EditControllerPanel::OnNext() {
    // Checked before anything changes, so a refused work stays in the cut step as it was; a
    // missing text gives an empty toast.
    if (EditController::GetInstance().ParamsBean().visualType == 130) {
        ZAVToastPanel::Show(
            LauguageMgr::GetInstance().ShowText("vesk_not_support_common_video_upload").value_or(""));
        return;
    }
    if (auto* ui = UIManager::GetInstance()) {
        ui->CloseUIForms(PanelName::ZAV_VIDEO_EDITOR_PANEL);
        ui->ShowUIForms(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL);
    }
    SetCutStep(false);
    if (nextBtn)
        nextBtn->SetActive(false);
    if (preBtn)
        preBtn->SetActive(true);
}

void EditControllerPanel::OnPre() {
    if (auto* ui = UIManager::GetInstance()) {
        ui->ShowUIForms(PanelName::ZAV_VIDEO_EDITOR_PANEL);
        ui->CloseUIForms(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL);
    }
    SetCutStep(true);
    if (nextBtn)
        nextBtn->SetActive(true);
    if (preBtn)
        preBtn->SetActive(false);
    // Playback is started on the way back, after the cut form has been asked for, if a bridge with
    // a player exists.
    if (auto* bridge = ZAVVideoEditorBridge::instance.get(); bridge && bridge->VideoPlayer)
        bridge->VideoPlayer->Play();
}

} // namespace vr
