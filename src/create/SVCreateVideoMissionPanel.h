// The note that a shoot-the-same task went to the user's camera; its button closes it.
#pragma once

#include "engine/ui/Button.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class SVCreateVideoMissionPanel final : public BaseUIForm {
public:
    engine::Ref<engine::Button> CloseButton;

    void Awake() override;

    static void Describe(engine::TypeBuilder<SVCreateVideoMissionPanel>& b) {
        b.Field("CloseButton", &SVCreateVideoMissionPanel::CloseButton);
    }
};

} // namespace vr
