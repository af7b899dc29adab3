// The editor form of the cut step; its controller is on the same object.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class EditVideoPanel final : public BaseUIForm {
public:
    void InitData();

    engine::Ref<engine::SceneObject> preBtn;
    engine::Ref<engine::SceneObject> nextBtn;
    engine::Ref<engine::SceneObject> formatDialog;

    void Awake() override;
    void Start() override;
    void Display() override;
    void Hiding() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<EditVideoPanel>& b) {
        DescribeForm(b);
        b.Field("preBtn", &EditVideoPanel::preBtn)
            .Field("nextBtn", &EditVideoPanel::nextBtn)
            .Field("formatDialog", &EditVideoPanel::formatDialog);
    }
};

} // namespace vr
