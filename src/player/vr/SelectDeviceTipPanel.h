// The tip shown on the first switch to VR mode of an installation: choose the viewer in the glasses list,
// or enter VR mode with the glasses chosen so far.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"

namespace vr {

class ViewControlPanel;

class SelectDeviceTipPanel final : public engine::Component {
public:
    engine::Ref<engine::Button> selectBtn;
    engine::Ref<engine::Button> enterBtn;
    engine::Ref<ViewControlPanel> viewControl;

    void OnSelectClick();
    void OnEnterClick();

    void Start() override;
    static void Describe(engine::TypeBuilder<SelectDeviceTipPanel>& b);
};

} // namespace vr
