/*
 * Keeps a list of cached works in memory and as JSON in the preferences, and passes download
 * commands on to the engine's media cache. The first successful Instance call loads the saved list
 * and cuts it to its last entry. After that a completed download adds or renews an entry and
 * saves, and a first frame takes its work out of the list in memory. Order matters throughout: the
 * last entry is the one GetCacheLastWorkInfo returns and the one whose files
 * CleanMediaCacheAtStart spares.
 */
#include "player/core/VideoCacheManager.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/video/VideoSystem.h"
#include "net/records/JsonMapper.h"
#include "player/core/VESKFileUtil.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/settings/PrefstoreManager.h"
#include "shell/settings/SettingKeys.h"
#include "shell/state/VESKCommonUtil.h"

#include "engine/app/Settings.h"

namespace vr {

ENGINE_COMPONENT(VideoCacheManager)

namespace {

const char* kTag = "[VeskVR Caching]: ";

// One saved entry: the work's fields and the entry's own; its media item is made anew from them.
struct StoredEntry : UserWork {
    std::string path;
    std::int32_t vtype{1};

    // One tuple serves both reading and writing, so a field added here is saved and loaded alike.
    static constexpr auto Fields() {
        return std::tuple_cat(UserWork::Fields(), std::tuple{Field("path", &StoredEntry::path),
                                                             Field("vtype", &StoredEntry::vtype)});
    }
};

engine::video::MediaCache& Cache() {
    return engine::video::VideoSystem::mediaCache();
}

// The saved list, read without trusting its shape: a text that is no such object gives an empty list.
std::vector<VideoCacheManager::Entry> LoadSaved() {
    std::vector<VideoCacheManager::Entry> list;
    std::string text = PrefstoreManager::Instance().GetStringWithType(PrefstoreType::VIDEO_CACHE);
    // Nothing saved yet is a normal state and gives no warning.
    if (text.empty())
        return list;
    ReadReport report;
    Json j = ParseJsonText(text, report);
    const Json* works =
        report.ok() && j.is_object() && j.contains("CacheWorkInfos") ? &j["CacheWorkInfos"] : nullptr;
    // Covers text that does not parse, a root that is no object, a missing key and a value that is
    // no array.
    if (!works || !works->is_array()) {
        engine::Log::Warning(std::string(kTag) +
                             "the saved list of cached works is unreadable; it is ignored");
        return list;
    }
    for (const auto& item : *works) {
        StoredEntry stored;
        // One bad entry is skipped and the others still load. An empty playUrl counts as bad,
        // since the entry is played and its stream removed by that address.
        if (!item.is_object() || !FromJson(item, stored).ok() || stored.playUrl.empty()) {
            engine::Log::Warning(std::string(kTag) + "a saved cached work is unreadable; it is left out");
            continue;
        }
        // Set on each loaded entry, whatever value was saved.
        stored.feedType = 1;
        auto entry = std::make_shared<VidroVideoItemInfo>(stored, engine::video::PathKind::AbsolutePathOrUrl);
        // The entry is built from the work's fields, so these two, which belong to the entry
        // itself, are copied by hand.
        entry->path = stored.path;
        entry->vtype = stored.vtype;
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace

VideoCacheManager* VideoCacheManager::Instance() {
    auto& slot = engine::LastInstance<VideoCacheManager>();
    // InitCache runs only when the search fills the slot. While no component is found the slot
    // stays empty and the next call searches again.
    if (!slot) {
        slot = engine::SceneObject::FindObjectOfType<VideoCacheManager>(true);
        if (slot)
            slot->InitCache();
    }
    return slot.get();
}

void VideoCacheManager::InitCache() {
    _videCacheModel.CacheWorkInfos = LoadSaved();
    auto& list = _videCacheModel.CacheWorkInfos;
    if (list.empty())
        return;
    // A shared pointer of its own, so the entry outlives the list being replaced below.
    Entry last = list.back();
    // With A, B and C saved, the streams of A and B are removed and the list becomes just C. An
    // older entry with the same work or the same address as C is passed over, because removing its
    // address could delete the stream that is to stay.
    for (const auto& e : list)
        if (e->workId != last->workId && e->playUrl != last->playUrl)
            Cache().Remove(e->playUrl);
    list = {last};
    Save();
}

VideoCacheManager::Entry VideoCacheManager::GetCacheLastWorkInfo() const {
    const auto& list = _videCacheModel.CacheWorkInfos;
    if (list.empty())
        return nullptr;
    engine::Log::Info(std::string(kTag) + "GetCacheLastWorkInfo-" + list.back()->workId);
    return list.back();
}

void VideoCacheManager::SaveCachedVideoWithWorkInfo(const Entry& entry) {
    if (!entry)
        return;
    auto& list = _videCacheModel.CacheWorkInfos;
    // One entry per work: a page loaded again brings new objects for works already listed. The list is
    // stored only when it changed, not on every caching step that finds the work cached.
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e->workId == entry->workId; });
    // The very same object is already listed, so there is nothing to store.
    if (it != list.end() && *it == entry)
        return;
    // A new object for a listed work takes the old one's place without moving: in [A, B] a fresh A
    // gives [A', B], and B is still the last.
    if (it != list.end()) {
        *it = entry;
    } else {
        engine::Log::Info(std::string(kTag) + "EventName.CACHED_VIDEO_COMPLELTE -" + entry->playUrl);
        list.push_back(entry);
    }
    Save();
}

void VideoCacheManager::Save() const {
    const auto& list = _videCacheModel.CacheWorkInfos;
    // An empty list is not written, so the text saved before stays.
    if (list.empty())
        return;
    Json works = Json::array();
    for (const auto& e : list) {
        StoredEntry stored;
        // Copies only the work's part of the entry; path and vtype follow separately, mirroring
        // LoadSaved.
        static_cast<UserWork&>(stored) = *e;
        stored.path = e->path;
        stored.vtype = e->vtype;
        works.push_back(ToJson(stored));
    }
    PrefstoreManager::Instance().SetStringWithType(PrefstoreType::VIDEO_CACHE,
                                                   Json{{"CacheWorkInfos", std::move(works)}}.dump());
}

void VideoCacheManager::CacheWithUrl(const std::string& url) {
    // Only this way in asks whether caching is supported; AddMediaCacheWithUrl called directly
    // does not.
    if (IsSupportCaching())
        AddMediaCacheWithUrl(url);
}

void VideoCacheManager::AddMediaCacheWithUrl(const std::string& url) {
    // Looks for the scheme anywhere in the text. Anything without one, such as a local path, is
    // logged and not queued.
    if (url.find("https://") == std::string::npos && url.find("http://") == std::string::npos) {
        engine::Log::Info(std::string(kTag) + "VideoCacheManager-AddMediaCacheWithUrl-URL-ERROR");
        return;
    }
    Cache().Add(url, {}, {2048});
    engine::Log::Info(std::string(kTag) + "VideoCacheManager-AddMediaCacheWithUrl-" + url);
}

void VideoCacheManager::RemoveMediaFromCache(const std::string& url) {
    Cache().Remove(url);
    engine::Log::Info(std::string(kTag) + "VideoCacheManager-RemoveMediaFromCache-" + url);
}

void VideoCacheManager::PauseDownLoadOfMediaToCache(const std::string& url) {
    Cache().Pause(url);
    engine::Log::Info(std::string(kTag) + "VideoCacheManager-PauseDownLoadOfMediaToCache-" + url);
}

void VideoCacheManager::ResumeDownloadOfMediaToCache(const std::string& url) {
    Cache().Resume(url);
    engine::Log::Info(std::string(kTag) + "VideoCacheManager-ResumeDownloadOfMediaToCache-" + url);
}

void VideoCacheManager::CancelDownloadOfMediaToCache(const std::string& url) {
    Cache().Cancel(url);
    engine::Log::Info(std::string(kTag) + "VideoCacheManager-CancelDownloadOfMediaToCache-" + url);
}

bool VideoCacheManager::IsSupportCaching() const {
    return Cache().IsCachingSupported();
}

engine::video::CacheStatus VideoCacheManager::GetCachedMediaStatus(const std::string& url,
                                                                   float* progress) const {
    return Cache().Status(url, progress);
}

void VideoCacheManager::CleanMediaCacheAtStart() {
    // Reads the preferences itself, being static, and so works before any instance exists. It
    // takes the last entry, the same one InitCache keeps.
    auto saved = LoadSaved();
    std::vector<std::string> keep;
    // With nothing saved the list of names stays empty and the whole folder is cleared.
    if (!saved.empty())
        keep = engine::video::MediaCache::FileNamesOf(saved.back()->playUrl);
    VESKFileUtil::CleanCache(Cache().folder().string(), keep);
    engine::Settings::DeleteKey(std::string(SettingKeys::CACHE_MEDIA_PATHS));
}

void VideoCacheManager::Start() {
    auto& bus = EventDispatcher::Instance();
    bus.addEventListener(EventName::VESK_MEDIA_FIRST_FRAME, this, &VideoCacheManager::OnFirstFrame);
    bus.addEventListener(EventName::CACHED_VIDEO_COMPLELTE, this, &VideoCacheManager::OnCachedVideoComplete);
}

void VideoCacheManager::OnDestroy() {
    auto& slot = engine::LastInstance<VideoCacheManager>();
    // A later instance may hold the slot by now; only its own entry is cleared.
    if (slot == this)
        slot.reset();
}

void VideoCacheManager::OnFirstFrame(const std::any& arg) {
    auto& lists = MainVideoPlayListController::GetInstance();
    if (!arg.has_value() || lists.IsEditTypeOrAlbumType())
        return;
    // The index counts in the list now playing. -1 lies outside every list and yields no entry.
    auto entry = lists.GetVidroVideoItemInfoWithIndex(EventArgs::Int(arg, -1));
    if (!entry)
        return;
    auto& list = _videCacheModel.CacheWorkInfos;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e->workId == entry->workId; });
    // Changes the list in memory only; the saved text follows at the next Save that has an entry
    // to write.
    if (it != list.end())
        list.erase(it);
}

void VideoCacheManager::OnCachedVideoComplete(const std::any& arg) {
    auto& lists = MainVideoPlayListController::GetInstance();
    if (!arg.has_value() || lists.IsEditTypeOrAlbumType())
        return;
    // A null entry, from an index outside the list, is turned away there.
    SaveCachedVideoWithWorkInfo(lists.GetVidroVideoItemInfoWithIndex(EventArgs::Int(arg, -1)));
}

} // namespace vr
