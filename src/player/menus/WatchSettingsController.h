// The watch settings form of the player: the sound volume and the five stored switches (360 works in the
// feed, bullet comments, stereo 3D, head movement, screen lock).
#pragma once

#include "engine/core/Delegate.h"
#include "engine/ui/Slider.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

class WatchSettingsController final : public BaseUIForm {
public:
    engine::Ref<engine::Slider> volumeSlider;

    // The bullet-comment switch, for the playback menu and the bullet-comment view.
    static engine::Event<bool>& OnBarrageSwitchCallBack();

    void Display() override;
    void OnSliderValueChanged(float value);
    void OnUISwitchButtonStatusChanged(bool isChecked, engine::SceneObject* switchObject);
    static void WriteStorageSwitchStatus(const std::string& key, int value);

    // How often the volume sample played (there is no sound of its own here, so this is what shows it).
    int volumeSamplesPlayed() const { return m_samples; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<WatchSettingsController>& b) {
        b.Field("volumeSlider", &WatchSettingsController::volumeSlider);
    }

private:
    int m_switchListener{0};
    int m_samples{0};
    bool m_settingSlider{false};
};

} // namespace vr
