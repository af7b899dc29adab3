/*
 * Plays a live stream for a viewer, or previews the anchor's own, and brings it back when it
 * breaks. Start subscribes to the player's events and, for the audience, opens the facade's room;
 * PlayLive and BroadcastLivePlay choose the address and picture type and end in Open. The player's
 * events then lead to delayed state checks and reopenings. Those timers carry the m_open serial of
 * their stream, so Open, LivePause and OnDestroy end them by moving it on. Update meanwhile
 * corrects playback that lags behind.
 */
#include "live/room/LiveMediaController.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/MeshDisplay.h"
#include "engine/tween/Tweens.h"
#include "live/anchor/BroadcastLiveFacade.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveFacade.h"
#include "live/room/LiveRecommendWorkManager.h"
#include "player/core/MediaLoadingController.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(LiveMediaController)

using engine::video::PlayerEvent;
using engine::video::StereoEye;

namespace {
engine::Ref<LiveMediaController> g_instance;
constexpr const char* kTag = "[LivePlayer]: ";

void Say(const std::string& text) {
    engine::Log::Info(kTag + text);
}

// The address without its query, where a stream key may travel.
std::string ForLog(const std::string& address) {
    // With no '?' find gives npos and substr keeps the whole address; "a/b?k=1" is logged as
    // "a/b".
    return address.substr(0, address.find('?'));
}

void SetDisplayOn(engine::video::VideoDisplay* display, bool on) {
    if (!display)
        return;
    if (on)
        display->sceneObject()->SetActive(true);
    display->SetEnabled(on);
    if (auto* renderer = display->meshDisplay())
        renderer->SetEnabled(on);
    if (!on)
        display->sceneObject()->SetActive(false);
}
} // namespace

// The result refers into urls, or to the static empty string for a value outside the cases, so
// urls must outlive its use; PlayLive copies it at once.
const std::string& LiveAddressForLevel(const LiveRecommendResolution& urls, ResolutionRatioEnum level) {
    static const std::string none;
    switch (level) {
    case ResolutionRatioEnum::AUTO:
        return urls.auto_;
    case ResolutionRatioEnum::STANDARD:
        return urls.resHD;
    case ResolutionRatioEnum::HEIGH:
        return urls.resFHD;
    case ResolutionRatioEnum::SUPER:
        return urls.res2K;
    case ResolutionRatioEnum::SUPER_HEIGHT:
        return urls.res4K;
    case ResolutionRatioEnum::SUPER_SUPER_HEIGHT:
        return urls.res8K;
    }
    return none;
}

void LiveMediaController::Describe(engine::TypeBuilder<LiveMediaController>& b) {
    b.Field("MediaPlayerObj", &LiveMediaController::MediaPlayerObj);
    b.Field("SphereLoading", &LiveMediaController::SphereLoading);
    b.Field("PlaneLoading", &LiveMediaController::PlaneLoading);
    b.Custom("liveMediaType", [](LiveMediaController& c, const nlohmann::json& j, engine::FieldContext&) {
        if (!j.is_number_integer() || (j.get<int>() != 1 && j.get<int>() != 2))
            return std::string("expected 1 (Broadcast) or 2 (audience)");
        c.liveMediaType = static_cast<LiveMediaType>(j.get<int>());
        return std::string();
    });
    b.Custom("ApplyToMeshObj", [](LiveMediaController& c, const nlohmann::json& j,
                                  engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.sphere, j, ctx);
    });
    b.Custom("DisplayUGUIObj", [](LiveMediaController& c, const nlohmann::json& j,
                                  engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.plane, j, ctx);
    });
}

LiveMediaController* LiveMediaController::Instance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<LiveMediaController>(true);
    return g_instance.get();
}

void LiveMediaController::Awake() {
    displays.TakeMaterials();
}

void LiveMediaController::Start() {
    // The subscription comes before PlayLive below so that the events of the first open are heard.
    // The handler holds a bare this, which is why OnDestroy removes it by the kept id.
    if (MediaPlayerObj)
        m_eventsId = MediaPlayerObj->events.Add(
            this, [this](engine::video::VideoPlayer&, PlayerEvent e, engine::video::PlayerError error) {
                OnPlayerEvent(e, error);
            });
    if (liveMediaType != LiveMediaType::audience)
        return;
    if (engine::Settings::GetInt("3DSwitch", 1) <= 0)
        Close3DEffect();
    else
        Open3DEffect();
    if (auto* facade = LiveFacade::GetInstance(); facade && facade->OpenLiveInfo)
        PlayLive(facade->OpenLiveInfo, true);
}

void LiveMediaController::OnDestroy() {
    ++m_open;
    if (MediaPlayerObj)
        MediaPlayerObj->events.Remove(m_eventsId);
}

// The stored level falls back to AUTO and then to the room's playUrl: with SUPER_HEIGHT stored, an
// empty res4K gives auto_, and an empty auto_ gives playUrl. Replays and level changes pass
// enterRoom as false, which reopens the stream without joining the room again.
void LiveMediaController::PlayLive(const std::optional<LiveRecommendWorkInfo>& room, bool enterRoom) {
    if (!room)
        return;
    auto* facade = LiveFacade::GetInstance();
    ResolutionRatioEnum level = facade ? facade->GetCurrentResolution() : ResolutionRatioEnum::AUTO;
    std::string address;
    if (room->playUrls) {
        if (LiveAddressForLevel(*room->playUrls, level).empty())
            level = ResolutionRatioEnum::AUTO;
        address = LiveAddressForLevel(*room->playUrls, level);
    }
    if (address.empty())
        address = room->playUrl;
    m_restarts = 0;
    ShowLoading(true);
    SwitchVideoType(room->quality);
    Open(address);
    if (liveMediaType == LiveMediaType::audience && enterRoom)
        if (auto* ctrl = LiveCommunicationCtrl::Instance())
            ctrl->EnterRoom(room->liveId, 1, nullptr,
                            [](WebSocketProtocol::RoomState state, const std::string&) {
                                Say("room state " + std::string(WebSocketProtocol::RoomStateName(state)));
                                if (auto* f = LiveFacade::GetInstance())
                                    f->LiveStateChange(state);
                            });
}

void LiveMediaController::FirstLivePlay(const std::optional<LiveRecommendWorkInfo>& room) {
    if (room)
        PlayLive(room, true);
}

void LiveMediaController::Open(const std::string& address) {
    m_address = address;
    ++m_open; // the timers of the open before end here
    m_restartPending = false;
    needReConnect = false;
    // Counts as a seek, so Update leaves the new stream alone for its first MAX_DELAY_TIME, 10 s.
    lastSeekTime = engine::Time::realtimeSinceStartup();
    if (!MediaPlayerObj)
        return;
    Say("opening " + ForLog(address));
    MediaPlayerObj->Open(engine::video::PathKind::AbsolutePathOrUrl, address, true);
}

// GetNextLiveInfo has already moved the list's index when it returns a room, so this is a real
// step, not a look ahead. At the end the playing stream goes on.
std::optional<LiveRecommendWorkInfo> LiveMediaController::Next() {
    auto room = LiveRecommendWorkManager::Instance()->GetNextLiveInfo();
    if (!room) {
        ZAVCommonTipView::OpenTipViewWithText("live_no_more_tip", nullptr, true);
        return std::nullopt;
    }
    PlayLive(room, true);
    return room;
}

std::optional<LiveRecommendWorkInfo> LiveMediaController::Prev() {
    auto room = LiveRecommendWorkManager::Instance()->GetLastLiveInfo();
    if (!room) {
        ZAVCommonTipView::OpenTipViewWithText("live_no_more_tip", nullptr, true);
        return std::nullopt;
    }
    PlayLive(room, true);
    return room;
}

// Opens the stream from its address again rather than resuming it, since both branches lead to
// Open. The null start action keeps the one set earlier.
void LiveMediaController::RePlay() {
    if (liveMediaType == LiveMediaType::Broadcast) {
        BroadcastLivePlay(m_broadcastAddress, nullptr);
    } else if (auto* facade = LiveFacade::GetInstance()) {
        PlayLive(facade->CurrentLiveInfo, false);
    }
    if (MediaPlayerObj)
        MediaPlayerObj->Play();
}

// PlayLive asks the facade for the level, so the new level has to be stored before this is called.
void LiveMediaController::ChangeResolutionUpdataPlay() {
    if (auto* facade = LiveFacade::GetInstance())
        PlayLive(facade->CurrentLiveInfo, false);
    if (MediaPlayerObj)
        MediaPlayerObj->Play();
}

// A null startAction leaves the earlier one in place. OnPlayerEvent runs it at each Started of a
// broadcast, so it runs again after a reopening and must bear that. The address is kept for
// RePlay.
void LiveMediaController::BroadcastLivePlay(const std::string& pullUrl, std::function<void()> startAction) {
    Say("preview of " + ForLog(pullUrl));
    if (startAction)
        OnBroadcastLiveMediaStartAction = std::move(startAction);
    m_broadcastAddress = pullUrl;
    SwitchVideoType(111);
    Open(pullUrl);
}

void LiveMediaController::LivePause() {
    ++m_open; // no restart or state check reopens a stopped stream
    needReConnect = false;
    if (MediaPlayerObj)
        MediaPlayerObj->Close();
}

void LiveMediaController::AdjustAudioVolume(float volume) {
    if (MediaPlayerObj)
        MediaPlayerObj->SetVolume(volume);
}

void LiveMediaController::SetAudioMuted(bool muted) {
    if (MediaPlayerObj)
        MediaPlayerObj->SetMuted(muted);
}

void LiveMediaController::Open3DEffect() {
    if (!displays.HasMainMaterials())
        return;
    displays.SetLeftEyes(StereoEye::Left);
    displays.SetRightEyes(StereoEye::Right);
}

void LiveMediaController::Close3DEffect() {
    if (displays.HasMainMaterials())
        displays.SetRightEyes(StereoEye::Left);
}

std::string LiveMediaController::GetCurrentBitRate() const {
    return "0KB/s"; // the speed meter is the Android plug-in's
}

bool LiveMediaController::IsPlaying() const {
    return MediaPlayerObj && MediaPlayerObj->hasPlaybackControl() && MediaPlayerObj->isPlaying();
}

// An unknown code returns before anything is touched, so the last picture type stays. A type
// without layoutText changes the rest but keeps the layout text of the one before.
void LiveMediaController::SwitchVideoType(std::int32_t code) {
    const VideoTypeInfo* type = FindVideoType(code);
    if (!type)
        return;
    _currentVideoType = code;
    _currentStereoType = type->stereoText;
    if (type->layoutText)
        _currentLayoutType = type->layoutText;
    SwitchDisplay(type->display);
    // applied at once, on the flat screen too, so that a room of another flat type never keeps the old
    // packing
    displays.Apply(*type);
}

// The loading objects follow their display, so the indicator of the hidden one is not seen.
// _currentMediaType, set at the end, tells ShowLoading which indicator to use.
void LiveMediaController::SwitchDisplay(MediaType type) {
    bool plane = type == MediaType::PLANE;
    SetDisplayOn(plane ? displays.sphere.get() : displays.plane.get(), false);
    SetDisplayOn(plane ? displays.plane.get() : displays.sphere.get(), true);
    if (SphereLoading)
        SphereLoading->sceneObject()->SetActive(!plane);
    if (PlaneLoading)
        PlaneLoading->sceneObject()->SetActive(plane);
    _currentMediaType = type;
}

void LiveMediaController::ShowLoading(bool show) {
    auto* indicator = _currentMediaType == MediaType::PLANE ? PlaneLoading.get() : SphereLoading.get();
    // Hiding clears both indicators, because the picture type may have changed since one was
    // shown.
    if (!show) {
        if (SphereLoading)
            SphereLoading->SetIsShow(false);
        if (PlaneLoading)
            PlaneLoading->SetIsShow(false);
        return;
    }
    if (indicator)
        indicator->SetIsShow(true);
}

// Takes the end of the last buffered range as the live edge. With the edge at 125 s and the
// position at 112 s the lag of 13 s exceeds 10, so it seeks to 124.5 s. lastSeekTime keeps more
// than 10 s between two seeks.
void LiveMediaController::Update() {
    if (!MediaPlayerObj || !IsPlaying())
        return;
    double now = engine::Time::realtimeSinceStartup();
    if (now - lastSeekTime <= MAX_DELAY_TIME)
        return;
    auto ranges = MediaPlayerObj->bufferedRanges();
    if (ranges.empty())
        return;
    double edge = ranges.back().end();
    double current = MediaPlayerObj->position();
    if (edge - current > MAX_DELAY_TIME) {
        engine::Log::Info("[Auto Seek] " + std::to_string(current) + " in " +
                          std::to_string(ranges.back().start) + ".." + std::to_string(edge));
        MediaPlayerObj->Seek(edge - RESET_SEEK_TIME_OFFSET);
        lastSeekTime = now;
    }
}

void LiveMediaController::OnApplicationPause(bool paused) {
    // an ended live is not opened again by coming back to the app
    if (!paused && !LiveOver())
        RePlay();
}

// Asked before the stream is reopened by a timer or by coming back to the app. Without a facade
// the live counts as still running.
bool LiveMediaController::LiveOver() const {
    if (liveMediaType == LiveMediaType::Broadcast) {
        auto* broadcast = BroadcastLiveFacade::GetInstence();
        return broadcast && broadcast->broadcastState == BroadcastStates::LiveEnded;
    }
    auto* facade = LiveFacade::GetInstance();
    return facade && facade->liveWaitType == WaitType::end;
}

// Each check books the next, so the player is looked at 2, 10, 18 s after Started and set going if
// it has control but is not playing. The chain ends when m_open moves on or the player is gone.
void LiveMediaController::StateCheck(unsigned open) {
    if (open != m_open || !MediaPlayerObj)
        return;
    if (MediaPlayerObj->hasPlaybackControl() && !MediaPlayerObj->isPlaying()) {
        Say("not playing; play");
        MediaPlayerObj->Play();
    }
    engine::Ref<LiveMediaController> self(this);
    engine::Tweens::DelayedCall(
        kStateCheckInterval,
        [self, open] {
            if (self)
                self->StateCheck(open);
        },
        this);
}

// Books one reopening at a time: an error and a stall from the same break find m_restartPending
// set and return. The wait is 2 to the power of m_restarts, capped at 8, so counts 0 to 5 give 1,
// 2, 4, 8, 8, 8 s. Open clears the flag.
void LiveMediaController::ScheduleRestart(const char* why) {
    if (LiveOver() || m_restartPending)
        return;
    if (m_restarts >= kMaxRestarts) {
        // The count goes from 6 to 7 here so that the warning is logged once; later breaks find 7
        // and return silently until a first frame or PlayLive sets it to 0.
        if (m_restarts == kMaxRestarts) {
            ++m_restarts;
            engine::Log::Warning(std::string(kTag) + "the stream did not come back after " +
                                 std::to_string(kMaxRestarts) + " reopenings; given up");
        }
        return;
    }
    double spacing = std::min(kMaxRestartSpacing, std::pow(2.0, m_restarts));
    Say(std::string(why) + "; reopening in " + std::to_string(int(spacing)) + " s");
    m_restartPending = true;
    unsigned open = m_open;
    engine::Ref<LiveMediaController> self(this);
    engine::Tweens::DelayedCall(
        spacing,
        [self, open] {
            if (!self || open != self->m_open || self->LiveOver())
                return;
            // For the audience RePlay goes through PlayLive, which zeroes m_restarts. Without
            // saving and restoring the count, the limit would not be reached and each wait would
            // be 1 s.
            int restarts = self->m_restarts + 1;
            self->RePlay();
            self->m_restarts = restarts;
        },
        this);
}

void LiveMediaController::OnPlayerEvent(PlayerEvent e, engine::video::PlayerError error) {
    unsigned open = m_open;
    engine::Ref<LiveMediaController> self(this);
    switch (e) {
    case PlayerEvent::Started:
        // one chain of state checks per open
        engine::Tweens::DelayedCall(
            kFirstStateCheck,
            [self, open] {
                if (self)
                    self->StateCheck(open);
            },
            this);
        ShowLoading(false);
        if (liveMediaType == LiveMediaType::Broadcast && OnBroadcastLiveMediaStartAction)
            OnBroadcastLiveMediaStartAction();
        break;
    case PlayerEvent::FirstFrameReady:
        // The first frame, not Started, proves the stream is back: a source that starts and breaks
        // before a frame still uses up its reopenings.
        m_restarts = 0;
        ShowLoading(false);
        break;
    case PlayerEvent::Error:
        Say("error " + std::to_string(int(error)) + ": " +
            (MediaPlayerObj ? MediaPlayerObj->lastErrorMessage() : ""));
        ScheduleRestart("the stream broke");
        break;
    case PlayerEvent::Stalled: {
        Say("stalled");
        needReConnect = true;
        ShowLoading(true);
        // Each stall has its own serial, so an earlier timer cannot cut a later stall short: with
        // stalls at 0 s and 6 s and a recovery between, the first timer does nothing at 8 s and
        // the second acts at 14 s.
        unsigned stall = ++m_stall;
        engine::Tweens::DelayedCall(
            kReconnectCheck,
            [self, open, stall] {
                if (self && open == self->m_open && stall == self->m_stall && self->needReConnect)
                    self->ScheduleRestart("stalled for 8 s");
            },
            this);
        if (MediaPlayerObj)
            MediaPlayerObj->Play();
        break;
    }
    case PlayerEvent::Unstalled:
        Say("unstalled");
        needReConnect = false;
        ShowLoading(false);
        if (MediaPlayerObj)
            MediaPlayerObj->Play();
        break;
    // An infinite duration marks the live stream; one with a finite length simply ends here,
    // without a reopening.
    case PlayerEvent::FinishedPlaying:
        Say("the stream ended");
        // a live stream has no end of its own: the camera stopped, or the media server went away
        if (MediaPlayerObj && std::isinf(MediaPlayerObj->duration()))
            ScheduleRestart("the stream ended");
        break;
    default:
        break;
    }
}

} // namespace vr
