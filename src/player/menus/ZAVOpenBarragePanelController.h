// The small dialog that turns bullet comments on from the playback menu.
#pragma once

#include "engine/ui/Button.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVOpenBarragePanelController final : public BaseUIForm {
public:
    engine::Ref<engine::Button> CancelButton;
    engine::Ref<engine::Button> SureButton;

    void Display() override;
    void ClickSureButton();
    void ClickCancelButton();

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVOpenBarragePanelController>& b) {
        b.Field("CancelButton", &ZAVOpenBarragePanelController::CancelButton)
            .Field("SureButton", &ZAVOpenBarragePanelController::SureButton);
    }
};

} // namespace vr
