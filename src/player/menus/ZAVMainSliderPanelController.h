// The playback menu's time panel: the seek slider over the playing video, its elapsed and total time,
// the buffered ranges and the icon that follows the pointer along the slider.
#pragma once

#include "engine/ui/Text.h"
#include "player/core/MediaItem.h"
#include "player/menus/SegmentsBufferedView.h"
#include "player/menus/ZAVMainCustomVideoSlider.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

class ZAVMainSliderPanelController final : public BaseUIForm {
public:
    engine::Ref<ZAVMainCustomVideoSlider> MainSlider;
    engine::Ref<engine::Text> PlayerTimeText;
    engine::Ref<engine::SceneObject> SliderEnterIcon;
    engine::Ref<SegmentsBufferedView> _segmentsBuffered;

    void MediaStartedHandlerSlider();
    void TimelineRangeHandlerSlider(double start, double duration, double current);
    void OnSliderValueChanged(float value);
    void PointerEnterSlider();
    void PointerExitSlider();
    void RefreshSlider() { MediaStartedHandlerSlider(); }

    // "mm:ss" under an hour, "h:mm:ss" from one hour on.
    static std::string TimeString(double seconds);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVMainSliderPanelController>& b) {
        b.Field("MainSlider", &ZAVMainSliderPanelController::MainSlider)
            .Field("PlayerTimeText", &ZAVMainSliderPanelController::PlayerTimeText)
            .Field("SliderEnterIcon", &ZAVMainSliderPanelController::SliderEnterIcon)
            .Field("_segmentsBuffered", &ZAVMainSliderPanelController::_segmentsBuffered);
    }

private:
    void SubscribePlayer();
    // A live stream has no length to seek in: the slider shows nothing and takes no hold.
    void FollowLive();

    double _videoDurationInSeconds{0};
    bool _isUpdateSliderTime{false};
    bool m_subscribed{false};
};

} // namespace vr
