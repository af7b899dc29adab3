#include "create/editor/EditVideoPanel.h"

#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"

namespace vr {

ENGINE_COMPONENT(EditVideoPanel)

void EditVideoPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().PauseVideo = false;
}

void EditVideoPanel::Start() {
    auto* controller = GetComponent<ZAVVideoEditorController>();
    if (!controller)
        return;
    EventTriggerListener::BindClick(sceneObject()->FindDescendant("BackBtn"), this,
                                    [controller = engine::Ref<ZAVVideoEditorController>(controller)] {
                                        if (controller)
                                            controller->OnClickBack();
                                    });
    controller->AddListenerOnBackAction({this, [] {
                                             if (auto* ui = UIManager::GetInstance()) {
                                                 ui->CloseUIForms(PanelName::ZAV_VIDEO_EDITOR_PANEL);
                                                 ui->CloseUIForms(
                                                     PanelName::ZAV_VIDEO_EDITOR_CONTROLLER_PANEL);
                                             }
                                             if (auto* bridge = ZAVVideoEditorBridge::instance.get())
                                                 bridge->CloseEditor();
                                         }});
}

} // namespace vr
