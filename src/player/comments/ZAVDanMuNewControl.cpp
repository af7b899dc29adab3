#include "player/comments/ZAVDanMuNewControl.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/ZAVDanMuNewMgr.h"
#include "player/core/MediaController.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/framework/SysDefine.h"
#include "shell/state/StateManager.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(ZAVDanMuNewControl)

using DanMuFunc::ZAVDanMuInfo;
using DanMuFunc::ZAVDanMuNewMgr;

void ZAVDanMuNewControl::Describe(engine::TypeBuilder<ZAVDanMuNewControl>& b) {
    b.Field("danMuMgr", &ZAVDanMuNewControl::danMuMgr);
}

void ZAVDanMuNewControl::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
    auto& lists = MainVideoPlayListController::GetInstance();
    m_playChangeId = lists.AddOnPlayVideoChangeAction(
        engine::Delegate<void(const Entry&)>(this, [this](const Entry& entry) { PlayVideoChanged(entry); }));
    OnGetRecommendVideoBack(lists.GetCurrentPlayVidroItemInfo());
}

void ZAVDanMuNewControl::Start() {
    m_clock.Reset();
    // The comments hang just in front of the video: every form, the menu bar included, stands in front of
    // them and takes the pointer first, so a comment never covers a button.
    engine::SceneObject* layer = sceneObject()->parent();
    engine::SceneObject* canvas = layer ? layer->parent() : nullptr;
    if (!canvas)
        return;
    for (const auto& child : canvas->children())
        if (child->name() == SysDefine::SYS_NORMAL_NODE) {
            int index = child->transform().GetSiblingIndex();
            transform().SetParent(&canvas->transform(), false);
            transform().SetSiblingIndex(index);
            return;
        }
}

void ZAVDanMuNewControl::OnEnable() {
    // whatever played while the view was hidden is not made up for
    m_clock.Reset();
}

void ZAVDanMuNewControl::OnDisable() {
    // hidden, the view follows no pause or play: its flights wait until the next step decides
    if (auto* mgr = Engine())
        mgr->PauseDanMuMove();
}

void ZAVDanMuNewControl::OnDestroy() {
    if (m_playChangeId >= 0)
        MainVideoPlayListController::GetInstance().RemoveOnPlayVideoChangeAction(m_playChangeId);
}

ZAVDanMuNewMgr* ZAVDanMuNewControl::Engine() const {
    if (auto* mgr = danMuMgr.get())
        return mgr;
    return ZAVDanMuNewMgr::Instance();
}

void ZAVDanMuNewControl::PlayVideoChanged(const Entry& entry) {
    if (auto* mgr = Engine())
        mgr->DeleteAllMsgList();
    m_clock.Reset();
    OnGetRecommendVideoBack(entry);
}

void ZAVDanMuNewControl::OnGetRecommendVideoBack(const Entry& entry) {
    if (!entry || entry->feedType != 1)
        return;
    if (entry != workInfo) {
        // the comments of the work before never fly over this one, even while its own are on the way
        DanMuList.reset();
        m_order.clear();
    }
    workInfo = entry;
    unsigned fetch = ++m_fetch;
    RequestComments(this, entry, [this, entry, fetch](std::vector<ZAVDanMuInfo> list) {
        // an answer for a work the user has left is dropped
        if (fetch != m_fetch || entry != workInfo)
            return;
        SetList(std::move(list));
    });
}

void ZAVDanMuNewControl::RequestComments(const engine::Object* owner, const Entry& entry,
                                         std::function<void(std::vector<ZAVDanMuInfo>)> onList) {
    const std::string userId =
        ZAVUserSessionManager::IsLogin() ? ZAVUserSessionManager::CurUser().userId : "";
    WorkAPI::GetDanMuInfo(userId, entry->workId, 0, kFetchDuration,
                          OnRequestSuccessDelegate<QHRDanMuResult>(
                              owner, [onList](const QHRDanMuResult& answer) { onList(answer.list); }),
                          OnRequestFailDelegate(owner, [workId = entry->workId](const std::string& message) {
                              engine::Log::Info("[DanMu]: the comments of work " + workId +
                                                " did not load: " + message);
                          }));
}

bool ZAVDanMuNewControl::RequestSend(const engine::Object* owner, const Entry& entry,
                                     const std::string& content, std::function<void()> onSent,
                                     std::function<void(const std::string&)> onFailed) {
    const User& user = ZAVUserSessionManager::CurUser();
    if (!ZAVUserSessionManager::IsLogin() || user.userId.empty())
        return false;
    MediaController* player = MediaController::Instance();
    std::int64_t offset = SendOffsetMs(player ? player->GetCurrentTime() : 0);
    WorkAPI::SendDanMu(
        user.userId, entry->workId, content, static_cast<int>(offset),
        OnRequestSuccessDelegate<bool>(owner, [onSent](const bool&) { onSent(); }),
        OnRequestFailDelegate(owner, [onFailed](const std::string& message) { onFailed(message); }));
    return true;
}

void ZAVDanMuNewControl::SetList(std::vector<ZAVDanMuInfo> list) {
    DanMuList = std::move(list);
    m_clock.Reset();
    m_order.resize(DanMuList->size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    std::stable_sort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) {
        return (*DanMuList)[a].offsetTime < (*DanMuList)[b].offsetTime;
    });
}

void ZAVDanMuNewControl::Update() {
    auto* state = StateManager::GetInstance();
    MediaController* player = MediaController::Instance();
    const bool playing =
        player && player->IsPlaying() && !(state && state->GetCurrentState() == States::SuspendPlaying);
    // the texts in flight stand still over a paused video (a view without a player leaves them be)
    if (auto* mgr = player ? Engine() : nullptr)
        playing ? mgr->ResumeDanMuMove() : mgr->PauseDanMuMove();
    if (!playing)
        return;
    // Until the list is here no moment counts as played, so the first second's comments still fly.
    if (!DanMuList)
        return;
    // A live room (or anything else that is not this work) plays: this work's comments wait.
    if (!workInfo || MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo() != workInfo)
        return;
    auto position = static_cast<std::int64_t>(std::llround(player->GetCurrentTime() * 1000));
    if (auto span = m_clock.Advance(position, engine::Time::unscaledDeltaTime() * 1000))
        UpdateDanMuEnqueue(span->fromMs, span->toMs);
}

void ZAVDanMuNewControl::UpdateDanMuEnqueue(std::int64_t fromMs, std::int64_t toMs) {
    auto* state = StateManager::GetInstance();
    if ((state && state->GetCurrentState() == States::VideoPlaying) || !DanMuList || fromMs >= toMs)
        return;
    ZAVDanMuNewMgr* mgr = Engine();
    if (!mgr)
        return;
    const auto& list = *DanMuList;
    auto first = std::lower_bound(m_order.begin(), m_order.end(), fromMs,
                                  [&list](size_t i, std::int64_t t) { return list[i].offsetTime < t; });
    for (auto it = first; it != m_order.end() && list[*it].offsetTime < toMs; ++it)
        mgr->ShowDanMu(list[*it].content, false, list[*it].id);
}

std::int64_t ZAVDanMuNewControl::SendOffsetMs(double currentSeconds) {
    auto s = static_cast<std::int64_t>(currentSeconds > 0 ? std::floor(currentSeconds) : 0);
    return s == 0 ? 1000 : s * 1000;
}

void ZAVDanMuNewControl::SendMsg(const std::string& content, std::function<void(bool)> callback) {
    auto report = [callback](bool ok) {
        if (callback)
            callback(ok);
    };
    if (!ZAVUserSessionManager::IsLogin() || ZAVUserSessionManager::CurUser().userId.empty()) {
        report(false);
        return;
    }
    if (!workInfo) {
        engine::Log::Info("[DanMu]: no work plays, so the comment has nowhere to go");
        report(false);
        return;
    }
    Entry entry = workInfo;
    RequestSend(
        this, entry, content,
        [this, entry, content, report] {
            // shown only over the work it was written for
            if (entry == workInfo)
                if (auto* mgr = Engine())
                    mgr->ShowDanMu(content, true, 0);
            report(true);
        },
        [this, report](const std::string& message) {
            ShowToast(message);
            report(false);
        });
}

void ZAVDanMuNewControl::ShowToast(const std::string& message) {
    ZAVToastPanel::Show(message);
}

} // namespace vr
