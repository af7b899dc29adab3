// A button whose label gives way to a loading object while it is not interactable.
#pragma once

#include "engine/ui/Button.h"

namespace vr {

class VESKButton final : public engine::Button {
public:
    bool IsCanInteractable() const { return isCanInteractable; }
    void SetIsCanInteractable(bool value);
    // Only with a loading object: it shows while the flag is false, the label while it is true.
    void SetBtnStatus(bool ready);

    engine::Ref<engine::SceneObject> LodingObj;
    engine::Ref<engine::SceneObject> BtnText;
    bool isCanInteractable{true};

    static void Describe(engine::TypeBuilder<VESKButton>& b) {
        DescribeSelectable(b);
        b.Field("LodingObj", &VESKButton::LodingObj).Field("BtnText", &VESKButton::BtnText);
    }
};

} // namespace vr
