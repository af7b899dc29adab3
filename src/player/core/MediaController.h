// The main video player's controller: the one component of the main scene that plays the feed. It opens
// what the play queue makes current, lays it out on the sphere or the flat display its video type asks
// for, turns the player's events into the app's events and callbacks, and does the per-frame work
// (buffering done, end of video, the timeline notification, the finished report, the loading indicator).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "engine/video/MediaCache.h"
#include "engine/video/VideoDisplay.h"
#include "engine/video/VideoPlayer.h"
#include "player/core/MediaItem.h"
#include "player/core/PlayerDisplays.h"
#include "player/core/VideoType.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class MediaItemListManager;
class MediaLoadingController;
class ZAVCommonTimer;

class MediaController final : public engine::Component {
public:
    using VideoType = vr::VideoType;
    using MediaType = vr::MediaType;
    using TimelineRangeDelegate = engine::Event<const TimeRange&>;
    using MediaStartedDelegate = engine::Event<>;
    using MediaFirstFrameDelegate = engine::Event<>;
    using MediaCurrentIndex = engine::Event<int>;
    using MediaIsLoading = engine::Event<bool>;

    // The controller of the current scene, found on first use and kept; null where the scene has none.
    static MediaController* Instance();

    const std::vector<std::shared_ptr<MediaItem>>& CurrentMediaItems() const;

    // With isFixPlayStatus the user's choice to play (or pause) is remembered, so forms that come and go
    // never resume a video the user paused.
    void Play(bool isFixPlayStatus = false);
    void Pause(bool isFixPlayStatus = false);
    void SeekRelative(double seconds, bool isPlay);
    void SeekToPosition(double seconds, bool aotuplay) { SeekRelative(seconds, aotuplay); }
    bool IsPlaying() const;
    // No frame of the newly opened video has been drawn yet.
    bool IsJumpVideo() const;
    TimeRange GetTimelineRange() const;
    // The media has no length of a file (a live stream): nothing to seek in, no end to reach.
    bool IsLiveTimeline() const;
    double GetCurrentTime() const;
    void AdjustAudioVolume(float volume);
    MediaType GetCurrentMediaType() const { return _currentMediaType; }

    void Next();
    void Prev();
    void JumpVideoWithItemIndex(int index);
    void JumpVideoWithItem(const std::shared_ptr<MediaItem>& item);
    void AddMediaItem(const std::shared_ptr<MediaItem>& item, bool report = false);
    void AddMediaItems(const std::vector<std::shared_ptr<MediaItem>>& items);
    void RemoveAllMediaItems();
    void RemoveMediaItem(const std::shared_ptr<MediaItem>& item);
    void RemoveMediaItemWithIndex(int index);
    // The queue's way in: it has made the item current and chosen its address.
    void OpenMedia(const MediaPath& path, bool report = false, bool isLive = false);
    void RePlay();
    // The finished report of the video being left; at most once per opened video.
    void WorkReport();
    // Unix seconds of a local date and time (the fraction dropped).
    static std::int64_t DateTimeToTimeStamp(const engine::LocalDate& local);

    // Display layouts and stereo 3D.
    void SwitchVideoType(std::int32_t code);
    void SwitchVideoTypeWithMediaItem(const MediaItem& item) { SwitchVideoType(item.ItemVideoType); }
    void Open3DEffect();
    void Close3DEffect();

    // Loading indicator and network speed.
    void ShowLoadingController();
    void HideLoadingController();
    std::string GetCurrentBitRate() const;

    // Stream cache: the current feed video fetched whole, the next few in part, for a quick start.
    struct CacheNode {
        std::string Key;
        std::shared_ptr<MediaItem> VideoData;
    };
    static constexpr std::int64_t kCacheCapacity = 5368709120; // 5 GiB
    static constexpr int kCacheAhead = 5;
    static constexpr int kMaxRequiredBitRate = 2048;
    // The longest side a photo's still picture is read at.
    static constexpr int kStillSize = 2000;
    void InitCache(std::int64_t capacity);
    void AddVideoCache(const std::string& url, const std::shared_ptr<MediaItem>& item);
    // By value: callers pass keys of the nodes it removes.
    void RemoveNode(std::string key);
    void SaveMediaPathsToFile();
    // Empties the index, the media cache and its folder, sparing the streams in use and the one the
    // cached-works list offers at the next start.
    void CleanMediaPathsWithFile();
    // Empties them all, in use or offered alike.
    void ClearAllMediaCacheResource();
    // Most recently added first; none while the index is empty.
    std::optional<std::vector<CacheNode>> GetAllWorkItemsCache() const;
    std::int64_t GetAllMediaSize() const;
    void StartCacheMedia();
    void StopCacheMedia();
    bool IsSupportCaching() const;
    engine::video::CacheStatus GetCachedMediaStatus(const std::string& url, float* progress) const;
    void AddMediaCacheWithUrl(const std::string& url);
    void PauseDownLoadOfMediaToCache(const std::string& url);
    void ResumeDownloadOfMediaToCache(const std::string& url);
    void CancelDownloadOfMediaToCache(const std::string& url);
    void RemoveMediaFromCache(const std::string& url);
    bool IsCacheIndexMade() const { return !_isFirstInitCache; }

    engine::Ref<MediaLoadingController> SphereLoading;
    engine::Ref<MediaLoadingController> PlaneLoading;
    engine::Ref<engine::video::VideoPlayer> mediaPlayer;
    PlayerDisplays displays;

    TimelineRangeDelegate TimelineRangeHandler;
    MediaStartedDelegate MediaStartedHandler;
    MediaFirstFrameDelegate MediaFirstFrameHandler;
    MediaCurrentIndex mediaCurrentIndexHandler;
    MediaIsLoading mediaIsLoadingHandler;

    // Layout state: what the materials must show.
    std::int32_t currentVideoType() const { return _currentVideoType; }
    const std::string& currentStereoType() const { return _currentStereoType; }
    const std::string& currentLayoutType() const { return _currentLayoutType; }
    bool isHave3D() const { return _isHave3D; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<MediaController>& b);

private:
    // Pauses, posts the event, and opens what the queue's step gives, after the report of the video left.
    void Move(const char* event, std::shared_ptr<MediaItem> (MediaItemListManager::*step)());
    void OnPlayerEvent(engine::video::PlayerEvent event, engine::video::PlayerError error);
    void OnFirstFrame();
    void OnError();
    // Within a second of the end: finished, then a replay; both once per pass through the video.
    void CheckEnd();
    void LiveStatusCheck();
    void PhotoCheck();
    // A photo's picture as the default texture of both displays and of their right eyes.
    void ShowStill(const std::shared_ptr<engine::Texture2D>& picture);
    void SwitchDisplay(MediaType type);
    void FixMaterialType();
    void MakeLoadingTimer();
    void UpdateLoading();
    void OnStalled();
    void OnFirstFrameCache();
    void StartStreamCache();
    void CleanMediaCache(bool spareInUse);
    void CachingWalk();
    void CacheMediaWithIndex(int m, int current, int step);

    MediaType _currentMediaType{MediaType::SPHERE};
    std::int32_t _currentVideoType{120};
    std::string _currentStereoType{engine::video::kStereoMono};
    std::string _currentLayoutType{engine::video::kLayoutNone};
    bool _isStartFixMaterialType{false};
    bool _isSendLoadVideoEvent{false};
    std::int64_t _startTime{0};
    std::int64_t _endTime{0};
    bool isWorkPort{false};
    bool _isLoadingTimer{false};
    engine::Ref<ZAVCommonTimer> loadingTimer;
    engine::Ref<ZAVCommonTimer> LiveStatusTimer;
    int _onLineReport{10};
    std::string _currentWorkId;
    bool _isHave3D{false};
    // The end of the video was handled in this pass; cleared once the position leaves the last second.
    bool m_endHandled{false};

    std::int64_t _capacity{kCacheCapacity};
    // The index in order of addition, most recent first, and by address.
    std::list<CacheNode> _order;
    std::map<std::string, std::list<CacheNode>::iterator> _cache;
    engine::Ref<ZAVCommonTimer> _mediaCacheTimer;
    bool _isFirstInitCache{true};
};

} // namespace vr
