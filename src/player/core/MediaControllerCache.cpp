// The stream cache of the feed: an index of the addresses put into the media cache, bounded by what
// its folder holds, and the walk that fetches the current video whole and its next neighbours in part.
#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/video/VideoSystem.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/core/VESKFileUtil.h"
#include "player/core/VideoCacheManager.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/settings/SettingKeys.h"
#include "shell/state/VESKGlobalSetting.h"
#include "shell/timer/ZAVCommonTimer.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vr {

namespace {

using engine::video::CacheStatus;

const std::string kTag = "[Media Cache]: ";
const std::string kPathsKey(SettingKeys::CACHE_MEDIA_PATHS);

// Looked up on each use rather than kept, so no reference to the media cache outlives a call here.
engine::video::MediaCache& Cache() {
    return engine::video::VideoSystem::mediaCache();
}

// An empty path gives false. OnFirstFrameCache relies on this when there is no queue or no current
// item.
bool IsHttp(const std::string& path) {
    return path.find("http://") != std::string::npos || path.find("https://") != std::string::npos;
}

// Read afresh on each timer tick and in IsSupportCaching, so a change of feed type stops or
// resumes the walk at the next tick without touching the timer.
bool FeedIsCommon() {
    return VESKGlobalSetting::currentFeedListType == VESKGlobalSetting::FeedListType::Common;
}

} // namespace

// A stall and a first frame read through the media cache both lead to StartStreamCache. Whichever
// comes first builds the index, and the later ones find it built and do nothing.
void MediaController::OnStalled() {
    StartStreamCache();
}

void MediaController::OnFirstFrameCache() {
    // A stream that never stalls (a fast network) would never be cached: its first frame read through
    // the media cache starts the index as well.
    auto* q = MediaItemListManager::Instance();
    const std::string url = q && q->CurrentItem() ? q->CurrentItem()->mediaPath.path : std::string();
    auto held = Cache().Urls();
    if (IsHttp(url) && std::find(held.begin(), held.end(), url) != held.end())
        StartStreamCache();
}

// Runs its body once per controller. Cleaning must come before any walk: it reads the address list
// saved in the settings, and the first AddVideoCache overwrites that list, after which the earlier
// addresses could no longer be removed by name.
void MediaController::StartStreamCache() {
    if (!_isFirstInitCache)
        return;
    CleanMediaPathsWithFile();
    InitCache(kCacheCapacity);
    _isFirstInitCache = false;
}

void MediaController::InitCache(std::int64_t capacity) {
    _capacity = capacity;
    // The media cache holds the cap as it writes, so no stream fills the folder past it between walks.
    Cache().SetCapacity(capacity);
    _order.clear();
    _cache.clear();
    // The timer is made once. A second call empties the index and restarts the same timer, so two
    // walks never run side by side.
    if (!_mediaCacheTimer) {
        _mediaCacheTimer = ZAVCommonTimer::GetTimer(sceneObject(), 1.f, 2147483648.f);
        engine::Ref<MediaController> self(this);
        _mediaCacheTimer->TimerNextHandler = [self](float) {
            if (self && FeedIsCommon())
                self->CachingWalk();
        };
    }
    _mediaCacheTimer->StartTimer();
}

// Puts the address at the front of the index and saves the list. It does not fetch anything: the
// walk calls AddMediaCacheWithUrl for that just before.
void MediaController::AddVideoCache(const std::string& url, const std::shared_ptr<MediaItem>& item) {
    std::int64_t size = GetAllMediaSize();
    engine::Log::Info(fmt::format("{}Size-{}------------------------------", kTag, size));
    // The size is what the folder holds, not a sum over the index. Reaching the capacity exactly
    // already counts as full, and one call evicts at most one node, the oldest. With an empty
    // index there is nothing to evict and the address is simply added.
    if (size >= _capacity && !_order.empty())
        RemoveNode(_order.back().Key);
    // Keeps one node per address. With the order B, A, adding A again drops the old node and gives
    // A, B; the map entry is then pointed at the new node, since the old iterator died with the
    // erase.
    if (auto it = _cache.find(url); it != _cache.end())
        _order.erase(it->second);
    _order.push_front({url, item});
    _cache[url] = _order.begin();
    SaveMediaPathsToFile();
}

void MediaController::RemoveNode(std::string key) {
    auto it = _cache.find(key);
    if (it == _cache.end())
        return;
    // The list node goes first because its iterator is stored in the map entry erased next. The
    // saved list is not rewritten here; AddVideoCache does that once the new node is in.
    _order.erase(it->second);
    _cache.erase(it);
    RemoveMediaFromCache(key);
}

// Only the addresses are stored, as a JSON array with the most recent first. The items are not, so
// the saved list serves for cleaning and not for rebuilding the index.
void MediaController::SaveMediaPathsToFile() {
    nlohmann::json paths = nlohmann::json::array();
    for (const auto& node : _order)
        paths.push_back(node.Key);
    std::string text = paths.dump();
    engine::Settings::SetString(kPathsKey, text);
    engine::Settings::Save();
    engine::Log::Info(kTag + "Save " + text);
}

void MediaController::CleanMediaPathsWithFile() {
    CleanMediaCache(true);
}

void MediaController::ClearAllMediaCacheResource() {
    CleanMediaCache(false);
}

void MediaController::CleanMediaCache(bool spareInUse) {
    std::string text = engine::Settings::GetString(kPathsKey);
    if (!text.empty()) {
        // Parsing with exceptions off turns malformed text into a discarded value, which is not an
        // array and so takes the warning branch. Entries that are not strings are skipped.
        auto paths = nlohmann::json::parse(text, nullptr, false);
        if (!paths.is_array())
            engine::Log::Warning(kTag +
                                 "the saved address list is unreadable; the folder is cleaned all the same");
        else
            for (const auto& p : paths)
                if (p.is_string())
                    RemoveMediaFromCache(p.get<std::string>());
    }
    for (const auto& node : _order)
        RemoveMediaFromCache(node.Key);
    _order.clear();
    _cache.clear();
    engine::Settings::DeleteKey(kPathsKey);
    // What counts against the capacity is the folder, so it is emptied by what it holds, not by the list.
    std::vector<std::string> keep;
    if (spareInUse) {
        // Asked after the removals above, so the names kept belong to addresses the media cache
        // still lists. Without spareInUse the keep list stays empty.
        for (const auto& url : Cache().Urls())
            for (auto& name : engine::video::MediaCache::FileNamesOf(url))
                keep.push_back(std::move(name));
        if (auto* offered = VideoCacheManager::Instance())
            if (auto entry = offered->GetCacheLastWorkInfo())
                for (auto& name : engine::video::MediaCache::FileNamesOf(entry->playUrl))
                    keep.push_back(std::move(name));
    }
    VESKFileUtil::CleanCache(Cache().folder().string(), keep);
}

std::optional<std::vector<MediaController::CacheNode>> MediaController::GetAllWorkItemsCache() const {
    if (_order.empty())
        return std::nullopt;
    // A snapshot: later additions and evictions do not change the returned vector, though its
    // nodes share their items with the index.
    return std::vector<CacheNode>(_order.begin(), _order.end());
}

std::int64_t MediaController::GetAllMediaSize() const {
    return VESKFileUtil::CalculateTotalSize(Cache().folder().string());
}

// Does nothing until InitCache has made the timer, and the same holds for StopCacheMedia.
void MediaController::StartCacheMedia() {
    if (_mediaCacheTimer)
        _mediaCacheTimer->StartTimer();
}

void MediaController::StopCacheMedia() {
    if (_mediaCacheTimer)
        _mediaCacheTimer->StopTimer();
}

bool MediaController::IsSupportCaching() const {
    auto* q = MediaItemListManager::Instance();
    bool noQueue = q == nullptr;
    bool empty = !q || q->Items().empty();
    bool supported = Cache().IsCachingSupported();
    if (!noQueue && !empty && FeedIsCommon() && supported)
        return true;
    // The first three flags are reasons against caching, while the last is a condition met. So
    // "true-false-false-true" means that only the media cache itself refused.
    engine::Log::Info(fmt::format("{}{}-{}-{}-{}", kTag, !supported, noQueue, empty, FeedIsCommon()));
    return false;
}

CacheStatus MediaController::GetCachedMediaStatus(const std::string& url, float* progress) const {
    return Cache().Status(url, progress);
}

void MediaController::AddMediaCacheWithUrl(const std::string& url) {
    bool supported = IsSupportCaching();
    if (supported && IsHttp(url)) {
        Cache().Add(url, {}, {kMaxRequiredBitRate});
        return;
    }
    engine::Log::Info(fmt::format("{}AddMediaCacheWithUrl-{}-{}-{}", kTag, false, supported, !IsHttp(url)));
}

void MediaController::PauseDownLoadOfMediaToCache(const std::string& url) {
    Cache().Pause(url);
}

void MediaController::ResumeDownloadOfMediaToCache(const std::string& url) {
    Cache().Resume(url);
}

void MediaController::CancelDownloadOfMediaToCache(const std::string& url) {
    Cache().Cancel(url);
}

void MediaController::RemoveMediaFromCache(const std::string& url) {
    Cache().Remove(url);
    engine::Log::Info(kTag + "Remove " + url);
}

// One tick of the timer. The current video comes first: its neighbours are looked at only when it
// is fully cached or live, and every other state ends the tick here.
void MediaController::CachingWalk() {
    auto* q = MediaItemListManager::Instance();
    if (!q || !IsSupportCaching())
        return;
    const auto& items = q->Items();
    int i = q->PlaylistIndex();
    if (i < 0 || i >= static_cast<int>(items.size()))
        return;
    int step = VESKGlobalSetting::feedIsSwitchPre ? -1 : 1;
    // Copying the pointer keeps the item alive for the whole tick, and the url reference below
    // points into it.
    auto c = items[static_cast<size_t>(i)];
    if (!c->isLive) {
        // Both direct neighbours are paused so they do not compete with the current video. If that
        // one turns out to be cached, CacheMediaWithIndex may resume a neighbour within the same
        // tick.
        for (int n : {i - 1, i + 1})
            if (n >= 0 && n < static_cast<int>(items.size()) && !items[static_cast<size_t>(n)]->isLive)
                PauseDownLoadOfMediaToCache(items[static_cast<size_t>(n)]->mediaPath.path);
        const std::string& url = c->mediaPath.path;
        if (!IsHttp(url))
            return;
        switch (GetCachedMediaStatus(url, nullptr)) {
        case CacheStatus::NotCached:
            engine::Log::Info(kTag + "CachingCurrentVideo-NotCached------------------------------");
            AddMediaCacheWithUrl(url);
            AddVideoCache(url, c);
            return;
        case CacheStatus::Caching:
            engine::Log::Info(kTag + "CachingCurrentVideo-Caching------------------------------");
            return;
        case CacheStatus::Cached:
            // Sent on every tick that finds the video cached, so listeners receive the same index
            // repeatedly.
            EventDispatcher::Instance().dispatchEvent(EventName::CACHED_VIDEO_COMPLELTE, i);
            break;
        case CacheStatus::Failed:
            engine::Log::Info(kTag + "CachingCurrentVideo-Failed------------------------------");
            return;
        case CacheStatus::Paused:
            engine::Log::Info(kTag + "CachingCurrentVideo-Paused------------------------------");
            ResumeDownloadOfMediaToCache(url);
            return;
        }
    }
    CacheMediaWithIndex(i + step, i, step);
}

// Starts or resumes at most one download per call, then returns; further items wait for later
// ticks. Live, cached and failed items are stepped over but still use up the window: from index 10
// with step 1 it looks at 11 to 15 and stops at 16, as 6 exceeds kCacheAhead.
void MediaController::CacheMediaWithIndex(int m, int current, int step) {
    auto* q = MediaItemListManager::Instance();
    // Bounded by the window: each step moves one index further from the current one.
    while (true) {
        // Counted again each round, since the loop also dispatches events and the queue is read
        // anew after them.
        int count = q ? static_cast<int>(q->Items().size()) : 0;
        if (m < 0 || m >= count || std::abs(m - current) > kCacheAhead || !IsSupportCaching()) {
            engine::Log::Info(
                fmt::format("{}CacheMediaWithIndex-{}-------------------------------IsNotSupport", kTag, m));
            return;
        }
        auto n = q->Items()[static_cast<size_t>(m)];
        if (n->isLive) {
            engine::Log::Info(
                fmt::format("{}CacheMediaWithIndex-{}-------------------------------isLive", kTag, m));
            m += step;
            continue;
        }
        const std::string& url = n->mediaPath.path;
        if (!IsHttp(url))
            return;
        float p = 0;
        switch (GetCachedMediaStatus(url, &p)) {
        case CacheStatus::NotCached:
            AddMediaCacheWithUrl(url);
            AddVideoCache(url, n);
            engine::Log::Info(
                fmt::format("{} {}CacheMediaWithIndex-NotCached------------------------------", kTag, m));
            return;
        case CacheStatus::Caching:
            // The item's percent is the share wanted ahead of time. With 0.2, progress of 0.15
            // lets the download run on and 0.25 pauses it. The next item is not started now but on
            // a later tick, through the Paused case.
            if (n->percent < p) {
                engine::Log::Info(fmt::format(
                    "{}{} "
                    "CacheMediaWithIndex-Caching-PauseDownLoadOfMediaToCache------------------------------",
                    kTag, m));
                PauseDownLoadOfMediaToCache(url);
            }
            engine::Log::Info(
                fmt::format("{}{} CacheMediaWithIndex-Caching------------------------------", kTag, m));
            return;
        case CacheStatus::Cached:
            EventDispatcher::Instance().dispatchEvent(EventName::CACHED_VIDEO_COMPLELTE, m);
            m += step;
            continue;
        case CacheStatus::Failed:
            engine::Log::Info(
                fmt::format("{}{} CacheMediaWithIndex-Failed------------------------------", kTag, m));
            m += step;
            continue;
        case CacheStatus::Paused:
            // The same test as for Caching, so an item paused for having enough is passed over and
            // not resumed. One paused earlier, at or below its share, for example as a neighbour
            // in CachingWalk, is resumed.
            if (n->percent < p) {
                m += step;
                continue;
            }
            ResumeDownloadOfMediaToCache(url);
            return;
        }
        return;
    }
}

} // namespace vr
