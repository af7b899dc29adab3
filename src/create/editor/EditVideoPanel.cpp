/*
 * Ties the cut step's form to the ZAVVideoEditorController on the same object. Start binds the
 * back and mode buttons to the controller and registers listeners that turn its actions into form
 * changes: closing the editor, opening the mode picker, opening the music form. The form's life is
 * passed on too: Display enables and refreshes the controller, Hiding calls its OnHide, and
 * OnDestroy disables it.
 */
#include "create/editor/EditVideoPanel.h"

#include "create/album/SelectModeScript.h"
#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "create/editor/ZAVVideoEditorMusicBar.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"

namespace vr {

ENGINE_COMPONENT(EditVideoPanel)

namespace {

// The opacity is set on a CanvasGroup, which is added when the object has none; a null object is
// skipped.
void SetFormOpacity(engine::SceneObject* o, float alpha) {
    if (!o)
        return;
    auto* group = o->GetComponent<engine::CanvasGroup>();
    if (!group)
        group = o->AddComponent<engine::CanvasGroup>();
    group->alpha = alpha;
}

} // namespace

void EditVideoPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().PauseVideo = false;
}

void EditVideoPanel::InitData() {
    if (auto* controller = GetComponent<ZAVVideoEditorController>())
        controller->InitDefaultSong();
}

void EditVideoPanel::Start() {
    auto* controller = GetComponent<ZAVVideoEditorController>();
    if (!controller)
        return;
    // The handlers keep a Ref and test it when they run, since a raw pointer would give no sign
    // that the controller has gone.
    engine::Ref<ZAVVideoEditorController> held(controller);
    EventTriggerListener::BindClick(sceneObject()->FindDescendant("BackBtn"), this, [held] {
        if (held)
            held->OnClickBack();
    });
    EventTriggerListener::BindClick(sceneObject()->FindDescendant("ModeBtn"), this, [held] {
        if (held)
            held->OnClickShowMode();
    });
    controller->AddListenerOnBackAction({this, [] {
                                             if (auto* ui = UIManager::GetInstance()) {
                                                 ui->CloseUIForms(PanelName::ZAV_VIDEO_EDITOR_PANEL);
                                                 ui->CloseUIForms(
                                                     PanelName::ZAV_VIDEO_EDITOR_CONTROLLER_PANEL);
                                             }
                                             // Comes after both forms were told to close; without
                                             // a bridge the forms still close.
                                             if (auto* bridge = ZAVVideoEditorBridge::instance.get())
                                                 bridge->CloseEditor();
                                         }});
    controller->AddListenerOnClickShowMode(
        {this, [held] {
             auto* ui = UIManager::GetInstance();
             // No manager, no form or a form of another class gives null here, and nothing is
             // pushed.
             auto* picker = ui ? dynamic_cast<SelectModeScript*>(
                                     ui->CreateUiForm(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL))
                               : nullptr;
             if (!picker)
                 return;
             // The chosen code goes into the work first and then to the controller: 120 passes
             // true to ChangeAngles, another code such as 111 passes false. The listener is
             // attached before the Push below, so a choice finds it in place.
             picker->addListenerVideoTypeChange({picker, [held](std::int32_t code) {
                                                     EditController::GetInstance().ParamsBean().visualType =
                                                         code;
                                                     if (held)
                                                         held->ChangeAngles(code == 120);
                                                 }});
             ui->Push(std::make_shared<NavigationModel>(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL, std::any{}));
         }});
    if (auto* bar = controller->MusicBar.get())
        bar->AddListenerOnGoSelectMusic({this, [] {
                                             if (auto* ui = UIManager::GetInstance())
                                                 ui->ShowUIForms(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL);
                                         }});
}

void EditVideoPanel::Display() {
    BaseUIForm::Display();
    SetFormOpacity(sceneObject(), 1);
    if (formatDialog)
        formatDialog->SetActive(true);
    if (auto* controller = GetComponent<ZAVVideoEditorController>()) {
        // Enabled before MusicRefresh, so the refresh meets a controller that is already switched
        // on.
        controller->SetEnabled(true);
        controller->MusicRefresh();
    }
}

void EditVideoPanel::Hiding() {
    BaseUIForm::Hiding();
    if (auto* controller = GetComponent<ZAVVideoEditorController>())
        controller->OnHide();
}

// Turns back what Display set: opacity 0, dialog off, controller disabled. preBtn gets an opacity
// of 1 on its own group, and the base teardown runs last, after the form's parts have been used.
void EditVideoPanel::OnDestroy() {
    SetFormOpacity(sceneObject(), 0);
    if (formatDialog)
        formatDialog->SetActive(false);
    if (preBtn)
        SetFormOpacity(preBtn.get(), 1);
    if (auto* controller = GetComponent<ZAVVideoEditorController>())
        controller->SetEnabled(false);
    BaseUIForm::OnDestroy();
}

} // namespace vr
