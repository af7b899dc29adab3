/*
 * Shows or hides a panel by switching its whole scene object.
 */
#include "shell/panels/Home_PanelBase.h"

namespace vr {

void Home_PanelBase::OpenPanel() {
    sceneObject()->SetActive(true);
}

void Home_PanelBase::HidePanel() {
    sceneObject()->SetActive(false);
}

} // namespace vr
