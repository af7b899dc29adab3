/*
 * Couples a seek slider with the player in both directions. Timeline reports move the slider and
 * write the time text while SliderStatus is off; value changes seek the player while it is on, so
 * the two sides don't fight over one position. Each media start or first frame decides again
 * whether the slider can be used, and live playback shuts both directions. Apart from that, every
 * frame turns the buffered ranges into fractions for the segments view.
 */
#include "player/menus/ZAVMainSliderPanelController.h"

#include "engine/video/VideoPlayer.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"

#include <cmath>
#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(ZAVMainSliderPanelController)

namespace {
// The queue's item is asked first; if it isn't marked live, the player's own timeline decides, and
// only once it has media.
bool LivePlays() {
    auto* q = MediaItemListManager::Instance();
    if (q && q->CurrentItem() && q->CurrentItem()->isLive)
        return true;
    MediaController* player = MediaController::Instance();
    return player && player->mediaPlayer && player->mediaPlayer->hasMedia() && player->IsLiveTimeline();
}
} // namespace

// NaN, infinite and negative input count as 0, and fractions of a second are dropped. For example
// 3725 gives 1 hour, 125 / 60 = 2 minutes and 5 seconds, so "1:02:05"; 3599.9 still gives "59:59".
std::string ZAVMainSliderPanelController::TimeString(double seconds) {
    float s = static_cast<float>(seconds);
    if (!std::isfinite(s) || s < 0)
        s = 0;
    int hours = static_cast<int>(std::floor(s / 3600.0f));
    int minutes = static_cast<int>(std::floor(std::fmod(s, 3600.0f) / 60.0f));
    int secs = static_cast<int>(std::floor(std::fmod(s, 60.0f)));
    if (hours < 1)
        return fmt::format("{:02}:{:02}", minutes, secs);
    return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
}

// Runs from both Awake and Start. The flag is set only after the handlers are added, so a call
// without a player leaves the next one free to try, and a second success can't add them twice.
void ZAVMainSliderPanelController::SubscribePlayer() {
    MediaController* player = MediaController::Instance();
    if (!player || m_subscribed)
        return;
    player->MediaStartedHandler.Add(this, [this] { MediaStartedHandlerSlider(); });
    player->MediaFirstFrameHandler.Add(this, [this] { MediaStartedHandlerSlider(); });
    player->TimelineRangeHandler.Add(this, [this](const TimeRange& r) {
        TimelineRangeHandlerSlider(r.startTime, r.duration, r.currentTime);
    });
    m_subscribed = true;
}

void ZAVMainSliderPanelController::Awake() {
    SubscribePlayer();
    if (auto* slider = MainSlider.get()) {
        slider->SliderEnter = [this](const engine::PointerEvent&) { PointerEnterSlider(); };
        slider->SliderExit = [this](const engine::PointerEvent&) { PointerExitSlider(); };
        slider->onValueChanged.Add(this, [this](float v) { OnSliderValueChanged(v); });
    }
    if (SliderEnterIcon)
        SliderEnterIcon->SetActive(false);
}

void ZAVMainSliderPanelController::Start() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    // A panel made before the player's scene was there subscribes once it is.
    SubscribePlayer();
    // Called by hand because media that started before this panel subscribed sends it no further
    // start event.
    MediaStartedHandlerSlider();
}

void ZAVMainSliderPanelController::MediaStartedHandlerSlider() {
    MediaController* player = MediaController::Instance();
    _videoDurationInSeconds = player ? player->GetTimelineRange().duration : 0;
    _isUpdateSliderTime = true;
    FollowLive();
}

void ZAVMainSliderPanelController::FollowLive() {
    auto* slider = MainSlider.get();
    if (!slider)
        return;
    bool live = LivePlays();
    // Set on every media start, so a recording that follows a live stream gets its slider back.
    slider->SetInteractable(!live);
    if (live) {
        // Without notify, so that a move made by the code isn't taken for the user's and sent to
        // OnSliderValueChanged.
        slider->SetValueWithoutNotify(0);
        if (PlayerTimeText)
            PlayerTimeText->SetText("--:-- / --:--");
    }
}

void ZAVMainSliderPanelController::TimelineRangeHandlerSlider(double start, double duration, double current) {
    auto* slider = MainSlider.get();
    // While the slider is held the whole report is dropped, time text included; for live playback
    // the placeholder from FollowLive stays.
    if (!slider || slider->SliderStatus || LivePlays())
        return;
    if (PlayerTimeText)
        PlayerTimeText->SetText(fmt::format("{} / {}", TimeString(current - start), TimeString(duration)));
    if (duration > 0)
        slider->SetValueWithoutNotify(static_cast<float>(current / duration));
}

// Seeks only while SliderStatus is on and the player can be controlled; other value changes are
// ignored.
void ZAVMainSliderPanelController::OnSliderValueChanged(float value) {
    auto* slider = MainSlider.get();
    MediaController* player = MediaController::Instance();
    if (!slider || !slider->SliderStatus || !player || !player->mediaPlayer ||
        !player->mediaPlayer->hasPlaybackControl())
        return;
    // Live streams are refused quietly: there is no length to place the value in.
    if (LivePlays())
        return;
    TimeRange r = player->GetTimelineRange();
    // Written as a negation so that a NaN duration is refused along with zero and negative ones.
    if (!(r.duration > 0))
        return;
    if (player->IsPlaying())
        player->Pause(true);
    double v = std::clamp(static_cast<double>(value), 0.0, 1.0);
    // Value 0.25 on a range that starts at 0 and lasts 200 seconds seeks to 50.
    player->SeekRelative(r.startTime + r.duration * v, true);
}

void ZAVMainSliderPanelController::PointerEnterSlider() {
    if (SliderEnterIcon)
        SliderEnterIcon->SetActive(true);
}

void ZAVMainSliderPanelController::PointerExitSlider() {
    if (SliderEnterIcon)
        SliderEnterIcon->SetActive(false);
}

void ZAVMainSliderPanelController::Update() {
    if (auto* slider = MainSlider.get(); slider && slider->SliderStatus)
        _isUpdateSliderTime = false;
    auto* view = _segmentsBuffered.get();
    MediaController* player = MediaController::Instance();
    if (!view || !player || !player->mediaPlayer || !player->mediaPlayer->hasPlaybackControl())
        return;
    TimeRange r = player->GetTimelineRange();
    auto ranges = player->mediaPlayer->bufferedRanges();
    // A flat list of from and to pairs, so two entries per range. It stays empty without a
    // duration or ranges, and the view then gets the empty list.
    std::vector<float> fractions;
    if (r.duration > 0 && !ranges.empty()) {
        for (const auto& b : ranges) {
            // With a start of 0 and a duration of 200, a range from 50 to 120 becomes 0.25 and
            // 0.6. A start before the timeline is raised to 0 and an end past it is cut to 1.
            double from = (b.start - r.startTime) / r.duration;
            double to = (b.end() - r.startTime) / r.duration;
            fractions.push_back(static_cast<float>(from > 0 ? from : 0));
            fractions.push_back(static_cast<float>(to > 1 ? 1 : to));
        }
    }
    view->SetSegments(fractions);
}

} // namespace vr
