/*
 * Runs a small confirm dialog that grows into view. Confirming stores the bullet comment switch as
 * on, tells the listeners and closes the form; cancelling closes it and changes nothing.
 */
#include "player/menus/ZAVOpenBarragePanelController.h"

#include "engine/app/Settings.h"
#include "engine/tween/Tweens.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVOpenBarragePanelController)

void ZAVOpenBarragePanelController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    if (CancelButton)
        CancelButton->onClick.Add(this, [this] { ClickCancelButton(); });
    if (SureButton)
        SureButton->onClick.Add(this, [this] { ClickSureButton(); });
}

void ZAVOpenBarragePanelController::Display() {
    engine::Transform& t = sceneObject()->transform();
    // Shrunk to nothing before the base class shows the form, so it doesn't appear at full size
    // before the half-second tween starts.
    t.SetLocalScale({0, 0, 0});
    BaseUIForm::Display();
    engine::Tweens::Scale(t, 1.0f, 0.5);
}

void ZAVOpenBarragePanelController::ClickCancelButton() {
    UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_OPEN_BARRAGE_PANEL);
}

void ZAVOpenBarragePanelController::ClickSureButton() {
    // Stored and saved before the events go out, so a listener that reads the setting already
    // finds 1.
    engine::Settings::SetInt("DanMuSwitch", 1);
    engine::Settings::Save();
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_SWITCH_BARRAGE, true);
    EventDispatcher::Instance().dispatchEvent(EventName::RECOVER_DAN_MU, true);
    UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_OPEN_BARRAGE_PANEL);
}

} // namespace vr
