// Keeps HTTP streams in a folder on disk: each is fetched in ranged requests of a bounded size, so a
// fetch that breaks, is paused or stops resumes from the bytes already stored. A stream counts as
// cached only when every byte arrived and the server's length held. Players read streams through it
// while they arrive. Main thread only (readers wait on their own threads).
#pragma once

#include "engine/video/ByteSource.h"
#include "engine/video/StreamFetcher.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::video {

enum class CacheStatus { NotCached = 0, Caching = 1, Cached = 2, Failed = 3, Paused = 4 };

struct CacheOptions {
    // The highest bit rate (kbit/s) a stream with several variants may be fetched at; a plain file
    // has one variant, which is fetched whatever its rate.
    int maxRequiredBitRate{0};
};

class MediaCache final {
public:
    static constexpr int64_t kDefaultChunk = 512 * 1024;
    // Failed requests in a row (with no byte gained) before a stream counts as failed.
    static constexpr int kMaxRetries = 3;

    MediaCache(std::filesystem::path folder, std::unique_ptr<StreamFetcher> fetcher);
    ~MediaCache();
    MediaCache(const MediaCache&) = delete;
    MediaCache& operator=(const MediaCache&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    bool IsCachingSupported() const { return m_fetcher != nullptr; }

    // Starts fetching the address; false for an address that is not http(s), one already added, or
    // one that failed (a failed address is fetched again only after Remove).
    bool Add(const std::string& url, StreamFetcher::Headers headers = {}, CacheOptions options = {});
    CacheStatus Status(const std::string& url, float* progress = nullptr) const;
    void Pause(const std::string& url);
    void Resume(const std::string& url);
    // Stops a fetch and drops what it stored; a cached stream stays.
    void Cancel(const std::string& url);
    // Drops the stream whatever its state. A player reading it goes on reading what it holds.
    void Remove(const std::string& url);

    // A reader for a player: from the stored file, waiting for bytes still being fetched. A stream
    // that was not added is fetched for the reader alone and dropped when the last reader goes.
    std::shared_ptr<ByteSource> OpenStream(const std::string& url, std::string* error);

    // The names of the files a stream may leave in the folder, so a clean-up can spare them. A whole
    // stream found there at the next run is taken as cached when its recorded length holds.
    static std::vector<std::string> FileNamesOf(const std::string& url);
    // The addresses it holds now: added, being fetched or being read.
    std::vector<std::string> Urls() const;

    // Bytes per request.
    void SetChunkSize(int64_t bytes) { m_chunk = bytes > 0 ? bytes : kDefaultChunk; }

    struct Entry;
    struct Life;

private:
    std::shared_ptr<Entry> Make(const std::string& url, bool added);
    void FetchNext(const std::shared_ptr<Entry>& e);
    void OnAnswer(const std::shared_ptr<Entry>& e, int64_t first, FetchAnswer answer);
    bool Store(Entry& e, int64_t offset, const std::string& bytes);
    void Retry(const std::shared_ptr<Entry>& e, const std::string& why);
    void Fail(Entry& e, const std::string& why);
    void Complete(Entry& e);
    bool Adopt(Entry& e);
    void StopFetch(Entry& e);
    void Drop(const std::string& url);
    void Release(const std::string& url, const Entry* entry);

    std::filesystem::path m_folder;
    std::unique_ptr<StreamFetcher> m_fetcher;
    std::map<std::string, std::shared_ptr<Entry>> m_entries;
    int64_t m_chunk{kDefaultChunk};
    std::shared_ptr<Life> m_life;
};

} // namespace engine::video
