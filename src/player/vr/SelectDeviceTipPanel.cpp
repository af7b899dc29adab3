#include "player/vr/SelectDeviceTipPanel.h"

#include "engine/core/SceneObject.h"
#include "player/vr/ViewControlPanel.h"
#include "shell/PanelName.h"
#include "shell/panels/PanelManager.h"

namespace vr {

ENGINE_COMPONENT(SelectDeviceTipPanel)

void SelectDeviceTipPanel::Describe(engine::TypeBuilder<SelectDeviceTipPanel>& b) {
    b.Field("selectBtn", &SelectDeviceTipPanel::selectBtn)
        .Field("enterBtn", &SelectDeviceTipPanel::enterBtn)
        .Field("viewControl", &SelectDeviceTipPanel::viewControl);
}

void SelectDeviceTipPanel::Start() {
    if (selectBtn) {
        selectBtn->onClick.Add(this, [this] { OnSelectClick(); });
        // the glasses list lives in the phone's panels; without them there is nothing to choose from
        if (!PanelManager::instence())
            selectBtn->sceneObject()->SetActive(false);
    }
    if (enterBtn)
        enterBtn->onClick.Add(this, [this] { OnEnterClick(); });
}

void SelectDeviceTipPanel::OnSelectClick() {
    sceneObject()->SetActive(false);
    if (auto* panels = PanelManager::instence())
        panels->OpenPanel(PanelName::Mobile_SelectVRGlass_PANEL, nullptr, "");
}

void SelectDeviceTipPanel::OnEnterClick() {
    // "GlassSelectIndex" exists by now, so this enters VR mode
    if (viewControl)
        viewControl->SetToVRMode(true);
    sceneObject()->SetActive(false);
}

} // namespace vr
