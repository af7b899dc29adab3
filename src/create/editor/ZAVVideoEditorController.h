// The editor screen's controller: the cut step's state, its back action, and the trim bar (the range
// in whole seconds written into the work, the range playing in a loop, the row of thumbnails).
#pragma once

#include "create/editor/ThumbnailHelper.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"

#include <memory>

namespace vr {

class ZAVVideoEditorPlayer;
class ZAVVideoRangeSlider;
class ZAVVideoEditorMusicBar;
struct ParamsBean;

class ZAVVideoEditorController final : public engine::Component,
                                       public engine::BeginDragHandler,
                                       public engine::DragHandler,
                                       public engine::EndDragHandler {
public:
    static inline engine::Ref<ZAVVideoEditorController> instence;

    int AddListenerOnBackAction(engine::Delegate<void()> listener) {
        return OnBackAction.Add(std::move(listener));
    }
    int AddListenerOnClickShowMode(engine::Delegate<void()> listener) {
        return OnClickShowModeAction.Add(std::move(listener));
    }
    void OnClickBack() { OnBackAction.Invoke(); }
    void OnClickShowMode() { OnClickShowModeAction.Invoke(); }

    // The trim bar: prepares it for the clip that plays (range, slider, thumbnails).
    void VideoPlayerOnReady();
    void ConfigVideoRangeSlider(bool unused = false);
    void UpdateParamsBeen();
    void OnSlideTo(float seconds) { VideoSeekTo(seconds); }
    void OnEndOperation(float cursor, float start, float end);
    void VideoSeekTo(float seconds);
    void OnChangePlayPosition(float seconds);
    void ThumbnailCallback(const std::vector<uint8_t>& data, int index);
    void ResetVideoRangeSlider();
    // The music bar names the work's song and the player takes its file; run at every showing.
    void MusicRefresh();
    void ChangeAngles(bool) {}
    void InitDefaultSong() {}
    void OnHide() {}
    void OnInOperation() {}
    // Drags across the form turn the picture while EnableChangeAngles is on; every drag's end writes the
    // trim range into the work.
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

    engine::Ref<ZAVVideoRangeSlider> VideoRangeSlider;
    engine::Ref<ZAVVideoEditorPlayer> VideoPlayer;
    engine::Ref<ZAVVideoEditorMusicBar> MusicBar;
    engine::Ref<engine::SceneObject> PauseImg;
    engine::Event<> OnBackAction;
    engine::Event<> OnClickShowModeAction;
    std::unique_ptr<ThumbnailHelper> Helper;
    std::int32_t StartTime{0};
    std::int32_t EndTime{0};
    std::int32_t VideoDuraction{0};
    static constexpr int Width = 134;
    static constexpr int Height = 134;
    vr::ParamsBean* ParamsBean{nullptr};
    engine::Vec2 LastPosition{};
    bool EnableChangeAngles{false};
    bool isCutVideo{true};

    void Awake() override;
    void OnEnable() override { MusicRefresh(); }
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVVideoEditorController>& b);

private:
    int m_timelineListener{0};
};

} // namespace vr
