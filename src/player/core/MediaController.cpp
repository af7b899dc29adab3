/*
 * Plays the queue's current item and turns what the player reports into handlers and events for
 * the rest of the app. OpenMedia opens a video, or closes the player and shows a still for a
 * photo; OnFirstFrame then records the work and resets the per-work state; Update watches the
 * buffering and the end in every frame. Flags such as isWorkPort, m_endHandled and
 * _isSendLoadVideoEvent keep a condition that holds for many frames from being reported in each of
 * them. WorkReport relies on OnFirstFrame having noted the work and its start time, and must run
 * before the next item is opened.
 */
#include "player/core/MediaController.h"

#include "create/CenterController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "net/api/ZAVCommonModel.h"
#include "player/core/MediaItemListManager.h"
#include "player/core/MediaLoadingController.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/StateManager.h"
#include "shell/state/ZAVStatusManager.h"
#include "shell/timer/ZAVCommonTimer.h"
#include "widgets/images/NetTexture.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVLoadVideoErrorView.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace vr {

ENGINE_COMPONENT(MediaController)

namespace {

engine::Ref<MediaController> g_instance;

// Endless, as 32-bit float counts go: a step of a few seconds never lowers it.
constexpr float kEndless = 2147483648.f;

// May be null, so the callers test it before use.
MediaItemListManager* Queue() {
    return MediaItemListManager::Instance();
}

MainVideoPlayListController& Lists() {
    return MainVideoPlayListController::GetInstance();
}

bool AlbumOrEditorPlays() {
    auto type = Lists().currentPlayType;
    return type == PlayingListType::ualbum || type == PlayingListType::editor;
}

// Adds up the lengths and leaves out the gaps: ranges 0-10 and 20-25 give 15, not 25.
double Covered(const engine::video::TimeRanges& ranges) {
    double total = 0;
    for (const auto& r : ranges)
        total += r.duration;
    return total;
}

// A negative, infinite or NaN duration fails the comparison, as does one of 2e10 or more. Such a
// timeline is treated as live.
bool IsFileDuration(double d) {
    return d >= 0 && d < 2e10;
}

} // namespace

void MediaController::Describe(engine::TypeBuilder<MediaController>& b) {
    b.Field("SphereLoading", &MediaController::SphereLoading);
    b.Field("PlaneLoading", &MediaController::PlaneLoading);
    b.Field("mediaPlayer", &MediaController::mediaPlayer);
    // The two displays sit inside the displays member, which a pointer to a member of
    // MediaController cannot reach, so they are read by hand.
    b.Custom("sphereDisplay", [](MediaController& c, const nlohmann::json& j, engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.sphere, j, ctx);
    });
    b.Custom("planeDisplay", [](MediaController& c, const nlohmann::json& j, engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.plane, j, ctx);
    });
}

MediaController* MediaController::Instance() {
    // Looked up on first use, so a caller need not wait for this component's Awake. The result is
    // null when the scene has no player.
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<MediaController>(true);
    return g_instance.get();
}

void MediaController::Awake() {
    displays.TakeMaterials();
    engine::Ref<MediaController> self(this);
    MakeLoadingTimer();
    // The timer is just made here. OpenMedia starts it for a live item and stops it on every
    // change of media.
    LiveStatusTimer = ZAVCommonTimer::GetTimer(engine::SceneObject::Create("LiveStatusTimer", sceneObject()),
                                               2.f, kEndless);
    LiveStatusTimer->TimerNextHandler = [self](float) {
        if (self)
            self->LiveStatusCheck();
    };
    if (mediaPlayer)
        mediaPlayer->events.Add(this, [this](engine::video::VideoPlayer&, engine::video::PlayerEvent e,
                                             engine::video::PlayerError error) { OnPlayerEvent(e, error); });
    // While a display shows its default texture, isJumpVideo is true and Update leaves out the end
    // check. The first texture of the video itself clears it.
    for (auto* display : {displays.sphere.get(), displays.plane.get()})
        if (display)
            display->textureApplied.Add(this, [](bool isDefault) {
                if (auto* q = Queue(); q && q->isJumpVideo != isDefault)
                    q->isJumpVideo = isDefault;
            });
}

void MediaController::Start() {
    StateManager::GetInstance()->ChangeState(States::None);
}

void MediaController::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

// A reference is returned, so the empty list has to be static to outlive the call.
const std::vector<std::shared_ptr<MediaItem>>& MediaController::CurrentMediaItems() const {
    static const std::vector<std::shared_ptr<MediaItem>> kNone;
    auto* q = Queue();
    return q ? q->Items() : kNone;
}

// isFixPlayStatus also records the state, 1 for playing here and 2 for paused in Pause. Callers
// that stop the player just for a moment pass false, so the recorded state stays as it was.
void MediaController::Play(bool isFixPlayStatus) {
    if (mediaPlayer)
        mediaPlayer->Play();
    if (isFixPlayStatus)
        ZAVStatusManager::Instance().MediaPlayStatus = 1;
    EventDispatcher::Instance().dispatchEvent(EventName::VESK_MEDIA_PLAY);
}

void MediaController::Pause(bool isFixPlayStatus) {
    if (mediaPlayer)
        mediaPlayer->Pause();
    if (isFixPlayStatus)
        ZAVStatusManager::Instance().MediaPlayStatus = 2;
    EventDispatcher::Instance().dispatchEvent(EventName::VESK_MEDIA_PAUSE);
}

void MediaController::SeekRelative(double seconds, bool isPlay) {
    // A live stream has no timeline to seek in; a file's seek stays within its own.
    auto* q = Queue();
    // Either sign is enough: a duration that is no file's, or an item marked as live.
    bool live = IsLiveTimeline() || (q && q->CurrentItem() && q->CurrentItem()->isLive);
    if (mediaPlayer && !live) {
        // Despite the method's name, seconds is a position on the timeline. On a range from 0 to
        // 120, 150 goes to 120 and -5 to 0. While no duration is known just the lower end is held,
        // and a value that is not finite does not seek.
        TimeRange r = GetTimelineRange();
        if (r.duration > 0 && std::isfinite(seconds))
            mediaPlayer->Seek(std::clamp(seconds, r.startTime, r.end()));
        else if (std::isfinite(seconds))
            mediaPlayer->Seek(std::max(0.0, seconds));
    }
    if (isPlay)
        Play(true);
    else
        Pause(true);
}

bool MediaController::IsPlaying() const {
    return mediaPlayer && mediaPlayer->hasPlaybackControl() && mediaPlayer->isPlaying();
}

bool MediaController::IsJumpVideo() const {
    auto* q = Queue();
    return q && q->isJumpVideo;
}

// The third value is the position, which is left at 0 here and filled in by CheckEnd for its
// listeners.
TimeRange MediaController::GetTimelineRange() const {
    if (!mediaPlayer || !mediaPlayer->hasMedia())
        return {};
    double d = mediaPlayer->duration();
    if (IsFileDuration(d))
        return {0, d, 0};
    auto seekable = mediaPlayer->seekableRanges();
    if (seekable.empty())
        return {};
    // A stream spans from the start of its first range to the end of its last: ranges 5-20 and
    // 30-60 give start 5 and duration 55.
    return {seekable.front().start, seekable.back().end() - seekable.front().start, 0};
}

double MediaController::GetCurrentTime() const {
    if (!mediaPlayer || !mediaPlayer->hasPlaybackControl())
        return 0;
    return std::max(0.0, mediaPlayer->position());
}

void MediaController::AdjustAudioVolume(float volume) {
    if (mediaPlayer)
        mediaPlayer->SetVolume(volume);
}

void MediaController::Next() {
    Move(EventName::VESK_MEDIA_NEXT, &MediaItemListManager::NextItem);
}

void MediaController::Prev() {
    Move(EventName::VESK_MEDIA_PRE, &MediaItemListManager::PrevItem);
}

void MediaController::Move(const char* event, std::shared_ptr<MediaItem> (MediaItemListManager::*step)()) {
    // Paused without recording it, as the user did not ask for a pause. When the queue has no item
    // to step to, nothing is opened and the player stays paused.
    Pause(false);
    EventDispatcher::Instance().dispatchEvent(event);
    auto* q = Queue();
    if (auto item = q ? (q->*step)() : nullptr) {
        // Before the next item is opened, as the report reads the timeline the player still holds
        // for the work being left.
        WorkReport();
        q->OpenMediaWithItem(item);
    }
}

void MediaController::JumpVideoWithItemIndex(int index) {
    Pause(false);
    auto* q = Queue();
    if (auto item = q ? q->JumpItem(index) : nullptr)
        q->OpenMediaWithItem(item);
}

void MediaController::JumpVideoWithItem(const std::shared_ptr<MediaItem>& item) {
    const auto& items = CurrentMediaItems();
    // Compares pointers, so an item with equal contents that is not the queue's own object is not
    // found.
    auto it = std::find(items.begin(), items.end(), item);
    if (!item || it == items.end()) {
        engine::Log::Info("MediaController: JumpVideoWithItem-Error");
        return;
    }
    JumpVideoWithItemIndex(static_cast<int>(it - items.begin()));
}

void MediaController::AddMediaItem(const std::shared_ptr<MediaItem>& item, bool) {
    if (auto* q = Queue())
        q->AddMediaItem(item);
}

void MediaController::AddMediaItems(const std::vector<std::shared_ptr<MediaItem>>& items) {
    if (auto* q = Queue())
        q->AddMediaItems(items);
}

void MediaController::RemoveAllMediaItems() {
    // The queue is emptied and the player closed as well, so nothing of the removed items plays
    // on.
    if (auto* q = Queue())
        q->RemoveAllMediaItems();
    if (mediaPlayer)
        mediaPlayer->Close();
}

void MediaController::RemoveMediaItem(const std::shared_ptr<MediaItem>& item) {
    if (auto* q = Queue())
        q->RemoveMediaItem(item);
}

void MediaController::RemoveMediaItemWithIndex(int index) {
    if (auto* q = Queue())
        q->RemoveMediaItemWithIndex(index);
}

void MediaController::OpenMedia(const MediaPath& path, bool, bool) {
    auto* q = Queue();
    if (LiveStatusTimer) {
        // Stopped for every medium and started again just for a live one, so a video does not
        // inherit the polling of the room before it.
        LiveStatusTimer->StopTimer();
        if (q && q->CurrentItem() && q->CurrentItem()->isLive)
            LiveStatusTimer->StartTimer();
    }
    m_endHandled = false;
    // An album photo is no video: the player lets go of what played and the still shows instead.
    bool photo = q && q->CurrentItem() && q->CurrentItem()->LocalAlbumMediaType == MediaItem::kPhoto;
    if (mediaPlayer && photo)
        mediaPlayer->Close();
    else if (mediaPlayer)
        mediaPlayer->Open(path, true);
    mediaCurrentIndexHandler.Invoke(q ? q->PlaylistIndex() : 0);
    PhotoCheck();
    // PlaylistIndex counts from 0: with 12 items the event goes out at index 11.
    if (q && static_cast<int>(q->Items().size()) == q->PlaylistIndex() + 1 &&
        Lists().currentPlayType == PlayingListType::recomend)
        EventDispatcher::Instance().dispatchEvent(EventName::VIDEO_SWITCH_LAST_ONE);
    if (q)
        q->IsLimitPlay();
}

void MediaController::PhotoCheck() {
    // Every eye's display, as a still shows on all of them: a photo left behind on one eye would show
    // through the next video's loading.
    ShowStill(engine::Resources::LoadTexture("AV_Default_black"));
    auto* q = Queue();
    if (!q || !q->CurrentItem() || q->CurrentItem()->LocalAlbumMediaType != MediaItem::kPhoto)
        return;
    // The handler holds this copy, which keeps the item alive until the picture arrives and lets
    // it be compared with the current one.
    std::shared_ptr<MediaItem> item = q->CurrentItem();
    SwitchVideoType(item->ItemVideoType);
    // Until the picture arrives the photo shows black; one for an item no longer current is dropped.
    auto show = [this, item](const std::shared_ptr<engine::Texture2D>& picture) {
        auto* queue = Queue();
        if (picture && queue && queue->CurrentItem() == item)
            ShowStill(picture);
    };
    const std::string& path = item->mediaPath.path;
    // A list of the album or editor kind has its pictures loaded through CenterController; the
    // others take the path as an address on the net.
    if (!Lists().IsEditTypeOrAlbumType())
        NetTexture::GetTexture2D(
            path,
            {this, [show](const std::string&, const std::shared_ptr<engine::Texture2D>& t) { show(t); }});
    else if (auto* centre = CenterController::Instance())
        centre->LoadImageWithUrl(path, MediaItem::kPhoto, {this, show}, kStillSize, "media_display");
}

void MediaController::ShowStill(const std::shared_ptr<engine::Texture2D>& picture) {
    for (auto* display : {displays.sphere.get(), displays.plane.get()}) {
        if (!display)
            continue;
        for (auto* d : display->sceneObject()->GetComponentsInChildren<engine::video::VideoDisplay>(true))
            d->SetDefaultTexture(picture);
    }
}

std::int64_t MediaController::DateTimeToTimeStamp(const engine::LocalDate& local) {
    // Reads the fields as if they were UTC. The C library counts years from 1900 and months from
    // 0, hence the two subtractions.
    auto asUtc = [](const engine::LocalDate& d) {
        std::tm tm{};
        tm.tm_year = d.year - 1900;
        tm.tm_mon = d.month - 1;
        tm.tm_mday = d.day;
        tm.tm_hour = d.hour;
        tm.tm_min = d.minute;
        tm.tm_sec = d.second;
        return static_cast<std::int64_t>(timegm(&tm));
    };
    // The zone's offset is what the clock's own local time says it is now.
    std::int64_t now = engine::Time::UtcSeconds();
    // Local time read as UTC is ahead of real UTC by the offset. In a zone eight hours ahead this
    // is 28800, so 08:00 on 1 January 1970 there gives 28800 - 28800 = 0.
    std::int64_t offset = asUtc(engine::Time::ToLocal(now * 1000)) - now;
    return asUtc(local) - offset;
}

void MediaController::RePlay() {
    if (mediaPlayer) {
        mediaPlayer->Seek(0);
        mediaPlayer->Play();
    }
    ZAVStatusManager::Instance().MediaPlayStatus = 1;
    Lists().RportWork();
}

void MediaController::WorkReport() {
    auto type = Lists().currentPlayType;
    // isWorkPort means that this showing has been dealt with; OnFirstFrame clears it. Albums, the
    // editor and the other list types send no report.
    if (isWorkPort || (type != PlayingListType::recomend && type != PlayingListType::userwork))
        return;
    _endTime = engine::Time::UtcSeconds();
    auto entry = Lists().GetCurrentPlayVidroItemInfo();
    std::string workId = entry ? entry->workId : std::string();
    int resourceType = entry && entry->workMediaItem && entry->workMediaItem->isLive ? 1 : 0;
    // Without an entry that showed a frame there is no work to report on.
    if (!workId.empty() && workId == _currentWorkId) {
        // Measured by the clock since the first frame, not by the player's position. For a video
        // of 100 seconds, 90 seconds count as finished and 80 do not.
        bool finished = 0.85 * GetTimelineRange().duration < static_cast<double>(_endTime - _startTime);
        Common::ZAVCommonModel::WorkReport(workId, finished, nullptr, nullptr, resourceType);
    }
    // Set even when no report went out, so the calls from CheckEnd in later frames return at once.
    isWorkPort = true;
}

void MediaController::OnPlayerEvent(engine::video::PlayerEvent event, engine::video::PlayerError) {
    using engine::video::PlayerEvent;
    auto* q = Queue();
    switch (event) {
    case PlayerEvent::Started:
        if (q)
            q->isJumpVideo = false;
        _isStartFixMaterialType = true;
        MediaStartedHandler.Invoke();
        break;
    case PlayerEvent::FirstFrameReady:
        OnFirstFrame();
        break;
    case PlayerEvent::PlaylistItemChanged:
        if (q && q->CurrentItem())
            SwitchVideoType(q->CurrentItem()->ItemVideoType);
        MediaStartedHandler.Invoke();
        break;
    case PlayerEvent::Error:
        OnError();
        break;
    case PlayerEvent::Stalled:
        OnStalled();
        break;
    default:
        break;
    }
}

void MediaController::OnFirstFrame() {
    auto* q = Queue();
    if (q)
        q->isJumpVideo = false;
    auto type = Lists().currentPlayType;
    // Pictures and videos from the album or the editor do not add to the count of videos played.
    if (q && type != PlayingListType::ualbum && type != PlayingListType::editor)
        ++q->PlayVideoNum;
    _isStartFixMaterialType = true;
    if (q && q->CurrentItem())
        SwitchVideoType(q->CurrentItem()->ItemVideoType);
    Play(true);
    MediaStartedHandler.Invoke();
    // Loading is reported when part of the video is still to come, say 30 of 120 seconds buffered.
    // Clearing the flag lets Update send the matching end of loading. FileControllerManager
    // listens to this pair to hold its download and go on with it.
    if (mediaIsLoadingHandler.Count() > 0 && mediaPlayer &&
        Covered(mediaPlayer->bufferedRanges()) < GetTimelineRange().end()) {
        mediaIsLoadingHandler.Invoke(true);
        _isSendLoadVideoEvent = false;
    }
    MediaFirstFrameHandler.Invoke();
    // WorkReport sends a report just when the current entry still has this id, so an entry that
    // showed no frame is not reported.
    if (!AlbumOrEditorPlays()) {
        auto entry = Lists().GetCurrentPlayVidroItemInfo();
        _currentWorkId = entry ? entry->workId : std::string();
    }
    Lists().RportWork();
    // The start of the new showing: the clock for WorkReport begins here, and the flags of the
    // showing before are cleared so that its report and its end can happen again.
    _startTime = engine::Time::UtcSeconds();
    isWorkPort = false;
    m_endHandled = false;
    EventDispatcher::Instance().dispatchEvent(EventName::VESK_MEDIA_FIRST_FRAME, q ? q->PlaylistIndex() : 0);
    OnFirstFrameCache();
    // Last, so that all of the above has run when a panel wants the video stopped. The recorded
    // state stays 1 from Play(true) above.
    if (UIManager::GetInstance()->UIPanelPauseVideo)
        Pause(false);
}

void MediaController::OnError() {
    // One line for the log and a pop-up whose close button moves on to the next work; the queue stays
    // where it is until then.
    auto* q = Queue();
    std::string work = q && q->CurrentItem() ? q->CurrentItem()->workId : std::string();
    engine::Log::Warning("[MediaController]: cannot play work \"" + work +
                         "\": " + (mediaPlayer ? mediaPlayer->lastErrorMessage() : std::string()));
    // A resolution level that fails while switching: the work goes on at the level it had.
    if (q && q->RecoverResolutionSwitch())
        return;
    // A text that is not found gives no pop-up; the log line above is then the sole sign.
    if (auto text = LauguageMgr::GetInstance().ShowText("video_load_error"))
        ZAVLoadVideoErrorView::ShowToastViewWithText(*text);
}

void MediaController::Update() {
    if (!mediaPlayer)
        return;
    // Sent once per loading: the flag stays true until OnFirstFrame reports a loading again.
    if (mediaIsLoadingHandler.Count() > 0 && !_isSendLoadVideoEvent &&
        Covered(mediaPlayer->bufferedRanges()) >= GetTimelineRange().duration) {
        mediaIsLoadingHandler.Invoke(false);
        _isSendLoadVideoEvent = true;
    }
    // While isJumpVideo is true the position may still belong to the medium being left, so the end
    // is not looked for.
    if (auto* q = Queue(); q && mediaPlayer->hasMedia() && !q->isJumpVideo)
        CheckEnd();
    FixMaterialType();
    UpdateLoading();
}

bool MediaController::IsLiveTimeline() const {
    return mediaPlayer && !IsFileDuration(mediaPlayer->duration());
}

void MediaController::CheckEnd() {
    TimeRange r = GetTimelineRange();
    double t = GetCurrentTime();
    double d = std::abs(t - r.duration);
    // Leaving the last second arms the end again. In a 60 second video the end is taken at 59.0
    // and RePlay seeks to 0; until the seek shows, positions such as 59.1 find m_endHandled set,
    // and at 0.1 the distance is 59.9 and clears it.
    if (d > 1.0)
        m_endHandled = false;
    // A live stream has no end to reach: its timeline is the window it can seek in, which the position
    // always sits at.
    if (!IsLiveTimeline() && d <= 1.0 && !m_endHandled) {
        m_endHandled = true;
        EventDispatcher::Instance().dispatchEvent(EventName::VESK_MEDIA_FINISHED_PLAYING);
        RePlay();
    }
    // The position is read anew, as RePlay above may have moved it. Without a timeline listener
    // the report below is left out too, and Move sends it when the work is left.
    if (TimelineRangeHandler.Count() == 0 || GetCurrentTime() <= 0)
        return;
    TimelineRangeHandler.Invoke(TimeRange{r.startTime, r.duration, t});
    // Runs in every frame past 85 percent of the timeline; isWorkPort lets the first of these
    // calls through.
    if (!AlbumOrEditorPlays() && t > 0.85 * r.duration)
        WorkReport();
}

void MediaController::LiveStatusCheck() {
    auto* q = Queue();
    std::shared_ptr<MediaItem> item = q ? q->CurrentItem() : nullptr;
    if (!item || !item->isLive)
        return;
    // Counts down from 10 and acts when it finds 1, so the online report goes out on every tenth
    // check, about 20 seconds apart at the timer's step of 2.
    if (_onLineReport-- == 1) {
        LiveCommunicationCtrl::UploadOnlineReport(item->workId, nullptr, 0);
        _onLineReport = 10;
    }
    Common::ZAVCommonModel::GetLiveStauts(
        {this,
         [this, item](const Common::LiveStatus& status) {
             // Only the room that was asked about: the player may have moved on meanwhile.
             auto* queue = Queue();
             if (!queue || queue->CurrentItem() != item)
                 return;
             std::optional<std::string> text;
             // A paused room comes first, whatever its state says. Otherwise state 2 or 0 gives
             // the second text, and a room in another state plays on.
             if (status.isPaused == 1)
                 text = LauguageMgr::GetInstance().ShowText("live_status_notifi1");
             else if (status.state == 2 || status.state == 0)
                 text = LauguageMgr::GetInstance().ShowText("live_status_notifi2");
             else
                 return;
             // Moves on even when no text was found; just the tip depends on it.
             Next();
             if (text)
                 ZAVCommonTipView::OpenTipViewWithText(*text, nullptr, false);
         }},
        nullptr, item->workId);
}

} // namespace vr
