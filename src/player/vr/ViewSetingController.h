// The glasses settings panel of VR mode: six sliders (lens separation, lens offset, screen distance, the
// two radial distortion coefficients, field of view) applied to the stereo view at once; closing it with
// changed values stores the glasses as the user's custom profile.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <array>
#include <vector>

namespace vr {

class Cardboard;

class ViewSetingController final : public engine::Component {
public:
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> resetBtn;
    engine::Ref<Cardboard> cardboard;
    engine::Ref<engine::Slider> separationSlider;
    engine::Ref<engine::Slider> offsetSlider;
    engine::Ref<engine::Slider> screenDisSlider;
    engine::Ref<engine::Slider> distortionDisSlider_w;
    engine::Ref<engine::Slider> distortionDisSlider_h;
    engine::Ref<engine::Slider> fovSlider;
    float separationSliderOpenValue{0};
    float offsetSliderOpenValue{0};
    float screenDisSliderOpenValue{0};
    float distortionDisSlider_wOpenValue{0};
    float distortionDisSlider_hOpenValue{0};
    float fovSliderOpenValue{0};

    void UpdateCardboardData();
    void CloseSetingPanel();
    void ResetValue();
    bool CheckValueChanged() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ViewSetingController>& b);

private:
    void InitGlassViewSeting();
    void TakeOpenValues();
    void AddListeners();
    void RemoveListeners();
    std::array<engine::Slider*, 6> Sliders() const;
    std::vector<std::pair<engine::Ref<engine::Slider>, int>> m_listeners;
    bool m_started{false};
};

// A slider's value as text, following it.
class TempValueText final : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    void Update() override;
    static void Describe(engine::TypeBuilder<TempValueText>& b);

private:
    bool m_shownOnce{false};
    float m_shown{0};
};

// The mark of the chosen glasses' own value on a slider's track (400 units wide, centred).
class SliderDecultPoint final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> defultPoint;
    engine::Ref<engine::Slider> slider;
    void MoveTo(float value);
    static void Describe(engine::TypeBuilder<SliderDecultPoint>& b);
};

} // namespace vr
