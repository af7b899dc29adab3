// The live room's settings: switches for the chat overlay, stereo 3D, screen lock and gift effects, and
// the media volume.
#pragma once

#include "engine/ui/Slider.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class LiveSetingPanel final : public BaseUIForm {
public:
    engine::Ref<engine::Slider> volumeSlider;

    void Display() override;
    void OnSliderValueChanged(float value);
    void OnUISwitchButtonStatusChanged(bool on, engine::SceneObject* switchObject);
    void InitEvent();
    // Volume changes heard as feedback since the form was made (setting the slider on show is none).
    int feedbackSounds() const { return m_feedback; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<LiveSetingPanel>& b) {
        DescribeForm(b);
        b.Field("volumeSlider", &LiveSetingPanel::volumeSlider);
    }

private:
    int m_switchListener{0};
    bool m_settingSlider{false};
    int m_feedback{0};
};

} // namespace vr
