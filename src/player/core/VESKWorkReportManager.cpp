/*
 * Turns player events into watch reports. A first frame asks for a session id; Open stores it,
 * allows reporting, sends the start report and starts the heartbeat timer. Pause, play, end and
 * beats then go through Report, and a skip sends its report and closes reporting until the next
 * Open. VESKGlobalSetting::isCanReport is the gate Report checks, and m_sessionAsk numbers the
 * requests so that late answers can be told apart.
 */
#include "player/core/VESKWorkReportManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/core/VESKWorkReportModel.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/state/AppBaseInfoManager.h"
#include "shell/state/VESKGlobalSetting.h"
#include "shell/timer/ZAVCommonTimer.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(VESKWorkReportManager)

namespace {

bool FeedIsCommon() {
    return VESKGlobalSetting::currentFeedListType == VESKGlobalSetting::FeedListType::Common;
}

std::shared_ptr<MediaItem> CurrentItem() {
    auto* q = MediaItemListManager::Instance();
    return q ? q->CurrentItem() : nullptr;
}

std::string LocalSessionId(const std::string& workId) {
    return workId + AppBaseInfoManager::Instance().GetDeviceId();
}

} // namespace

void VESKWorkReportManager::Awake() {
    auto& bus = EventDispatcher::Instance();
    bus.addEventListener(EventName::VESK_MEDIA_FIRST_FRAME, this, &VESKWorkReportManager::OnFirstFrame);
    bus.addEventListener(EventName::VESK_MEDIA_FINISHED_PLAYING, this, &VESKWorkReportManager::OnFinished);
    bus.addEventListener(EventName::VESK_MEDIA_NEXT, this, &VESKWorkReportManager::OnSkip);
    bus.addEventListener(EventName::VESK_MEDIA_PRE, this, &VESKWorkReportManager::OnSkip);
    bus.addEventListener(EventName::VESK_MEDIA_PAUSE, this, &VESKWorkReportManager::OnPauseOrPlay);
    bus.addEventListener(EventName::VESK_MEDIA_PLAY, this, &VESKWorkReportManager::OnPauseOrPlay);
    _zavCommonTimer = ZAVCommonTimer::GetTimer(sceneObject(), kHeartbeat, 2147483648.f);
    engine::Ref<VESKWorkReportManager> self(this);
    // The handler holds a Ref and tests it, so a beat that comes after this component is gone does
    // nothing.
    _zavCommonTimer->TimerNextHandler = [self](float) {
        if (!self)
            return;
        // Swallows the beat that the timer's own start makes; the caller has sent or will send the
        // report for that moment.
        if (self->m_skipStartTick) {
            self->m_skipStartTick = false;
            return;
        }
        self->Report(kTick);
    };
}

void VESKWorkReportManager::OnDestroy() {
    // An answer still under way no longer matches the number and is dropped.
    ++m_sessionAsk;
}

void VESKWorkReportManager::OnFirstFrame(const std::any&) {
    if (!FeedIsCommon())
        return;
    // The old video's heartbeat stops before the request goes out, so it does not beat under the
    // old session while the answer is awaited.
    _zavCommonTimer->StopTimer();
    // Each request remembers its own number. If request 1 is still open when another first frame
    // makes the number 2, the answer to 1 finds 1 != 2 and is ignored, whether it succeeded or
    // failed.
    unsigned ask = ++m_sessionAsk;
    // Taken now and not in the failure handler, so the local id is made from the work that showed
    // this frame.
    std::shared_ptr<MediaItem> item = CurrentItem();
    VESKWorkReportModel::GETSessionId({this,
                                       [this, ask](const Seesion& answer) {
                                           if (ask == m_sessionAsk)
                                               Open(answer.sessionId);
                                       }},
                                      {this, [this, ask, item](const std::string& message) {
                                           if (ask != m_sessionAsk)
                                               return;
                                           engine::Log::Info("[VESKWorkReport]: no session id (" + message +
                                                             "); a local one serves");
                                           if (item)
                                               Open(LocalSessionId(item->workId));
                                       }});
}

void VESKWorkReportManager::Open(const std::string& sessionId) {
    _sessionId = sessionId;
    // Has to come before the start report, which Report would otherwise drop.
    VESKGlobalSetting::isCanReport = true;
    Report(kStart);
    _zavCommonTimer->StartTimer();
}

void VESKWorkReportManager::OnFinished(const std::any&) {
    _zavCommonTimer->StopTimer();
    Report(kEnd);
    // The feed loops a video at its end: the heartbeat goes on while it plays again, its next beat one
    // interval after the end report rather than beside it.
    if (VESKGlobalSetting::isCanReport)
        RestartHeartbeat();
}

void VESKWorkReportManager::OnSkip(const std::any&) {
    _zavCommonTimer->StopTimer();
    // The skip report needs the gate still open, so it goes out before the flag falls. Raising the
    // number afterwards keeps a late session answer from opening reporting for the video just
    // left.
    Report(kSkip);
    VESKGlobalSetting::isCanReport = false;
    ++m_sessionAsk;
}

void VESKWorkReportManager::OnPauseOrPlay(const std::any&) {
    // One report per pause or play: the timer's own start would be a second, identical one.
    RestartHeartbeat();
    Report(kTick);
}

void VESKWorkReportManager::RestartHeartbeat() {
    m_skipStartTick = true;
    _zavCommonTimer->StartTimer();
    // Cleared here too, so that if the start made no beat, the first real one is not lost.
    m_skipStartTick = false;
}

void VESKWorkReportManager::Report(int crucial) {
    MediaController* player = MediaController::Instance();
    if (!player || !VESKGlobalSetting::isCanReport || !FeedIsCommon())
        return;
    std::shared_ptr<MediaItem> item = CurrentItem();
    if (!item || item->workId.empty())
        return;
    // Reached when no session has been stored yet, so the server still gets an id to group the
    // reports by.
    if (_sessionId.empty())
        _sessionId = LocalSessionId(item->workId);
    int state = player->IsPlaying() ? 0 : 1;
    TimeRange range = player->GetTimelineRange();
    // The share of the timeline already played. With startTime 10, duration 200 and current time
    // 60 it is 50 / 200 = 0.25, sent as 25; the cast cuts off, so 0.999 is sent as 99. A zero
    // duration gives 0 instead of a division by zero.
    double fraction = range.duration > 0 ? (player->GetCurrentTime() - range.startTime) / range.duration : 0;
    // A position before the start, past the end or not a number is sent as 0.
    if (!std::isfinite(fraction) || fraction <= 0 || fraction > 1)
        fraction = 0;
    std::int64_t pushedAt = engine::Time::UtcMilliseconds();
    // A live room has no progress, so its report leaves the fraction out.
    if (item->isLive)
        VESKWorkReportModel::LiveReport(_sessionId, item->workId, state, crucial, pushedAt);
    else
        VESKWorkReportModel::WorkReport(_sessionId, item->workId, state, static_cast<int>(fraction * 100),
                                        crucial, pushedAt);
}

} // namespace vr
