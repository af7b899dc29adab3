// Keeps the list of feed works the media cache held in full, on the start-up's object "CenterController",
// so that the next start can offer the one cached last as its first video, played from disk.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/video/MediaCache.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct VidroVideoItemInfo;

struct VideCacheModel {
    std::vector<std::shared_ptr<VidroVideoItemInfo>> CacheWorkInfos;
};

class VideoCacheManager final : public engine::Component {
public:
    using Entry = std::shared_ptr<VidroVideoItemInfo>;

    // The one of the loaded scenes, found on first use and kept, its saved list loaded and trimmed then;
    // null when there is none.
    static VideoCacheManager* Instance();

    // Loads the saved list and trims it to its last entry, dropping the others' streams.
    void InitCache();
    Entry GetCacheLastWorkInfo() const;
    void SaveCachedVideoWithWorkInfo(const Entry& entry);
    const VideCacheModel& Model() const { return _videCacheModel; }

    void CacheWithUrl(const std::string& url);
    void AddMediaCacheWithUrl(const std::string& url);
    void RemoveMediaFromCache(const std::string& url);
    void PauseDownLoadOfMediaToCache(const std::string& url);
    void ResumeDownloadOfMediaToCache(const std::string& url);
    void CancelDownloadOfMediaToCache(const std::string& url);
    bool IsSupportCaching() const;
    engine::video::CacheStatus GetCachedMediaStatus(const std::string& url, float* progress) const;

    // The start's clean-up of the media cache folder: everything goes but the stream of the work the
    // saved list offers first, so that work really plays from disk; the saved address list goes too.
    static void CleanMediaCacheAtStart();

    void Start() override;
    void OnDestroy() override;

private:
    void Save() const;
    void OnFirstFrame(const std::any& arg);
    void OnCachedVideoComplete(const std::any& arg);

    VideCacheModel _videCacheModel;
};

} // namespace vr
