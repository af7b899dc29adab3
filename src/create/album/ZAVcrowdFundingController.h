// The publish notice: where works are published (the creators' site) and the campaign that supports it.
#pragma once

#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVcrowdFundingController final : public BaseUIForm {
public:
    void Display() override;

    engine::Ref<engine::Text> upload_tip;
    engine::Ref<engine::Text> tag1;
    engine::Ref<engine::Text> tag2;
    engine::Ref<engine::Text> tag3;
    engine::Ref<engine::SceneObject> SupportBtn;
    engine::Ref<engine::SceneObject> CloseBtn;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVcrowdFundingController>& b);
};

} // namespace vr
