/*
 * Holds the trimmed range of the edited clip and keeps the slider, the player and the shared work
 * in agreement with it. Awake wires the callbacks; VideoPlayerOnReady then reads the clip's
 * length, sets the range and asks for thumbnails. From there control runs both ways: slider
 * operations change the range and seek the player, while timeline reports move the slider's cursor
 * and send playback back to the start. StartTime and EndTime are the state these paths share, and
 * UpdateParamsBeen copies them into the work.
 */
#include "create/editor/ZAVVideoEditorController.h"

#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorMusicBar.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "create/editor/ZAVVideoRangeSlider.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/Button.h"
#include "player/core/MediaController.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(ZAVVideoEditorController)

namespace {
// Limits in seconds: a clip shorter than 3 is refused, and a range begins no longer than 120.
constexpr int kShortest = 3;
constexpr int kLongest = 120;
} // namespace

void ZAVVideoEditorController::Describe(engine::TypeBuilder<ZAVVideoEditorController>& b) {
    b.Field("VideoRangeSlider", &ZAVVideoEditorController::VideoRangeSlider)
        .Field("VideoPlayer", &ZAVVideoEditorController::VideoPlayer)
        .Field("MusicBar", &ZAVVideoEditorController::MusicBar)
        .Field("PauseImg", &ZAVVideoEditorController::PauseImg)
        .Field("EnableChangeAngles", &ZAVVideoEditorController::EnableChangeAngles);
}

// The bridge may have no player to give yet, so a missing VideoPlayer is accepted here and looked
// for again in VideoPlayerOnReady.
void ZAVVideoEditorController::Awake() {
    instence = this;
    if (!VideoPlayer)
        if (auto* bridge = ZAVVideoEditorBridge::instance.get())
            VideoPlayer = bridge->VideoPlayer;
    MediaController* player = MediaController::Instance();
    if (player) {
        VideoDuraction = static_cast<std::int32_t>(player->GetTimelineRange().duration);
        // The player also reports its timeline for videos outside the editor, so isEditorState is
        // checked before a report may move the slider or cause a seek.
        m_timelineListener = player->TimelineRangeHandler.Add(this, [this](const TimeRange& r) {
            auto* bridge = ZAVVideoEditorBridge::instance.get();
            if (bridge && bridge->isEditorState)
                OnChangePlayPosition(static_cast<float>(r.currentTime));
        });
    }
    if (auto* bar = MusicBar.get()) {
        // Clearing must reach both the player and the work. If the path stayed in the work, the
        // next MusicRefresh would load the song again. ParamsBean is null until UpdateParamsBeen
        // has run once.
        bar->AddListenerOnCleanMusic({this, [this] {
                                          if (VideoPlayer)
                                              VideoPlayer->RemoveBGM();
                                          if (ParamsBean) {
                                              ParamsBean->audioPath.clear();
                                              ParamsBean->songListItemInfo.reset();
                                          }
                                      }});
        EventTriggerListener::BindClick(bar->sceneObject()->FindDescendant("SelectBtn"), this, [this] {
            if (MusicBar)
                MusicBar->GoSelectMusic();
        });
        EventTriggerListener::BindClick(bar->sceneObject()->FindDescendant("CleanBtn"), this, [this] {
            if (MusicBar)
                MusicBar->CleanMusic();
        });
    }
    if (auto* pause = PauseImg.get())
        if (auto* button = pause->GetComponent<engine::Button>())
            button->onClick.Add(this, [this] {
                if (VideoPlayer)
                    VideoPlayer->Play();
            });
    // Seeking during an operation moves playback within the stored range; the range itself changes
    // when the operation ends.
    if (auto* slider = VideoRangeSlider.get()) {
        slider->AddListenerWithSeekTo([this](float p) { OnSlideTo(p); });
        slider->AddListenerWithOnInOperation([] {});
        slider->AddListenerWithOnEndOperation([this](float c, float s, float e) { OnEndOperation(c, s, e); });
    }
}

void ZAVVideoEditorController::OnBeginDrag(const engine::PointerEvent& e) {
    if (EnableChangeAngles)
        LastPosition = e.position;
}

void ZAVVideoEditorController::OnDrag(const engine::PointerEvent& e) {
    if (!EnableChangeAngles)
        return;
    if (VideoPlayer) {
        auto angles = VideoPlayer->transform().eulerAngles();
        // Fifteen units of horizontal movement turn the picture by one degree, so a move of 150
        // gives 10. LastPosition advances with each event, so each adds just its own step.
        angles.y += (e.position.x - LastPosition.x) / 15.0f;
        VideoPlayer->transform().SetEulerAngles(angles);
    }
    LastPosition = e.position;
}

// Saving at the end of the drag also stores the new angles, which UpdateParamsBeen reads from the
// player's transform.
void ZAVVideoEditorController::OnEndDrag(const engine::PointerEvent&) {
    UpdateParamsBeen();
}

void ZAVVideoEditorController::OnDisable() {
    // The pause picture belongs to this opening.
    if (PauseImg)
        PauseImg->SetActive(false);
}

void ZAVVideoEditorController::OnDestroy() {
    // The listener captures this object, so it must be removed before the object goes.
    if (MediaController* player = MediaController::Instance())
        player->TimelineRangeHandler.Remove(m_timelineListener);
    VideoPlayer.reset();
    Helper.reset();
    if (instence == this)
        instence.reset();
}

void ZAVVideoEditorController::VideoPlayerOnReady() {
    auto* bridge = ZAVVideoEditorBridge::instance.get();
    if (!VideoPlayer && bridge)
        VideoPlayer = bridge->VideoPlayer;
    // Read again because the clip may have been loaded after Awake. The fraction is cut off, so
    // 2.9 s counts as 2 and is refused below.
    if (MediaController* player = MediaController::Instance())
        VideoDuraction = static_cast<std::int32_t>(player->GetTimelineRange().duration);
    // A clip too short to trim (or whose length the player does not know) would make the track's scale
    // meaningless; it is refused here rather than configured.
    if (VideoDuraction < kShortest) {
        engine::Log::Warning("[Editor]: clip of " + std::to_string(VideoDuraction) + " s cannot be trimmed");
        Helper.reset();
        ZAVToastPanel::Show(LauguageMgr::GetInstance().ShowText("video_limit_1").value_or(""));
        return;
    }
    ConfigVideoRangeSlider();
    if (!VideoRangeSlider || !bridge)
        return;
    int n = VideoRangeSlider->ThumImagesNum();
    // The getter of an earlier opening goes now, with the frames it still had on their way.
    Helper = std::make_unique<ThumbnailHelper>(bridge->editorVedioPath, Width, Height);
    Helper->AddThumbnailCallback(
        {this, [this](const std::vector<uint8_t>& data, int index) { ThumbnailCallback(data, index); }});
    // The step is a fraction where needed: 65 s over 10 pictures gives 6.5 s. With no picture
    // slots nothing is requested, which also avoids a division by zero.
    if (n > 0)
        Helper->getThumbnails(0.0f, static_cast<float>(VideoDuraction) / n, n);
}

// Starts with the longest range allowed from the beginning: a 45 s clip gets 0 to 45, a 200 s clip
// 0 to 120. The work is updated even when there is no slider.
void ZAVVideoEditorController::ConfigVideoRangeSlider(bool) {
    StartTime = 0;
    EndTime = std::min(VideoDuraction, kLongest);
    UpdateParamsBeen();
    if (VideoRangeSlider)
        VideoRangeSlider->SetConfigInfo(
            {float(VideoDuraction), float(kShortest), float(kLongest), 0.0f, float(EndTime)});
}

// Both values are whole seconds, startMs included: a range from 5 to 20 stores a start of 5 and a
// duration of 15. This call also sets the ParamsBean pointer that the music code tests.
void ZAVVideoEditorController::UpdateParamsBeen() {
    ParamsBean = &EditController::GetInstance().ParamsBean();
    if (auto* bridge = ZAVVideoEditorBridge::instance.get())
        ParamsBean->videoPath = bridge->editorVedioPath;
    ParamsBean->startMs = StartTime;
    ParamsBean->duration = EndTime - StartTime;
    if (VideoPlayer)
        ParamsBean->eulerAngles = VideoPlayer->transform().eulerAngles();
}

void ZAVVideoEditorController::OnEndOperation(float cursor, float start, float end) {
    // Handle places are fractions of the track in single precision, so a handle on 120 s reads 119.99997;
    // the fraction is dropped after that error is taken off.
    auto whole = [](float seconds) { return static_cast<std::int32_t>(std::floor(seconds + 1e-3f)); };
    StartTime = whole(start);
    EndTime = whole(end);
    // The new range is stored before the seek, because VideoSeekTo clamps the cursor to it.
    UpdateParamsBeen();
    VideoSeekTo(cursor);
}

// Keeps the clip inside the range and the music counted from the range's start. With a range of 10
// to 40, a cursor at 25.8 seeks the clip to 25 and the music to 15; a cursor at 5 gives 10 and 0.
// std::clamp requires that StartTime is not above EndTime.
void ZAVVideoEditorController::VideoSeekTo(float seconds) {
    if (!VideoPlayer)
        return;
    float p = std::clamp(seconds, float(StartTime), float(EndTime));
    VideoPlayer->SeekTo(static_cast<int>(p));
    VideoPlayer->SeekBGMTo(static_cast<int>(p - StartTime));
}

// An empty range, as before the first configuration, is ignored; otherwise each report would count
// as past the end and seek again. Reaching EndTime restarts clip and music together, and a
// position before StartTime leaves the cursor where it is.
void ZAVVideoEditorController::OnChangePlayPosition(float t) {
    if (EndTime <= StartTime)
        return;
    if (t >= EndTime)
        VideoSeekTo(float(StartTime));
    else if (t >= StartTime && VideoRangeSlider && VideoDuraction > 0)
        VideoRangeSlider->SyncVideoPosition(t);
}

void ZAVVideoEditorController::ThumbnailCallback(const std::vector<uint8_t>& data, int index) {
    if (auto picture = ThumbnailHelper::Picture(data, Width, Height, index); picture && VideoRangeSlider)
        VideoRangeSlider->SetThumImage(picture, index);
}

// The prompt is shown first, so it stays if the work or the player is not there yet. An empty path
// is passed on as no music, and the song's name replaces the prompt when the work has one.
void ZAVVideoEditorController::MusicRefresh() {
    std::string choose = LauguageMgr::GetInstance().ShowText("Editor_Select_music").value_or("");
    if (MusicBar)
        MusicBar->UpdateMusicName(choose);
    if (!ParamsBean || !VideoPlayer)
        return;
    VideoPlayer->setAudioUrl(
        ParamsBean->audioPath.empty() ? std::nullopt : std::optional<std::string>(ParamsBean->audioPath));
    if (MusicBar)
        MusicBar->UpdateMusicName(ParamsBean->songListItemInfo ? ParamsBean->songListItemInfo->name : choose);
}

// Puts the default pictures back, so frames of an earlier clip do not show while new ones are
// loading.
void ZAVVideoEditorController::ResetVideoRangeSlider() {
    if (VideoRangeSlider)
        VideoRangeSlider->ReSetThumImageTodefult();
}

} // namespace vr
