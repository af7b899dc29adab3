// The first onboarding step of a new account: the gender.
#pragma once

#include "engine/ui/Button.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

// An option of the gender step; its code comes from the template.
class ZAVLoginGender final : public engine::Component {
public:
    int gender{1};
    engine::Ref<engine::SceneObject> selectIcon;

    void OnSelected();
    void OnDeselected();

    static void Describe(engine::TypeBuilder<ZAVLoginGender>& b) {
        b.Field("gender", &ZAVLoginGender::gender).Field("selectIcon", &ZAVLoginGender::selectIcon);
    }
};

class ZAVLoginGenderPannel final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> male;
    engine::Ref<engine::SceneObject> female;
    engine::Ref<engine::SceneObject> other;
    engine::Ref<engine::SceneObject> selectedGender;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> forwardButton;

    void OnGenderKitformClick(engine::SceneObject* option);
    // Without a choice: nothing.
    void OnNextButtonClick();
    void OnForwardButtonClick();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVLoginGenderPannel>& b) {
        DescribeForm(b);
        b.Field("male", &ZAVLoginGenderPannel::male)
            .Field("female", &ZAVLoginGenderPannel::female)
            .Field("other", &ZAVLoginGenderPannel::other)
            .Field("nextButton", &ZAVLoginGenderPannel::nextButton)
            .Field("forwardButton", &ZAVLoginGenderPannel::forwardButton);
    }
};

} // namespace vr
