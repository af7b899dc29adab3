/*
 * Feeds the comments of the current work to the manager of the moving lines and keeps that manager
 * in step with the player. A change of work starts a fetch, whose answer is kept in DanMuList and
 * queued; while the video plays, Update passes the position on, either as a seek or as ordinary
 * progress. The shared workInfo ties these together: answers for another work are dropped, and
 * Update idles while the play list is on a different entry. Both the on/off switch and pausing act
 * on the lines' movement, so resuming after a pause consults the switch first.
 */
#include "player/comments/ZAVDanMuControl.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/ZAVDanMuMgr.h"
#include "player/comments/ZAVDanMuNewControl.h"
#include "player/core/MediaController.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/menus/WatchSettingsController.h"
#include "player/menus/ZAVUiSwitchButtonConst.h"
#include "shell/state/StateManager.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(ZAVDanMuControl)

using DanMuFunc::ZAVDanMuInfo;
using DanMuFunc::ZAVDanMuMgr;

namespace {
// Steps of the position no larger than these are playing, not a seek.
constexpr std::int64_t kJitterMs = 300;
// Allowance on top of the frame's own length, so a long frame or a small catch-up by the player is
// not taken for a seek.
constexpr std::int64_t kSeekSlackMs = 1000;
} // namespace

void ZAVDanMuControl::Describe(engine::TypeBuilder<ZAVDanMuControl>& b) {
    b.Field("DanMuManager", &ZAVDanMuControl::DanMuManager);
}

void ZAVDanMuControl::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    if (DanMuManager && !DanmuManagerScript)
        DanmuManagerScript =
            engine::Ref<ZAVDanMuMgr>(DanMuManager->GetComponentInChildren<ZAVDanMuMgr>(true));
    auto& lists = MainVideoPlayListController::GetInstance();
    // The ids returned by these subscriptions are kept because OnDestroy needs them to
    // unsubscribe.
    m_playChangeId =
        lists.AddOnPlayVideoChangeAction(engine::Delegate<void(const Entry&)>(this, [this](const Entry& e) {
            // The new work is taken over first, which empties the queue; lines already on their
            // way are then cleared as well, even for an entry the first call ignores.
            OnGetRecommendVideoBack(e);
            if (auto* mgr = Engine())
                mgr->ClearDanmu();
        }));
    m_switchId = WatchSettingsController::OnBarrageSwitchCallBack().Add(
        this, [this](bool on) { OnBarrageSwitch(on); });
    if (MediaController* player = MediaController::Instance()) {
        m_firstFrameId = player->MediaFirstFrameHandler.Add(this, [this] { OnVideoFirstFrameReady(); });
        m_rangeId = player->TimelineRangeHandler.Add(this, [this](const TimeRange& r) {
            TimelineRangeHandlerSlider(r.startTime, r.duration, r.currentTime);
        });
    }
    // The change action reports later changes, so the work already playing is picked up here by
    // hand.
    OnGetRecommendVideoBack(lists.GetCurrentPlayVidroItemInfo());
}

void ZAVDanMuControl::Start() {
    engine::Log::Info("[DanMu]: the older view runs");
}

void ZAVDanMuControl::OnDestroy() {
    // A negative id means that subscription was not made, for instance because there was no player
    // during Awake.
    if (m_playChangeId >= 0)
        MainVideoPlayListController::GetInstance().RemoveOnPlayVideoChangeAction(m_playChangeId);
    if (m_switchId >= 0)
        WatchSettingsController::OnBarrageSwitchCallBack().Remove(m_switchId);
    if (MediaController* player = MediaController::Instance()) {
        if (m_firstFrameId >= 0)
            player->MediaFirstFrameHandler.Remove(m_firstFrameId);
        if (m_rangeId >= 0)
            player->TimelineRangeHandler.Remove(m_rangeId);
    }
}

void ZAVDanMuControl::OnGetRecommendVideoBack(const Entry& entry) {
    // For an empty entry or another feed type workInfo stays as it was; Update then sees that it
    // differs from the current entry and does nothing.
    if (!entry || entry->feedType != 1)
        return;
    if (entry != workInfo) {
        // the lines never carry the work before over this one
        DanMuList.reset();
        if (auto* mgr = Engine())
            mgr->EnqueueDanMu({});
        // Forgetting the position keeps the jump from the old work's time to the new one's from
        // being read as a seek.
        m_lastPosition.reset();
    }
    workInfo = entry;
    // Each fetch takes the next number and its answer counts only while that number is the latest.
    // If fetches 4 and 5 are both under way for the same work, the answer to 4 is dropped even
    // when it comes last.
    unsigned fetch = ++m_fetch;
    ZAVDanMuNewControl::RequestComments(this, entry, [this, entry, fetch](std::vector<ZAVDanMuInfo> list) {
        if (fetch != m_fetch || entry != workInfo)
            return;
        DanMuList = std::move(list);
        // the lines start from where the video is now
        if (MediaController* player = MediaController::Instance();
            player && MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo() == entry)
            if (auto* mgr = Engine())
                mgr->CurPlayTime = static_cast<std::int64_t>(std::llround(player->GetCurrentTime() * 1000));
        EnqueueDanMu(*DanMuList);
    });
}

// Shows or hides the lines without touching the switch flag or their movement, which
// OnBarrageSwitch governs.
void ZAVDanMuControl::OnScreenSwitchDanmu() {
    ZAVDanMuMgr* mgr = Engine();
    if (!mgr)
        return;
    if (isDanmuOn)
        mgr->HideDanmu();
    else
        mgr->ShowDanmu();
    isDanmuOn = !isDanmuOn;
}

void ZAVDanMuControl::EnqueueDanMu(const std::vector<ZAVDanMuInfo>& list) {
    if (auto* mgr = Engine())
        mgr->EnqueueDanMu(list);
}

void ZAVDanMuControl::InsertSelfDanMu(const ZAVDanMuInfo& info) {
    if (auto* mgr = Engine())
        mgr->InsertSelfDanMu(info);
}

void ZAVDanMuControl::OnBarrageSwitch(bool isOn) {
    // The flag is shared; Update reads it after a pause so that playing on does not restart lines
    // the user switched off.
    ZAVUiSwitchButtonConst::DanMuSwitchChecked = isOn;
    if (auto* mgr = Engine()) {
        if (isOn)
            mgr->ResumeDanMuMove();
        else
            mgr->StopDanMuMove();
    }
}

// Moves the comments of one second from the time queue to the front one. The window includes its
// start and excludes its end: 5000 takes offsets 5000 to 5999 and leaves 6000 for the next.
// Nothing happens while a video is edited or before the list has arrived.
void ZAVDanMuControl::UpdateDanMuEnqueue(std::int64_t offsetTime) {
    auto* state = StateManager::GetInstance();
    ZAVDanMuMgr* mgr = Engine();
    if ((state && state->GetCurrentState() == States::VideoEditing) || !DanMuList || !mgr)
        return;
    // Each comment keeps its author (only the user's own take the own colour) and shows once: it leaves
    // the time queue as it joins the front one.
    auto inSecond = [offsetTime](const ZAVDanMuInfo& d) {
        return d.offsetTime >= offsetTime && d.offsetTime < offsetTime + 1000;
    };
    bool any = false;
    for (const ZAVDanMuInfo& d : *DanMuList)
        if (inSecond(d)) {
            mgr->InsertSelfDanMu(d);
            any = true;
        }
    // With nothing in this second, the queue and the movement are left alone.
    if (!any)
        return;
    // Removes from the manager's queue only; DanMuList stays whole, so the first-frame handler can
    // queue it again.
    std::erase_if(mgr->DanMuContentList, inSecond);
    mgr->StartDanMuMove();
}

void ZAVDanMuControl::sendDanMu(const std::string& content) {
    if (!workInfo)
        return;
    // The work is held by value, so the answer can be compared with whatever is current by then.
    Entry entry = workInfo;
    ZAVDanMuNewControl::RequestSend(
        this, entry, content,
        [this, entry, content] {
            // The comment was sent, but the user has moved on; showing it now would put it over
            // another work.
            if (entry != workInfo)
                return;
            ZAVDanMuInfo own;
            own.content = content;
            own.authorID = ZAVUserSessionManager::CurUser().userId;
            InsertSelfDanMu(own);
            if (auto* mgr = Engine())
                mgr->StartDanMuMove();
        },
        [this](const std::string& message) { ShowToast(message); });
}

void ZAVDanMuControl::OnChangePlayPosition(std::int64_t position) {
    if (auto* mgr = Engine())
        mgr->CurPlayTime = position;
}

void ZAVDanMuControl::OnVideoFirstFrameReady() {
    ZAVDanMuMgr* mgr = Engine();
    if (!mgr)
        return;
    if (DanMuList)
        mgr->EnqueueDanMu(*DanMuList);
    // The lines are shown with each first frame, so the toggle is brought in line and the next
    // OnScreenSwitchDanmu hides them.
    isDanmuOn = true;
    mgr->ShowDanmu();
}

void ZAVDanMuControl::ShowToast(const std::string& message) {
    ZAVToastPanel::Show(message);
}

// Acts only while the play list's current entry is the work whose comments are loaded, so one
// work's lines never follow another video's time.
void ZAVDanMuControl::Update() {
    ZAVDanMuMgr* mgr = Engine();
    MediaController* player = MediaController::Instance();
    if (!mgr || !player || !workInfo ||
        MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo() != workInfo)
        return;
    // The lines stand still while the video does.
    const bool paused = !player->IsPlaying();
    // Acts on the change only, not on every frame, so the manager gets one pause or resume per
    // transition.
    if (paused != m_paused) {
        m_paused = paused;
        if (paused)
            mgr->PauseDanMuMove();
        else if (ZAVUiSwitchButtonConst::DanMuSwitchChecked)
            mgr->ResumeDanMuMove();
    }
    // The last position is not updated while paused, so a seek made during the pause is noticed on
    // the first playing frame.
    if (paused)
        return;
    const auto position = static_cast<std::int64_t>(std::llround(player->GetCurrentTime() * 1000));
    const auto frame = static_cast<std::int64_t>(engine::Time::unscaledDeltaTime() * 1000);
    // From a last position of 10000 with a 16 ms frame, 9700 to 11016 counts as playing, while
    // 9699 or 11017 is a seek. With no last position, as after a change of work, nothing is a
    // seek.
    const bool seek = m_lastPosition && (position < *m_lastPosition - kJitterMs ||
                                         position > *m_lastPosition + frame + kSeekSlackMs);
    m_lastPosition = position;
    if (seek)
        mgr->UpdateSeekPlayTime(position);
    else
        OnChangePlayPosition(position);
}

} // namespace vr
