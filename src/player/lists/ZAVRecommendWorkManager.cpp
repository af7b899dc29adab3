/*
 * Fills the recommended feed of MainVideoPlayListController from three sources: the work cached on
 * disk, pages from the server and adverts. LoadRecommendWorks adds its page as soon as the answer
 * comes, while RequestRecommendData stores the page and adds it after a short wait. Both leave out
 * works the feed already holds, by work id. Until a first page has been taken in, Refresh and a
 * returning network ask again; after that, a play index near the end of the counted works asks for
 * more.
 */
#include "player/lists/ZAVRecommendWorkManager.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Network.h"
#include "platform/Services.h"
#include "player/core/VideoCacheManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/services/ZAVADCanvasScript.h"
#include "shell/services/ZAVADManager.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(ZAVRecommendWorkManager)

namespace {

engine::Ref<ZAVRecommendWorkManager> g_instance;

const char* kRecommendTag = "[Recommend]: ";

MainVideoPlayListController& Lists() {
    return MainVideoPlayListController::GetInstance();
}

} // namespace

// Looks the component up on first use and keeps it; while none is found the result is null and the
// next call searches again.
ZAVRecommendWorkManager* ZAVRecommendWorkManager::Instance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<ZAVRecommendWorkManager>(true);
    return g_instance.get();
}

void ZAVRecommendWorkManager::Awake() {
    Lists().AddOnPlayIndexChangeAction({this, [this](int index) { PlayIndexChangeAction(index); }});
    // The first use asks the server for the day's adverts.
    auto& adverts = ZAVADManager::Instance();
    adverts.ADSuccess = {this, [this](const std::optional<AD>& ad) { ADSuccess(ad); }};
    adverts.ADFailure = {this, [this](const std::string& message) { ADFailure(message); }};
}

void ZAVRecommendWorkManager::Start() {
    // Gives Update a real starting state to compare with, so that being offline at the start is
    // noticed when the network returns.
    m_reachability = platform::Services::network().reachability();
    // The cached work plays from disk at once, without waiting for the first page.
    PutCachedWorkFirst();
    LoadRecommendWorks();
    EventDispatcher::Instance().addEventListener(EventName::VIDEO_SWITCH_LAST_ONE, this,
                                                 &ZAVRecommendWorkManager::OnLastOneOpened);
}

// Acts only on the change from not reachable to reachable: the new state is stored before the
// test, so one return of the network makes one request and not one per frame.
void ZAVRecommendWorkManager::Update() {
    auto now = platform::Services::network().reachability();
    bool cameBack = m_reachability == engine::NetworkReachability::NotReachable &&
                    now != engine::NetworkReachability::NotReachable;
    m_reachability = now;
    if (cameBack && !m_firstPageIn) {
        engine::Log::Info(std::string(kRecommendTag) +
                          "the network is back; asking for the first page again");
        LoadRecommendWorks();
    }
}

void ZAVRecommendWorkManager::OnDestroy() {
    // Another instance may be the one that is kept, and its reference must survive the end of this
    // one.
    if (g_instance == this)
        g_instance.reset();
}

void ZAVRecommendWorkManager::Refresh() {
    if (!m_firstPageIn)
        LoadRecommendWorks();
}

void ZAVRecommendWorkManager::LoadRecommendWorks() {
    WorkAPI::DeepLink deeplink;
    if (const std::string& launch = engine::Application::absoluteURL(); !launch.empty())
        deeplink.emplace_back("daroForced", launch);
    // Taken before the request goes out, since the answer compares it with the count at its
    // arrival.
    unsigned generation = Lists().SwitchGeneration();
    WorkAPI::GetRecommend(
        ZAVUserSessionManager::CurUser().userId, kPageSize, "",
        {this,
         [this, generation](const std::vector<RecommendWorkInfo>& page) {
             // Returns before m_firstPageIn is set, so Refresh or a returning network can still
             // ask again; the same holds for a page dropped after a switch of list.
             if (page.empty()) {
                 ShowNothingToPlay("feed_empty");
                 return;
             }
             // Asked for the feed as it was: a page that comes after a switch of list is not its own.
             if (Lists().SwitchGeneration() != generation) {
                 engine::Log::Info(std::string(kRecommendTag) +
                                   "a feed page came after a switch of list; dropped");
                 return;
             }
             m_firstPageIn = true;
             m_firstPageFailed = false;
             LoadRecommendWorkToMainVideoList(page);
             EventDispatcher::Instance().dispatchEvent(EventName::REQ_WOKRS_SUCESS, std::string());
         }},
        {this,
         [this](const std::string& message) {
             // A later page that fails leaves both flags alone; the failure event below goes out
             // in either case.
             if (!m_firstPageIn) {
                 m_firstPageFailed = true;
                 engine::Log::Warning(std::string(kRecommendTag) + "the first feed page failed: " + message);
             }
             ShowNothingToPlay("feed_load_error");
             EventDispatcher::Instance().dispatchEvent(EventName::REQ_WOKRS_FAILURE, std::string());
         }},
        deeplink);
}

// Stays quiet while the feed holds an entry, be it just the cached work or an advert. Without a
// translation the key itself is shown.
void ZAVRecommendWorkManager::ShowNothingToPlay(const char* key) {
    if (Lists().GetItemsCountWithType(PlayingListType::recomend) > 0)
        return;
    engine::Log::Warning(std::string(kTag) + "nothing to play: " + key);
    // the toast that lets clicks through: the other screens stay usable while the feed is down
    auto text = LauguageMgr::GetInstance().ShowText(key);
    ZAVToastPanel::Show(text ? *text : key);
}

// Runs at the start and again before each page of LoadRecommendWorks; the count test makes it do
// nothing once the feed has an entry, so the cached work can only come first.
void ZAVRecommendWorkManager::PutCachedWorkFirst() {
    auto* cache = VideoCacheManager::Instance();
    if (!cache || Lists().GetItemsCountWithType(PlayingListType::recomend) > 0)
        return;
    if (auto entry = cache->GetCacheLastWorkInfo()) {
        // GetMediaItem returns mediaItem, so it has to be the cached work's item before the entry
        // joins the feed.
        entry->mediaItem = entry->workMediaItem;
        Lists().AddRecommendVidroVideo(entry);
        engine::Log::Info(std::string(kRecommendTag) + "the cached work first: " + entry->playUrl);
    }
}

// The set starts with the ids in the feed and grows with the page, so repeats within the page go
// too: with A in the feed, a page of A, B, B gives one B and two dropped. The order of the page is
// kept.
std::vector<RecommendWorkInfo>
ZAVRecommendWorkManager::NewWorksOf(const std::vector<RecommendWorkInfo>& page) const {
    std::set<std::string> seen;
    for (const auto& e : Lists().recommendVidroPlayList)
        seen.insert(e->workId);
    std::vector<RecommendWorkInfo> fresh;
    int dropped = 0;
    for (const auto& w : page) {
        // An entry made from a live room carries liveId as its workId, so the room has to be
        // looked up by that id.
        std::string id = w.feedType == 2 ? w.liveRecommendWorkInfo.liveId : w.workId;
        // Works without an id can't be compared and are all kept; the empty test comes first so
        // that the empty id never enters the set.
        if (!id.empty() && !seen.insert(id).second) {
            ++dropped;
            continue;
        }
        fresh.push_back(w);
    }
    if (dropped > 0)
        engine::Log::Info(
            fmt::format("{}{} works of the page are in the feed already; left out", kRecommendTag, dropped));
    return fresh;
}

void ZAVRecommendWorkManager::LoadRecommendWorkToMainVideoList(const std::vector<RecommendWorkInfo>& page) {
    PutCachedWorkFirst();
    // After the cached work is in, so that its copy in the page is recognised and left out.
    auto fresh = NewWorksOf(page);
    _storeAllRecomWorkInfo.insert(_storeAllRecomWorkInfo.end(), fresh.begin(), fresh.end());
    Lists().AddRecommendVidroVideo(fresh);
}

// An answer without an advert takes the same path as a failed request.
void ZAVRecommendWorkManager::ADSuccess(const std::optional<AD>& ad) {
    if (!ad) {
        ZAVADCanvasScript::GetADFailed();
        return;
    }
    // The entry made from the record is an ordinary work until marked: the overlay and the side panels
    // know an advert by its kind.
    auto entry = std::make_shared<VidroVideoItemInfo>(*ad, engine::video::PathKind::AbsolutePathOrUrl);
    entry->vtype = 2;
    // Added without the duplicate test, but its id counts as seen for the pages that follow.
    Lists().AddRecommendVidroVideo(entry);
    engine::Log::Info(std::string(kRecommendTag) + "the advert joins the feed: " + ad->workId);
}

void ZAVRecommendWorkManager::ADFailure(const std::string&) {
    ZAVADCanvasScript::GetADFailed();
}

void ZAVRecommendWorkManager::RequestRecommendData(int) {
    WorkAPI::GetRecommend(ZAVUserSessionManager::CurUser().userId, kPageSize, "",
                          {this,
                           [this](const std::vector<RecommendWorkInfo>& page) {
                               reqCount = 0;
                               recomWorkInfo = page;
                               // Counts the page as it came, before duplicates are left out.
                               playCount += static_cast<int>(page.size());
                               AddRecommendWorkInfo(page);
                               // A page that arrives within the wait restarts it, so the feed is
                               // updated once for both; nothing is lost, because the records are
                               // already in the store.
                               StopCoroutine(m_update);
                               m_update = StartCoroutine(UpdateLater());
                           }},
                          {this, [](const std::string& message) {
                               engine::Log::Info("/vr/feed/work/recommend::" + message);
                               EventDispatcher::Instance().dispatchEvent(EventName::REQ_WOKRS_FAILURE,
                                                                         std::string());
                           }});
}

engine::Coroutine ZAVRecommendWorkManager::UpdateLater() {
    co_await engine::Seconds(0.2f);
    // The feed is filled before the event goes out, so its listeners find the new entries in
    // place.
    UpdatePlayVideoList();
    EventDispatcher::Instance().dispatchEvent(EventName::REQ_WOKRS_SUCESS, std::string());
}

// With a playCount of 10, index 8 leaves 2 and asks for nothing, while index 9 leaves 1 and loads.
// Before RequestRecommendData has brought a page, recomWorkInfo is empty and no index triggers a
// load.
void ZAVRecommendWorkManager::PlayIndexChangeAction(int index) {
    if (!recomWorkInfo.empty() && playCount - index <= 1)
        LoadRecommendWorks();
}

void ZAVRecommendWorkManager::AddRecommendWorkInfo(const std::vector<RecommendWorkInfo>& works) {
    _storeAllRecomWorkInfo.insert(_storeAllRecomWorkInfo.end(), works.begin(), works.end());
}

// Offers the whole store each time, not just the last page; NewWorksOf lets through those that
// aren't in the feed yet.
void ZAVRecommendWorkManager::UpdatePlayVideoList() {
    if (!_storeAllRecomWorkInfo.empty())
        Lists().AddRecommendVidroVideo(NewWorksOf(_storeAllRecomWorkInfo));
}

// Works on its own copy, so the caller's list is unchanged. When the setting is missing it reads
// as 1 and everything passes; at 0 the quality codes 120 to 122 are taken out, while 119 and 123
// stay.
std::vector<RecommendWorkInfo> ZAVRecommendWorkManager::Filt360Video(std::vector<RecommendWorkInfo> works) {
    if (engine::Settings::GetInt("NotLook360Switch", 1) != 0)
        return works;
    std::erase_if(works, [](const RecommendWorkInfo& w) { return w.quality >= 120 && w.quality <= 122; });
    return works;
}

} // namespace vr
