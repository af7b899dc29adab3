/*
 * Opens the main scene's fixed forms, in list order, as soon as a CanvasManager wakes.
 */
#include "shell/scene/FixedPanelManager.h"

#include "engine/app/Settings.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(CanvasManager)

FixedPanelManager& FixedPanelManager::GetInstance() {
    static FixedPanelManager instance;
    return instance;
}

std::vector<std::string> FixedPanelManager::PanelList() const {
    return {PanelName::ZAV_MAIN_MENU_PANEL, PanelName::ZAV_DANMU_NEW_CHAT_PANEL,
            PanelName::ZAV_LIKE_ANIMATION_HELPER};
}

void FixedPanelManager::Init() {
    UIManager* ui = UIManager::GetInstance();
    for (const auto& path : PanelList())
        ui->ShowUIForms(path);
    // The comment form is opened with the others and then closed unless the setting is 1. A
    // missing setting reads as 1, so comments are on by default.
    if (engine::Settings::GetInt("DanMuSwitch", 1) != 1)
        ui->CloseUIForms(PanelName::ZAV_DANMU_NEW_CHAT_PANEL, false);
}

void CanvasManager::Awake() {
    FixedPanelManager::GetInstance().Init();
}

} // namespace vr
