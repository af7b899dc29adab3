#include "engine/video/MediaCache.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/video/VideoTypes.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace engine::video {

namespace {

const char* kTag = "[Video Cache]: ";

std::string FileStem(const std::string& url) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}", h);
}

// Server texts in log lines are cut: a hostile header must not flood the log.
std::string Clip(std::string_view text) {
    constexpr size_t kMax = 200;
    return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "…";
}

bool ParseInt(std::string_view s, int64_t& out) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// "bytes first-last/total", total "*" when unknown (-1).
bool ParseContentRange(std::string_view v, int64_t& first, int64_t& last, int64_t& total) {
    if (!v.starts_with("bytes "))
        return false;
    v.remove_prefix(6);
    auto dash = v.find('-'), slash = v.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash)
        return false;
    if (!ParseInt(v.substr(0, dash), first) || !ParseInt(v.substr(dash + 1, slash - dash - 1), last) ||
        last < first)
        return false;
    auto t = v.substr(slash + 1);
    if (t == "*") {
        total = -1;
        return true;
    }
    return ParseInt(t, total) && total > last;
}

std::string TooLargeForMemory() {
    return fmt::format("the stream is larger than the {} bytes it may take in memory",
                       MediaCache::kMemoryLimit);
}

} // namespace

// What readers on other threads share with the fetch.
struct StreamState {
    std::mutex mutex;
    std::condition_variable arrived;
    int64_t available{0};
    int64_t total{-1};
    bool complete{false};
    bool failed{false};
    std::string error;
    std::atomic<int> waiting{0};
    // Bytes from memoryFrom on are in memory rather than in the file (the disk took no more).
    bool inMemory{false};
    int64_t memoryFrom{0};
    std::vector<uint8_t> memory;
};

struct MediaCache::Life {};

namespace {

// A stream's part file and the pieces queued for it, shared by its entry and the writer thread. The
// file closes when both let go, so a write under way never lands in a file number reused meanwhile.
struct FileWrites {
    struct Piece {
        int64_t offset{0};
        std::vector<uint8_t> bytes;
    };
    int fd{-1};
    std::shared_ptr<StreamState> state;
    std::filesystem::path partPath, donePath, sizePath;
    // Posted to the main thread when a write fails or the stream's end is written.
    std::function<void()> changed;
    // The rest under the writer's mutex. The front piece stays queued while it is written.
    std::deque<Piece> pieces;
    bool writing{false};
    bool abandoned{false}; // dropped or failed: nothing more is written
    int error{0};          // the failed write's errno; its piece and those after stay queued
    int64_t partial{0};    // bytes of the failed piece that reached the file anyway
    // The stream's end, behind its pieces: readers told it is whole and, with keep, the file given its
    // whole name and its length recorded beside it.
    bool finish{false};
    bool keep{false};
    std::optional<std::string> finished; // the end's outcome for the main thread: empty, or why it failed

    ~FileWrites() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Most bytes queued for the disk before the main thread waits for it.
constexpr int64_t kWriteBacklog = int64_t{16} << 20;
// Written pieces' buffers kept for the next ones (fresh pages cost as much as the copy).
constexpr size_t kSpareBuffers = 4;

} // namespace

// One thread per cache writes the queued pieces in order; readers see bytes only once they are written.
struct MediaCache::Writer {
    std::mutex mutex;
    std::condition_variable wake; // work or stop, to the thread
    std::condition_variable done; // a piece written or failed, to the main thread
    std::deque<std::shared_ptr<FileWrites>> ready;
    std::vector<std::vector<uint8_t>> spare;
    int64_t queued{0};
    bool stop{false};
    FileWrite write{
        [](int fd, const void* bytes, size_t n, off_t offset) { return ::pwrite(fd, bytes, n, offset); }};
    std::thread thread;

    void Start() {
        if (!thread.joinable())
            thread = std::thread([this] { Run(); });
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !ready.empty(); });
            if (ready.empty())
                return; // stopping, with every queued piece and end written
            auto f = std::move(ready.front());
            ready.pop_front();
            if (f->abandoned || f->error != 0)
                continue;
            if (!f->pieces.empty())
                WriteFront(lock, f);
            else if (f->finish)
                Finish(lock, f);
            done.notify_all();
        }
    }

    void WriteFront(std::unique_lock<std::mutex>& lock, const std::shared_ptr<FileWrites>& f) {
        f->writing = true;
        auto& piece = f->pieces.front(); // stays put while others are queued behind it
        auto writeFn = write;
        lock.unlock();
        auto n = static_cast<int64_t>(piece.bytes.size());
        int64_t at = 0;
        int error = 0;
        while (at < n) {
            ssize_t w =
                writeFn(f->fd, piece.bytes.data() + at, static_cast<size_t>(n - at), piece.offset + at);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = w < 0 ? errno : ENOSPC;
                break;
            }
            at += w;
        }
        lock.lock();
        f->writing = false;
        if (error != 0)
            f->partial = at; // counted in the folder once, whoever takes the piece back
        if (error != 0 && !f->abandoned) {
            f->error = error;
            // Its pieces are not written now: they leave the backlog at once, not when the main
            // thread takes them back, so a fetch waiting for room there goes on.
            for (auto& p : f->pieces)
                queued -= static_cast<int64_t>(p.bytes.size());
            MainThread::Post(f->changed);
        } else if (error == 0) {
            {
                auto& s = *f->state;
                std::lock_guard state(s.mutex);
                int64_t end = piece.offset + n;
                // Bytes kept in memory after the file's last piece follow it at once.
                s.available = s.inMemory && end >= s.memoryFrom
                                  ? s.memoryFrom + static_cast<int64_t>(s.memory.size())
                                  : end;
            }
            f->state->arrived.notify_all();
            queued -= n;
            if (spare.size() < kSpareBuffers)
                spare.push_back(std::move(piece.bytes));
            f->pieces.pop_front();
            if ((!f->pieces.empty() || f->finish) && !f->abandoned)
                ready.push_back(f);
        }
    }

    // Every piece is written: the stream is whole for its readers and, kept, under its whole name.
    void Finish(std::unique_lock<std::mutex>& lock, const std::shared_ptr<FileWrites>& f) {
        f->writing = true;
        bool keep = f->keep;
        lock.unlock();
        auto& s = *f->state;
        int64_t length;
        {
            std::lock_guard state(s.mutex);
            length = s.available;
        }
        std::error_code ec;
        if (keep) {
            std::filesystem::rename(f->partPath, f->donePath, ec);
            if (!ec) {
                // The length goes beside the stream (written whole, then renamed), so a later run can
                // tell a cut file.
                auto temp = f->sizePath;
                temp += ".tmp";
                {
                    std::ofstream out(temp, std::ios::trunc);
                    out << length << '\n';
                }
                std::error_code ignored;
                std::filesystem::rename(temp, f->sizePath, ignored);
            }
        }
        if (!ec) {
            {
                std::lock_guard state(s.mutex);
                s.complete = true;
                s.total = length;
            }
            s.arrived.notify_all();
        }
        lock.lock();
        f->writing = false;
        f->finish = false;
        if (!f->abandoned) {
            f->finished = ec ? ec.message() : std::string();
            MainThread::Post(f->changed);
        }
    }
};

struct MediaCache::Entry {
    std::string url;
    std::filesystem::path partPath;
    std::filesystem::path donePath;
    std::filesystem::path sizePath;
    std::shared_ptr<FileWrites> writes; // none when the part file could not be made
    bool completing{false};             // every byte came; its end is queued behind its writes
    std::shared_ptr<StreamState> state{std::make_shared<StreamState>()};
    int64_t stored{0}; // the end of the bytes taken: written, queued for the file or in memory
    CacheStatus status{CacheStatus::Caching};
    bool added{false};
    bool memory{false}; // played from memory, never counted as cached
    int readers{0};
    uint64_t request{0};
    uint64_t touched{0};
    int failures{0};
    std::string etag;
    StreamFetcher::Headers headers;
    CacheOptions options;
    // The end of a stream whose server names no length, when a range came back shorter than asked.
    int64_t endHint{-1};

    // The answer under way.
    struct Answer {
        int64_t first{0};
        int64_t last{0};
        int status{0};
        bool headSeen{false};
        int64_t writeAt{0};
        int64_t end{-1};    // where its body must end (exclusive), -1 when it says nothing
        bool beyond{false}; // it names bytes past those asked: they are not taken
    } answer;
};

namespace {

class CacheReader final : public ByteSource {
public:
    CacheReader(int fd, std::shared_ptr<StreamState> state, std::function<void()> release,
                std::function<bool()> dropBroken)
        : m_fd(fd), m_state(std::move(state)), m_release(std::move(release)),
          m_dropBroken(std::move(dropBroken)) {}
    ~CacheReader() override {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_release)
            MainThread::IsMainThread() ? m_release() : MainThread::Post(std::move(m_release));
    }

    int64_t Read(int64_t offset, uint8_t* out, int64_t n) override {
        auto& s = *m_state;
        {
            std::unique_lock lock(s.mutex);
            auto ready = [&] { return m_cancelled || s.failed || s.complete || s.available > offset; };
            if (!ready()) {
                ++s.waiting;
                s.arrived.wait(lock, ready);
                --s.waiting;
            }
            if (m_cancelled)
                return -1;
            if (s.failed && s.available <= offset) {
                m_error = s.error;
                return -1;
            }
            if (offset >= s.available)
                return 0;
            n = std::min(n, s.available - offset);
            if (s.inMemory && offset >= s.memoryFrom) {
                std::memcpy(out, s.memory.data() + (offset - s.memoryFrom), static_cast<size_t>(n));
                return n;
            }
            if (s.inMemory)
                n = std::min(n, s.memoryFrom - offset);
        }
        ssize_t got = m_fd < 0 ? -1 : ::pread(m_fd, out, static_cast<size_t>(n), offset);
        if (got < 0) {
            m_error = m_fd < 0 ? "no stored bytes" : std::strerror(errno);
            return -1;
        }
        return got;
    }
    int64_t Size() override {
        std::lock_guard lock(m_state->mutex);
        return m_state->total;
    }
    int64_t Available() override {
        std::lock_guard lock(m_state->mutex);
        return m_state->available;
    }
    bool Waiting() override { return m_state->waiting.load() > 0; }
    void Cancel() override {
        {
            std::lock_guard lock(m_state->mutex);
            m_cancelled = true;
        }
        m_state->arrived.notify_all();
    }
    std::string error() override {
        std::lock_guard lock(m_state->mutex);
        return m_error.empty() ? m_state->error : m_error;
    }
    bool DropIfBroken() override { return m_dropBroken && std::exchange(m_dropBroken, nullptr)(); }

private:
    int m_fd;
    std::shared_ptr<StreamState> m_state;
    std::function<void()> m_release;
    std::function<bool()> m_dropBroken;
    bool m_cancelled{false};
    std::string m_error;
};

int64_t FreeSpace(const std::filesystem::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

} // namespace

MediaCache::MediaCache(std::filesystem::path folder, std::unique_ptr<StreamFetcher> fetcher)
    : m_folder(std::move(folder)), m_fetcher(std::move(fetcher)), m_life(std::make_shared<Life>()),
      m_writer(std::make_unique<Writer>()) {}

MediaCache::~MediaCache() {
    m_life.reset();
    // What arrived reaches the file first, so readers still running get every byte.
    {
        std::lock_guard lock(m_writer->mutex);
        m_writer->stop = true;
    }
    m_writer->wake.notify_all();
    if (m_writer->thread.joinable())
        m_writer->thread.join();
    for (auto& [url, e] : m_entries) {
        StopFetch(*e);
        // Readers still running end with what is stored.
        std::lock_guard lock(e->state->mutex);
        if (!e->state->complete) {
            e->state->failed = true;
            e->state->error = "the media cache closed";
        }
        e->state->arrived.notify_all();
    }
}

std::shared_ptr<MediaCache::Entry> MediaCache::Make(const std::string& url, bool added) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    auto e = std::make_shared<Entry>();
    e->url = url;
    e->added = added;
    e->touched = ++m_clock;
    std::string stem = FileStem(url);
    e->partPath = m_folder / (stem + ".part");
    e->donePath = m_folder / (stem + ".media");
    e->sizePath = m_folder / (stem + ".size");
    m_entries[url] = e;
    if (Adopt(*e))
        return e;
    RemoveFile(e->donePath);
    RemoveFile(e->sizePath);
    RemoveFile(e->partPath);
    int fd = ::open(e->partPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        e->writes = std::make_shared<FileWrites>();
        e->writes->fd = fd;
        e->writes->state = e->state;
        e->writes->partPath = e->partPath;
        e->writes->donePath = e->donePath;
        e->writes->sizePath = e->sizePath;
        std::weak_ptr<Entry> weak = e;
        std::weak_ptr<Life> life = m_life;
        e->writes->changed = [this, weak, life] {
            auto entry = life.expired() ? nullptr : weak.lock();
            if (!entry) // the cache or the stream is gone: nothing of `this` may be touched
                return;
            auto it = m_entries.find(entry->url);
            if (it != m_entries.end() && it->second == entry)
                Settle(*entry);
        };
    }
    if (!m_fetcher) {
        Fail(*e, "no HTTP client");
    } else if (fd < 0) {
        std::string why = fmt::format("cannot write {}: {}", e->partPath.string(), std::strerror(errno));
        // A player's own stream plays from memory; one only to be cached cannot be.
        if (added)
            Fail(*e, why, m_diskWarned);
        else
            ToMemory(*e, why, 0);
    }
    return e;
}

std::vector<std::string> MediaCache::FileNamesOf(const std::string& url) {
    std::string stem = FileStem(url);
    return {stem + ".part", stem + ".media", stem + ".size"};
}

std::vector<std::string> MediaCache::Urls() const {
    std::vector<std::string> urls;
    for (const auto& [url, e] : m_entries)
        urls.push_back(url);
    return urls;
}

// A whole stream of an earlier run, with the length recorded when it completed. One that is shorter or
// longer on disk was cut or touched, so it is fetched anew.
bool MediaCache::Adopt(Entry& e) {
    std::error_code ec;
    if (!std::filesystem::exists(e.donePath, ec))
        return false;
    int64_t recorded = -1;
    {
        std::ifstream in(e.sizePath);
        std::string text;
        if (!(in >> text) || !ParseInt(text, recorded))
            recorded = -1;
    }
    auto onDisk = std::filesystem::file_size(e.donePath, ec);
    if (ec || recorded < 0 || static_cast<int64_t>(onDisk) != recorded) {
        Log::Warning(fmt::format("{}{}: the stored stream is {} bytes, {} were recorded; fetching it again",
                                 kTag, e.url, ec ? -1 : static_cast<int64_t>(onDisk), recorded));
        return false;
    }
    e.added = true; // added by the earlier run
    e.status = CacheStatus::Cached;
    e.stored = recorded;
    std::lock_guard lock(e.state->mutex);
    e.state->available = e.state->total = recorded;
    e.state->complete = true;
    return true;
}

bool MediaCache::Add(const std::string& url, StreamFetcher::Headers headers, CacheOptions options) {
    if (!IsHttpUrl(url))
        return false;
    if (auto it = m_entries.find(url); it != m_entries.end()) {
        auto& e = *it->second;
        e.touched = ++m_clock;
        if (e.added || e.status == CacheStatus::Failed || e.memory)
            return false;
        e.added = true; // a stream a player fetches already becomes a cached one
        return true;
    }
    auto e = Make(url, true);
    e->headers = std::move(headers);
    e->options = options;
    FetchNext(e);
    return true;
}

CacheStatus MediaCache::Status(const std::string& url, float* progress) const {
    if (progress)
        *progress = 0;
    auto it = m_entries.find(url);
    if (it == m_entries.end())
        return CacheStatus::NotCached;
    auto& e = *it->second;
    // A stream played from memory cannot be cached this run.
    if (e.memory)
        return CacheStatus::Failed;
    if (!e.added)
        return CacheStatus::NotCached;
    if (progress) {
        std::lock_guard lock(e.state->mutex);
        *progress = e.state->complete ? 1.f
                    : e.state->total > 0
                        ? static_cast<float>(static_cast<double>(e.state->available) / e.state->total)
                        : 0.f;
    }
    return e.status;
}

void MediaCache::Pause(const std::string& url) {
    auto it = m_entries.find(url);
    // A completing stream has nothing left to fetch.
    if (it == m_entries.end() || it->second->status != CacheStatus::Caching || it->second->memory ||
        it->second->completing)
        return;
    StopFetch(*it->second);
    it->second->status = CacheStatus::Paused;
}

void MediaCache::Resume(const std::string& url) {
    auto it = m_entries.find(url);
    if (it == m_entries.end() || it->second->status != CacheStatus::Paused)
        return;
    it->second->status = CacheStatus::Caching;
    it->second->failures = 0;
    FetchNext(it->second);
}

void MediaCache::Cancel(const std::string& url) {
    auto it = m_entries.find(url);
    if (it == m_entries.end() || it->second->status == CacheStatus::Cached)
        return;
    Drop(url);
}

void MediaCache::Remove(const std::string& url) {
    if (m_entries.count(url))
        Drop(url);
}

void MediaCache::Drop(const std::string& url) {
    auto e = m_entries.at(url);
    if (e->readers > 0) {
        // A player still reads it: it stays its own until the player lets go.
        e->added = false;
        return;
    }
    StopFetch(*e);
    Abandon(*e);
    m_entries.erase(url);
    RemoveFile(e->partPath);
    RemoveFile(e->donePath);
    RemoveFile(e->sizePath);
}

void MediaCache::Release(const std::string& url, const Entry* entry) {
    auto it = m_entries.find(url);
    if (it == m_entries.end() || it->second.get() != entry)
        return;
    if (--it->second->readers == 0 && (!it->second->added || it->second->memory))
        Drop(url);
}

// A whole stored stream that does not decode is dropped, readers or not (they keep their own handle),
// so the next open fetches it afresh.
bool MediaCache::DropBroken(const std::string& url, const Entry* entry) {
    auto it = m_entries.find(url);
    if (it == m_entries.end() || it->second.get() != entry || it->second->status != CacheStatus::Cached)
        return false;
    Log::Warning(kTag + url + ": the stored stream does not decode; dropped, to be fetched again");
    auto e = it->second;
    m_entries.erase(it);
    RemoveFile(e->donePath);
    RemoveFile(e->sizePath);
    return true;
}

std::shared_ptr<ByteSource> MediaCache::OpenStream(const std::string& url, std::string* error) {
    auto it = m_entries.find(url);
    if (it != m_entries.end()) {
        auto& e = *it->second;
        std::error_code ec;
        // A completing stream's file may be given its whole name meanwhile.
        bool gone = !e.memory && (e.status == CacheStatus::Cached
                                      ? !std::filesystem::exists(e.donePath, ec)
                                      : !std::filesystem::exists(e.partPath, ec) &&
                                            !(e.completing && std::filesystem::exists(e.donePath, ec)));
        if (gone || (e.status == CacheStatus::Failed && !e.added) || (e.memory && e.readers == 0)) {
            // Its file was deleted under it (the folder was emptied): fetch it anew.
            bool added = e.added;
            StopFetch(e);
            Abandon(e);
            m_entries.erase(it);
            it = m_entries.end();
            auto fresh = Make(url, added);
            FetchNext(fresh);
            it = m_entries.find(url);
        }
    }
    std::shared_ptr<Entry> e;
    if (it == m_entries.end()) {
        e = Make(url, false);
        FetchNext(e);
    } else {
        e = it->second;
    }
    e->touched = ++m_clock;
    if (e->status == CacheStatus::Failed) {
        if (error)
            *error = e->state->error;
        return nullptr;
    }
    int fd = -1;
    bool fromFile = true;
    {
        std::lock_guard lock(e->state->mutex);
        fromFile = !e->state->inMemory || e->state->memoryFrom > 0;
    }
    if (fromFile) {
        auto path = e->status == CacheStatus::Cached ? e->donePath : e->partPath;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && e->completing)
            fd = ::open(e->donePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (error)
                *error = std::strerror(errno);
            return nullptr;
        }
    }
    ++e->readers;
    std::weak_ptr<Life> life = m_life;
    bool whole = e->status == CacheStatus::Cached;
    return std::make_shared<CacheReader>(
        fd, e->state,
        [this, life, url, entry = e.get()] {
            if (!life.expired())
                Release(url, entry);
        },
        [this, life, url, entry = e.get(), whole] {
            return whole && !life.expired() && DropBroken(url, entry);
        });
}

void MediaCache::FetchNext(const std::shared_ptr<Entry>& e) {
    if (e->status != CacheStatus::Caching || e->request != 0 || !m_fetcher)
        return;
    int64_t first = e->stored, total;
    {
        std::lock_guard lock(e->state->mutex);
        total = e->state->total;
    }
    if (total >= 0 && first >= total) {
        Complete(*e);
        return;
    }
    int64_t last = first + m_chunk - 1;
    if (total >= 0)
        last = std::min(last, total - 1);
    e->answer = {};
    e->answer.first = first;
    e->answer.last = last;
    std::weak_ptr<Entry> weak = e;
    std::weak_ptr<Life> life = m_life;
    auto alive = [weak, life]() -> std::shared_ptr<Entry> { return life.expired() ? nullptr : weak.lock(); };
    StreamFetcher::Handlers handlers;
    handlers.head = [this, alive](const FetchAnswer& a) {
        if (auto entry = alive())
            OnHead(entry, a);
    };
    handlers.data = [this, alive](const uint8_t* bytes, size_t n) {
        if (auto entry = alive())
            OnData(entry, bytes, n);
    };
    handlers.done = [this, alive](FetchAnswer a) {
        if (auto entry = alive()) {
            entry->request = 0;
            OnDone(entry, a);
        }
    };
    e->request = m_fetcher->Get(e->url, first, last, e->headers, std::move(handlers));
    if (e->request == 0)
        Retry(e, "the request could not be sent");
}

// Decides from the status and headers where the body goes and where it must end.
void MediaCache::OnHead(const std::shared_ptr<Entry>& e, const FetchAnswer& a) {
    auto& ans = e->answer;
    if (e->status != CacheStatus::Caching || ans.headSeen)
        return;
    ans.headSeen = true;
    ans.status = a.status;
    if (a.status != 200 && a.status != 206)
        return; // settled when the answer ends
    if (!e->etag.empty() && !a.etag.empty() && a.etag != e->etag)
        return Fail(*e, "the stream changed on the server");
    if (e->etag.empty())
        e->etag = a.etag;
    int64_t total;
    {
        std::lock_guard lock(e->state->mutex);
        total = e->state->total;
    }
    if (a.status == 206) {
        int64_t from = 0, to = 0, length = -1;
        if (!ParseContentRange(a.contentRange, from, to, length))
            return Fail(*e, "unreadable Content-Range \"" + Clip(a.contentRange) + "\"");
        if (from != ans.first)
            return Fail(*e, fmt::format("asked for bytes from {}, got them from {}", ans.first, from));
        if (total >= 0 && length >= 0 && length != total)
            return Fail(*e, fmt::format("the stream's length changed from {} to {}", total, length));
        ans.writeAt = from;
        // Bytes past those asked are not taken: the answer is cut at the asked end.
        ans.beyond = to > ans.last;
        ans.end = std::min(to, ans.last) + 1;
        if (length < 0 && to < ans.last)
            e->endHint = to + 1;
        std::lock_guard lock(e->state->mutex);
        if (length >= 0)
            e->state->total = length;
        return;
    }
    // A 200: the server ignores ranges and sends the whole stream from its first byte. It is read
    // through, the bytes already stored skipped, and bounded by its announced length.
    int64_t declared = -1;
    if (!a.contentLength.empty() && !ParseInt(a.contentLength, declared))
        declared = -1;
    if (total >= 0 && declared >= 0 && declared != total)
        return Fail(*e, fmt::format("the stream's length changed from {} to {}", total, declared));
    if (ans.first > 0)
        Log::Info(kTag + e->url + " ignores ranges; reading the whole stream again");
    ans.writeAt = 0;
    ans.end = declared;
    if (declared >= 0) {
        std::lock_guard lock(e->state->mutex);
        e->state->total = declared;
    }
}

void MediaCache::OnData(const std::shared_ptr<Entry>& e, const uint8_t* bytes, size_t size) {
    auto& ans = e->answer;
    if (e->status != CacheStatus::Caching || !ans.headSeen || (ans.status != 200 && ans.status != 206))
        return;
    auto n = static_cast<int64_t>(size);
    bool full = false;
    if (ans.end >= 0 && ans.writeAt + n > ans.end) {
        if (!ans.beyond)
            return Fail(*e, ans.status == 206 ? "the server sent more than the range it named"
                                              : "the server sent more than the length it announced");
        n = ans.end - ans.writeAt;
        full = true;
    }
    if (!Store(*e, ans.writeAt, bytes, n))
        return;
    ans.writeAt += n;
    if (full) {
        StopFetch(*e);
        FetchNext(e);
    }
}

void MediaCache::OnDone(const std::shared_ptr<Entry>& e, const FetchAnswer& a) {
    if (e->status != CacheStatus::Caching)
        return;
    if (a.transportError)
        return Retry(e, "the connection failed: " + Clip(a.errorText));
    OnHead(e, a); // an answer without a body had no head of its own
    if (e->status != CacheStatus::Caching)
        return;
    auto& ans = e->answer;
    int64_t total;
    {
        std::lock_guard lock(e->state->mutex);
        total = e->state->total;
    }
    if (a.status == 206 || a.status == 200) {
        if (ans.end >= 0 && ans.writeAt < ans.end)
            return Retry(e, fmt::format("short body: {} of {} bytes",
                                        ans.writeAt - (a.status == 206 ? ans.first : 0),
                                        ans.end - (a.status == 206 ? ans.first : 0)));
        if (a.status == 200 && ans.end < 0) {
            // No length announced: the closed connection ended the stream.
            std::lock_guard lock(e->state->mutex);
            e->state->total = std::max(e->stored, ans.writeAt);
        }
        return FetchNext(e);
    }
    if (a.status == 416) {
        // Nothing at or past the asked start: the end of a stream whose server named no length.
        int64_t named = -1;
        std::string_view cr = a.contentRange;
        if (cr.starts_with("bytes */") && !ParseInt(cr.substr(8), named))
            named = -1;
        int64_t end = total >= 0 ? total : named >= 0 ? named : e->endHint >= 0 ? e->endHint : ans.first;
        if (ans.first > 0 && ans.first == end) {
            {
                std::lock_guard lock(e->state->mutex);
                e->state->total = end;
            }
            return Complete(*e);
        }
    }
    if (a.status >= 500 || a.status == 408 || a.status == 429)
        return Retry(e, fmt::format("HTTP status {}", a.status));
    Fail(*e, fmt::format("HTTP status {}", a.status));
}

int64_t MediaCache::Used() {
    if (m_used < 0) {
        m_used = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(m_folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            std::error_code sizeError;
            auto size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
            if (!sizeError)
                m_used += static_cast<int64_t>(size);
        }
    }
    return m_used;
}

void MediaCache::RemoveFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (std::filesystem::remove(path, ec) && m_used >= 0)
        m_used = std::max<int64_t>(0, m_used - static_cast<int64_t>(size));
}

// Room for n more bytes in the folder and on its disk, evicting whole streams no player reads when the
// cap or the disk's margin would be passed.
bool MediaCache::RoomFor(Entry& e, int64_t n, std::string& why) {
    auto fits = [&] {
        if (m_capacity > 0 && Used() + n > m_capacity) {
            why = fmt::format("the cache holds {} of its {} bytes", Used(), m_capacity);
            return false;
        }
        int64_t free = m_freeSpace ? m_freeSpace() : FreeSpace(m_folder);
        if (free >= 0 && free - n < kFreeSpaceMargin) {
            why = fmt::format("the disk has {} bytes free", free);
            return false;
        }
        return true;
    };
    while (!fits()) {
        std::shared_ptr<Entry> oldest;
        for (auto& [url, other] : m_entries)
            if (other.get() != &e && other->status == CacheStatus::Cached && other->readers == 0 &&
                (!oldest || other->touched < oldest->touched))
                oldest = other;
        if (!oldest)
            return false;
        Log::Info(kTag + oldest->url + ": evicted to make room");
        Drop(oldest->url);
    }
    return true;
}

// The disk takes no more of this stream: a player's goes on in memory from the given byte, uncached; any
// other fails. Pieces before it still queued for the file are written there first.
void MediaCache::ToMemory(Entry& e, const std::string& why, int64_t from) {
    if (e.readers == 0 && e.added) {
        Fail(e, why + "; not cached", m_diskWarned);
        return;
    }
    if (!m_diskWarned)
        Log::Warning(kTag + why + "; streams play from memory without caching");
    m_diskWarned = true;
    e.memory = true;
    e.added = false;
    std::lock_guard lock(e.state->mutex);
    e.state->inMemory = true;
    e.state->memoryFrom = from;
}

bool MediaCache::Store(Entry& e, int64_t offset, const uint8_t* bytes, int64_t n) {
    // Bytes below what is taken are the same ones again (a server that ignores ranges).
    if (offset < e.stored) {
        int64_t skip = std::min(n, e.stored - offset);
        bytes += skip;
        n -= skip;
        offset += skip;
    }
    if (n <= 0)
        return true;
    Settle(e); // a write that failed since moves the stream to memory first
    if (e.status == CacheStatus::Failed)
        return false;
    std::string why;
    // What is queued for the file still goes there; the rest follows it in memory.
    if (!e.memory && !RoomFor(e, n, why))
        ToMemory(e, "cannot cache " + e.url + ": " + why, e.stored);
    if (e.status != CacheStatus::Caching)
        return false;
    if (e.memory || !Queue(e, offset, bytes, n)) {
        Settle(e);
        if (e.status != CacheStatus::Caching || !e.memory || !Keep(e, offset, bytes, n))
            return false;
    }
    e.stored = offset + n;
    e.failures = 0;
    return true;
}

// Bytes held in memory for readers, after the ones before them.
bool MediaCache::Keep(Entry& e, int64_t offset, const uint8_t* bytes, int64_t n) {
    bool fits;
    {
        std::lock_guard lock(e.state->mutex);
        auto& s = *e.state;
        fits = static_cast<int64_t>(s.memory.size()) + n <= kMemoryLimit;
        if (fits) {
            // Readers get them once the pieces before them are in the file.
            bool written = s.available >= s.memoryFrom;
            s.memory.insert(s.memory.end(), bytes, bytes + n);
            if (written)
                s.available = offset + n;
        }
    }
    if (!fits) {
        Fail(e, TooLargeForMemory());
        return false;
    }
    e.state->arrived.notify_all();
    return true;
}

// Hands a piece to the writer thread; false when the stream's writes failed, so it goes to memory.
bool MediaCache::Queue(Entry& e, int64_t offset, const uint8_t* bytes, int64_t n) {
    auto& w = *m_writer;
    auto f = e.writes;
    if (!f)
        return false;
    FileWrites::Piece piece{offset, {}};
    {
        std::unique_lock lock(w.mutex);
        // A disk slower than the stream holds the fetch here rather than memory filling up.
        w.done.wait(lock, [&] { return w.queued < kWriteBacklog || f->error != 0 || f->abandoned; });
        if (f->error != 0 || f->abandoned)
            return false;
        if (!w.spare.empty()) {
            piece.bytes = std::move(w.spare.back());
            w.spare.pop_back();
        }
    }
    piece.bytes.assign(bytes, bytes + n);
    {
        std::lock_guard lock(w.mutex);
        if (f->error != 0 || f->abandoned)
            return false;
        bool idle = f->pieces.empty();
        f->pieces.push_back(std::move(piece));
        w.queued += n;
        if (idle)
            w.ready.push_back(f);
        w.Start();
    }
    w.wake.notify_one();
    if (m_used >= 0)
        m_used += n;
    return true;
}

// Takes in what the writer did since: a write that failed moves the stream to memory (or fails it, as a
// full disk does), its unwritten pieces with it, in order; a written end counts the stream whole.
void MediaCache::Settle(Entry& e) {
    auto f = e.writes;
    if (!f)
        return;
    std::deque<FileWrites::Piece> back;
    int error = 0;
    int64_t unwritten = 0;
    std::optional<std::string> finished;
    {
        std::lock_guard lock(m_writer->mutex);
        if (f->error != 0 && !f->abandoned) {
            error = f->error;
            f->abandoned = true;
            f->finish = false;
            back.swap(f->pieces);
            for (auto& p : back)
                unwritten += static_cast<int64_t>(p.bytes.size());
            unwritten -= std::exchange(f->partial, 0);
        } else {
            finished = std::exchange(f->finished, std::nullopt);
        }
    }
    if (finished)
        return Finished(e, *finished);
    if (error == 0)
        return;
    if (m_used >= 0)
        m_used = std::max<int64_t>(0, m_used - unwritten);
    // The failed piece and those after it go to memory, before what is there already; what of the
    // failed piece reached the file is left unread there.
    int64_t from;
    {
        std::lock_guard lock(e.state->mutex);
        from = back.empty() ? e.state->available : back.front().offset;
    }
    if (!e.memory)
        ToMemory(e, fmt::format("cannot write {}: {}", e.partPath.string(), std::strerror(error)), from);
    if (e.status == CacheStatus::Failed)
        return;
    std::vector<uint8_t> bytes;
    size_t size = 0;
    for (auto& p : back)
        size += p.bytes.size();
    bytes.reserve(size);
    for (auto& p : back)
        bytes.insert(bytes.end(), p.bytes.begin(), p.bytes.end());
    back.clear();
    bool fits;
    {
        auto& s = *e.state;
        std::lock_guard lock(s.mutex);
        fits = static_cast<int64_t>(s.memory.size() + bytes.size()) <= kMemoryLimit;
        if (fits) {
            s.memory.insert(s.memory.begin(), bytes.begin(), bytes.end());
            s.memoryFrom = from;
            s.available = from + static_cast<int64_t>(s.memory.size());
        }
    }
    if (!fits)
        return Fail(e, TooLargeForMemory());
    e.state->arrived.notify_all();
    if (e.completing)
        EndInMemory(e);
}

// Nothing more of the stream is written; a write under way ends before this returns.
void MediaCache::Abandon(Entry& e) {
    auto f = e.writes;
    if (!f)
        return;
    int64_t unwritten = 0;
    {
        std::unique_lock lock(m_writer->mutex);
        f->abandoned = true;
        m_writer->done.wait(lock, [&] { return !f->writing; });
        for (auto& p : f->pieces)
            unwritten += static_cast<int64_t>(p.bytes.size());
        f->pieces.clear();
        f->finish = false;
        f->finished.reset();
        if (f->error == 0)
            m_writer->queued -= unwritten; // a failed stream's pieces left it already
        unwritten -= std::exchange(f->partial, 0);
    }
    m_writer->done.notify_all();
    if (m_used >= 0)
        m_used = std::max<int64_t>(0, m_used - unwritten);
}

void MediaCache::SetFileWrite(FileWrite write) {
    std::lock_guard lock(m_writer->mutex);
    m_writer->write = std::move(write);
}

void MediaCache::Retry(const std::shared_ptr<Entry>& e, const std::string& why) {
    if (++e->failures > kMaxRetries)
        return Fail(*e, why);
    Log::Info(kTag + e->url + ": " + why + "; resuming");
    FetchNext(e);
}

void MediaCache::Fail(Entry& e, const std::string& why, bool quiet) {
    if (!quiet)
        Log::Warning(kTag + e.url + ": " + why);
    StopFetch(e);
    Abandon(e);
    e.status = CacheStatus::Failed;
    e.completing = false;
    {
        std::lock_guard lock(e.state->mutex);
        e.state->failed = true;
        e.state->error = why;
    }
    e.state->arrived.notify_all();
    // Readers keep their own handle; nothing half-fetched stays to be taken for a whole stream.
    RemoveFile(e.partPath);
}

// Every byte came. Counted whole only once every byte is in the file: the writer does that behind the
// stream's queued pieces and posts the outcome, so the main thread never waits for the disk here.
void MediaCache::Complete(Entry& e) {
    if (e.completing)
        return;
    Settle(e);
    if (e.status == CacheStatus::Failed)
        return;
    if (QueueEnd(e)) {
        e.completing = true;
        return;
    }
    if (!e.memory)
        return Fail(e, "cannot keep the stream: its file was not written");
    EndInMemory(e);
}

// False when nothing of the stream is left for the writer (a stream in memory whose file part is written).
bool MediaCache::QueueEnd(Entry& e) {
    auto f = e.writes;
    if (!f)
        return false;
    auto& w = *m_writer;
    {
        std::lock_guard lock(w.mutex);
        if (f->abandoned || (e.memory && f->error == 0 && f->pieces.empty()))
            return false;
        f->finish = true;
        f->keep = !e.memory;
        // A write that failed meanwhile has its post on the way, which ends the stream in memory.
        if (f->error != 0)
            return true;
        if (f->pieces.empty())
            w.ready.push_back(f);
        w.Start();
    }
    w.wake.notify_one();
    return true;
}

void MediaCache::EndInMemory(Entry& e) {
    e.completing = false;
    {
        std::lock_guard lock(e.state->mutex);
        e.state->complete = true;
        e.state->total = e.state->available;
    }
    e.state->arrived.notify_all();
}

// The writer's outcome of the stream's end.
void MediaCache::Finished(Entry& e, const std::string& error) {
    if (!e.completing)
        return;
    e.completing = false;
    if (!error.empty())
        return Fail(e, "cannot keep the stream: " + error);
    if (!e.memory)
        e.status = CacheStatus::Cached;
}

void MediaCache::StopFetch(Entry& e) {
    if (e.request != 0 && m_fetcher)
        m_fetcher->Cancel(e.request);
    e.request = 0;
}

} // namespace engine::video
