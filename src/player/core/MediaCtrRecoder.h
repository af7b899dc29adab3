// A player component for a scene that plays one video on its own, always laid out as a left-right
// stereo 180-degree video. No queue, timers, reports or events of its own; its operations serve the
// controls of its scene.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/video/VideoPlayer.h"
#include "player/core/MediaItem.h"
#include "player/core/PlayerDisplays.h"
#include "player/core/VideoType.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

class MediaCtrRecoder final : public engine::Component {
public:
    using VideoType = vr::VideoType;

    const std::vector<std::shared_ptr<MediaItem>>& CurrentMediaItems() const;
    void Play(bool isFixPlayStatus = false);
    void Pause(bool isFixPlayStatus = false);
    bool IsPlaying() const;
    void SwitchVideoType(std::int32_t code);
    void setType() { SwitchVideoType(static_cast<std::int32_t>(VideoType::LEFT_RIGHT_180)); }
    void Open3DEffect();
    void Close3DEffect();
    MediaType GetCurrentMediaType() const { return _currentMediaType; }

    engine::Ref<engine::video::VideoPlayer> mediaPlayer;
    PlayerDisplays displays;

    // Kept for the scene's controls; this component never raises them.
    engine::Event<const TimeRange&> TimelineRangeHandler;
    engine::Event<> MediaStartedHandler;
    engine::Event<> MediaFirstFrameHandler;
    engine::Event<int> mediaCurrentIndexHandler;
    engine::Event<bool> mediaIsLoadingHandler;

    void Awake() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<MediaCtrRecoder>& b);

private:
    void SwitchDisplay(MediaType type);

    MediaType _currentMediaType{MediaType::SPHERE};
    std::int32_t _currentVideoType{120};
    bool _isSendLoadVideoEvent{false};
    std::string _currentStereoType{engine::video::kStereoMono};
    std::string _currentLayoutType{engine::video::kLayoutNone};
    bool _isStartFixMaterialType{false};
};

} // namespace vr
