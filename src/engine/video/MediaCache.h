// Keeps HTTP streams in a folder on disk: each is fetched in ranged requests of a bounded size, so a
// fetch that breaks, is paused or stops resumes from the bytes already stored. A stream counts as
// cached only when every byte arrived and the server's length held. Players read streams through it
// while they arrive. Answers are written as they arrive, never held whole; the folder's cap and the
// disk's free space are checked at every write. Where the disk takes no more, a stream a player reads
// goes on in memory without being cached. Main thread only (readers wait on their own threads); the
// bytes reach the file, and a whole stream its name and recorded length, on a writer thread of the
// cache's own. The main thread waits for the writer thread only when 16 MB are queued for it, for the
// one write under way when a stream is dropped, and at the cache's end for what is queued.
#pragma once

#include "engine/video/ByteSource.h"
#include "engine/video/StreamFetcher.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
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
    // What the disk keeps free whatever the cap.
    static constexpr int64_t kFreeSpaceMargin = int64_t{200} << 20;
    // The most of one stream held in memory when the disk takes no more of it.
    static constexpr int64_t kMemoryLimit = int64_t{512} << 20;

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
    // The most the folder may hold (0: no cap but the disk's). Whole streams no player reads are
    // evicted, least recently used first, to make room; past that a stream is not cached.
    void SetCapacity(int64_t bytes) { m_capacity = std::max<int64_t>(0, bytes); }
    // Free bytes on the folder's disk; tests stand in for a full disk with it.
    void SetFreeSpaceProbe(std::function<int64_t()> probe) { m_freeSpace = std::move(probe); }
    // Writes a piece of a stream's file (pwrite's contract), on the writer thread; tests stand in for a
    // slow or failing disk with it.
    using FileWrite = std::function<ssize_t(int fd, const void* bytes, size_t n, off_t offset)>;
    void SetFileWrite(FileWrite write);

    struct Entry;
    struct Life;
    struct Writer;

private:
    std::shared_ptr<Entry> Make(const std::string& url, bool added);
    void FetchNext(const std::shared_ptr<Entry>& e);
    void OnHead(const std::shared_ptr<Entry>& e, const FetchAnswer& answer);
    void OnData(const std::shared_ptr<Entry>& e, const uint8_t* bytes, size_t n);
    void OnDone(const std::shared_ptr<Entry>& e, const FetchAnswer& answer);
    bool Store(Entry& e, int64_t offset, const uint8_t* bytes, int64_t n);
    bool Keep(Entry& e, int64_t offset, const uint8_t* bytes, int64_t n);
    bool Queue(Entry& e, int64_t offset, const uint8_t* bytes, int64_t n);
    void Settle(Entry& e);
    void Abandon(Entry& e);
    bool RoomFor(Entry& e, int64_t n, std::string& why);
    int64_t Used();
    void RemoveFile(const std::filesystem::path& path);
    void ToMemory(Entry& e, const std::string& why, int64_t from);
    void Retry(const std::shared_ptr<Entry>& e, const std::string& why);
    void Fail(Entry& e, const std::string& why, bool quiet = false);
    bool DropBroken(const std::string& url, const Entry* entry);
    void Complete(Entry& e);
    bool QueueEnd(Entry& e);
    void EndInMemory(Entry& e);
    void Finished(Entry& e, const std::string& error);
    bool Adopt(Entry& e);
    void StopFetch(Entry& e);
    void Drop(const std::string& url);
    void Release(const std::string& url, const Entry* entry);

    std::filesystem::path m_folder;
    std::unique_ptr<StreamFetcher> m_fetcher;
    std::map<std::string, std::shared_ptr<Entry>> m_entries;
    int64_t m_chunk{kDefaultChunk};
    int64_t m_capacity{0};
    std::function<int64_t()> m_freeSpace;
    int64_t m_used{-1}; // bytes in the folder, counted once and kept up to date after
    uint64_t m_clock{0};
    bool m_diskWarned{false};
    std::shared_ptr<Life> m_life;
    std::unique_ptr<Writer> m_writer;
};

} // namespace engine::video
