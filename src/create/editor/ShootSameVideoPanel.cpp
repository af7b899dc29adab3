/*
 * Gives both forms the Normal type and, once they start, a click handler on their CloseButton; the
 * shoot-same form also hands its currentWork to the script on its object.
 */
#include "create/editor/ShootSameVideoPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(ZAVShootSameVideoPanelScript)
ENGINE_COMPONENT(ShootSameVideoPanel)
ENGINE_COMPONENT(SVCreateVideoMissionPanel)

void ShootSameVideoPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
}

void ShootSameVideoPanel::Start() {
    // The work is handed over once, at Start, so a currentWork set on the form later does not
    // reach the script.
    shootSameVideoScript = sceneObject()->GetComponent<ZAVShootSameVideoPanelScript>();
    if (shootSameVideoScript)
        shootSameVideoScript->currentWork = currentWork;
    if (auto* close = ZentraHelper::AddChildNodeCompnent<engine::Button>(sceneObject(), "CloseButton"))
        close->onClick.Add(this, [this] { CloseUIForm(); });
}

void SVCreateVideoMissionPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
}

void SVCreateVideoMissionPanel::Start() {
    if (auto* close = ZentraHelper::AddChildNodeCompnent<engine::Button>(sceneObject(), "CloseButton"))
        close->onClick.Add(this, [] {
            // Closed by panel name through the manager, so the handler captures no form pointer.
            UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_CREATE_VIDEO_MISSION_PANEL, false);
        });
}

} // namespace vr
