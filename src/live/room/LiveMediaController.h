// The live scenes' player controller: plays a room's stream at the stored resolution on the sphere or the
// flat screen, joins the room, steps through the live list, keeps the picture near the live edge, restarts a
// stalled or broken stream a bounded number of times, and follows the room's pause and end.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/video/VideoPlayer.h"
#include "net/records/ResolutionPlayUrls.h"
#include "net/records/UserRecords.h"
#include "player/core/PlayerDisplays.h"
#include "player/core/VideoType.h"

#include <functional>
#include <optional>
#include <string>

namespace vr {

class MediaLoadingController;

enum class LiveMediaType { Broadcast = 1, audience = 2 };

// The room's address for a level ("auto", "resHD", ... "res8K"); empty where it has none.
const std::string& LiveAddressForLevel(const LiveRecommendResolution& urls, ResolutionRatioEnum level);

class LiveMediaController final : public engine::Component {
public:
    static constexpr double MAX_DELAY_TIME = 10.0;
    static constexpr double RESET_SEEK_TIME_OFFSET = 0.5;
    // State checks after a start: the first after 2 s, then every 8 s; a stall reopens after 8 s.
    static constexpr double kFirstStateCheck = 2;
    static constexpr double kStateCheckInterval = 8;
    static constexpr double kReconnectCheck = 8;
    // A broken stream is reopened after 1, 2, 4, 8, 8 ... s, at most this many times in a row; a first
    // frame starts the count again.
    static constexpr int kMaxRestarts = 6;
    static constexpr double kMaxRestartSpacing = 8;

    // The live scene's controller, found on first use and again once the cached one is gone.
    static LiveMediaController* Instance();

    void PlayLive(const std::optional<LiveRecommendWorkInfo>& room, bool enterRoom);
    std::optional<LiveRecommendWorkInfo> Next();
    std::optional<LiveRecommendWorkInfo> Prev();
    void RePlay();
    void ChangeResolutionUpdataPlay();
    void BroadcastLivePlay(const std::string& pullUrl, std::function<void()> startAction);
    void LivePause();
    void AdjustAudioVolume(float volume);
    void SetAudioMuted(bool muted);
    // Each eye its own half of the picture, or both eyes the left half; nothing while either left-eye
    // material is missing.
    void Open3DEffect();
    void Close3DEffect();
    std::string GetCurrentBitRate() const;
    bool IsPlaying() const;
    MediaType GetCurrentMediaType() const { return _currentMediaType; }
    void SwitchVideoType(std::int32_t code);
    void FirstLivePlay(const std::optional<LiveRecommendWorkInfo>& room);

    // The address PlayLive opened last, and how many reopenings the current stream has had in a row.
    const std::string& currentAddress() const { return m_address; }
    int restarts() const { return m_restarts; }
    bool needReConnect{false};

    engine::Ref<engine::video::VideoPlayer> MediaPlayerObj;
    // The sphere (ApplyToMeshObj) and the flat screen (DisplayUGUIObj), each with its right eye.
    PlayerDisplays displays;
    engine::Ref<MediaLoadingController> SphereLoading;
    engine::Ref<MediaLoadingController> PlaneLoading;
    LiveMediaType liveMediaType{LiveMediaType::audience};
    std::function<void()> OnBroadcastLiveMediaStartAction;
    double lastSeekTime{0};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void Describe(engine::TypeBuilder<LiveMediaController>& b);

private:
    void Open(const std::string& address);
    void SwitchDisplay(MediaType type);
    void ShowLoading(bool show);
    void OnPlayerEvent(engine::video::PlayerEvent event, engine::video::PlayerError error);
    void StateCheck(unsigned open);
    void ScheduleRestart(const char* why);
    bool LiveOver() const;

    MediaType _currentMediaType{MediaType::PLANE};
    std::int32_t _currentVideoType{111};
    std::string _currentStereoType{"MONOSCOPIC"};
    std::string _currentLayoutType{"LAYOUT_NONE"};
    std::string m_address;
    std::string m_broadcastAddress;
    // Each open's timers carry its serial; an open ends those of the one before.
    unsigned m_open{0};
    unsigned m_stall{0};
    int m_restarts{0};
    bool m_restartPending{false};
    int m_eventsId{0};
};

} // namespace vr
