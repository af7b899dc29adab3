/*
 * Looks the menu up by panel name; the checked cast gives null for a missing form or another type.
 */
#include "player/ZAVMainMenuPanelController.h"

#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVMainMenuPanelController)

ZAVMainMenuPanelController* ZAVMainMenuPanelController::Loaded() {
    return dynamic_cast<ZAVMainMenuPanelController*>(
        UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_MAIN_MENU_PANEL));
}

} // namespace vr
