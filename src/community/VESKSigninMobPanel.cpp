#include "community/VESKSigninMobPanel.h"

#include "engine/core/SceneObject.h"

namespace vr {

ENGINE_COMPONENT(VESKSigninMobPanel)

void VESKSigninMobPanel::OpenPanel() {
    sceneObject()->transform().SetAsLastSibling();
    Home_PanelBase::OpenPanel();
}

} // namespace vr
