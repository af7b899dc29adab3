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
#include <fcntl.h>
#include <fstream>
#include <mutex>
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
};

struct MediaCache::Life {};

struct MediaCache::Entry {
    std::string url;
    std::filesystem::path partPath;
    std::filesystem::path donePath;
    std::filesystem::path sizePath;
    int fd{-1};
    std::shared_ptr<StreamState> state{std::make_shared<StreamState>()};
    CacheStatus status{CacheStatus::Caching};
    bool added{false};
    int readers{0};
    uint64_t request{0};
    int failures{0};
    std::string etag;
    StreamFetcher::Headers headers;
    CacheOptions options;

    ~Entry() {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

class CacheReader final : public ByteSource {
public:
    CacheReader(int fd, std::shared_ptr<StreamState> state, std::function<void()> release)
        : m_fd(fd), m_state(std::move(state)), m_release(std::move(release)) {}
    ~CacheReader() override {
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
        }
        ssize_t got = ::pread(m_fd, out, static_cast<size_t>(n), offset);
        if (got < 0) {
            m_error = std::strerror(errno);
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

private:
    int m_fd;
    std::shared_ptr<StreamState> m_state;
    std::function<void()> m_release;
    bool m_cancelled{false};
    std::string m_error;
};

} // namespace

MediaCache::MediaCache(std::filesystem::path folder, std::unique_ptr<StreamFetcher> fetcher)
    : m_folder(std::move(folder)), m_fetcher(std::move(fetcher)), m_life(std::make_shared<Life>()) {}

MediaCache::~MediaCache() {
    m_life.reset();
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
    std::string stem = FileStem(url);
    e->partPath = m_folder / (stem + ".part");
    e->donePath = m_folder / (stem + ".media");
    e->sizePath = m_folder / (stem + ".size");
    m_entries[url] = e;
    if (Adopt(*e))
        return e;
    std::filesystem::remove(e->donePath, ec);
    std::filesystem::remove(e->sizePath, ec);
    e->fd = ::open(e->partPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (e->fd < 0)
        Fail(*e, fmt::format("cannot write {}: {}", e->partPath.string(), std::strerror(errno)));
    else if (!m_fetcher)
        Fail(*e, "no HTTP client");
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
        if (e.added || e.status == CacheStatus::Failed)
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
    if (it == m_entries.end() || !it->second->added)
        return CacheStatus::NotCached;
    auto& e = *it->second;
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
    if (it == m_entries.end() || it->second->status != CacheStatus::Caching)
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
    m_entries.erase(url);
    std::error_code ec;
    std::filesystem::remove(e->partPath, ec);
    std::filesystem::remove(e->donePath, ec);
    std::filesystem::remove(e->sizePath, ec);
}

void MediaCache::Release(const std::string& url, const Entry* entry) {
    auto it = m_entries.find(url);
    if (it == m_entries.end() || it->second.get() != entry)
        return;
    if (--it->second->readers == 0 && !it->second->added)
        Drop(url);
}

std::shared_ptr<ByteSource> MediaCache::OpenStream(const std::string& url, std::string* error) {
    auto it = m_entries.find(url);
    if (it != m_entries.end()) {
        auto& e = *it->second;
        std::error_code ec;
        bool gone = e.status == CacheStatus::Cached ? !std::filesystem::exists(e.donePath, ec)
                                                    : !std::filesystem::exists(e.partPath, ec);
        if (gone || (e.status == CacheStatus::Failed && !e.added)) {
            // Its file was deleted under it (the folder was emptied): fetch it anew.
            bool added = e.added;
            StopFetch(e);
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
    if (e->status == CacheStatus::Failed) {
        if (error)
            *error = e->state->error;
        return nullptr;
    }
    auto path = e->status == CacheStatus::Cached ? e->donePath : e->partPath;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return nullptr;
    }
    ++e->readers;
    std::weak_ptr<Life> life = m_life;
    return std::make_shared<CacheReader>(fd, e->state, [this, life, url, entry = e.get()] {
        if (!life.expired())
            Release(url, entry);
    });
}

void MediaCache::FetchNext(const std::shared_ptr<Entry>& e) {
    if (e->status != CacheStatus::Caching || e->request != 0 || !m_fetcher)
        return;
    int64_t first, total;
    {
        std::lock_guard lock(e->state->mutex);
        first = e->state->available;
        total = e->state->total;
    }
    if (total >= 0 && first >= total) {
        Complete(*e);
        return;
    }
    int64_t last = first + m_chunk - 1;
    if (total >= 0)
        last = std::min(last, total - 1);
    std::weak_ptr<Entry> weak = e;
    std::weak_ptr<Life> life = m_life;
    e->request = m_fetcher->Get(e->url, first, last, e->headers, [this, weak, life, first](FetchAnswer a) {
        auto entry = weak.lock();
        if (life.expired() || !entry)
            return;
        entry->request = 0;
        OnAnswer(entry, first, std::move(a));
    });
    if (e->request == 0)
        Retry(e, "the request could not be sent");
}

void MediaCache::OnAnswer(const std::shared_ptr<Entry>& e, int64_t first, FetchAnswer a) {
    if (e->status != CacheStatus::Caching)
        return;
    if (a.transportError)
        return Retry(e, "the connection failed: " + a.errorText);
    int64_t total;
    {
        std::lock_guard lock(e->state->mutex);
        total = e->state->total;
    }
    if (!e->etag.empty() && !a.etag.empty() && a.etag != e->etag)
        return Fail(*e, "the stream changed on the server");
    if (e->etag.empty())
        e->etag = a.etag;
    auto size = static_cast<int64_t>(a.body.size());
    if (a.status == 206) {
        int64_t from = 0, to = 0, length = -1;
        if (!ParseContentRange(a.contentRange, from, to, length))
            return Fail(*e, "unreadable Content-Range \"" + a.contentRange + "\"");
        if (from != first)
            return Fail(*e, fmt::format("asked for bytes from {}, got them from {}", first, from));
        if (total >= 0 && length >= 0 && length != total)
            return Fail(*e, fmt::format("the stream's length changed from {} to {}", total, length));
        if (size != to - from + 1) {
            if (size > to - from + 1)
                return Fail(*e, "the server sent more than the range it named");
            if (!Store(*e, first, a.body))
                return;
            return Retry(e, fmt::format("short body: {} of {} bytes", size, to - from + 1));
        }
        {
            std::lock_guard lock(e->state->mutex);
            if (length >= 0)
                e->state->total = length;
        }
        if (!Store(*e, first, a.body))
            return;
    } else if (a.status == 200) {
        // The server ignores ranges: the body is the whole stream, from its first byte.
        int64_t declared = -1;
        if (!a.contentLength.empty() && !ParseInt(a.contentLength, declared))
            declared = -1;
        if (declared >= 0 && size != declared)
            return Retry(e, fmt::format("short body: {} of {} bytes", size, declared));
        if (total >= 0 && size != total)
            return Fail(*e, fmt::format("the stream's length changed from {} to {}", total, size));
        if (first > 0)
            Log::Info(kTag + e->url + " ignores ranges; took the whole stream again");
        {
            std::lock_guard lock(e->state->mutex);
            e->state->total = size;
            // What readers already have is the same bytes (the length held), so they keep it.
            e->state->available = std::min(e->state->available, size);
        }
        if (!Store(*e, 0, a.body))
            return;
    } else if (a.status >= 500 || a.status == 408 || a.status == 429) {
        return Retry(e, fmt::format("HTTP status {}", a.status));
    } else {
        return Fail(*e, fmt::format("HTTP status {}", a.status));
    }
    FetchNext(e);
}

bool MediaCache::Store(Entry& e, int64_t offset, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n =
            ::pwrite(e.fd, bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(e, fmt::format("cannot write {}: {}", e.partPath.string(), std::strerror(errno)));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    {
        std::lock_guard lock(e.state->mutex);
        e.state->available = std::max(e.state->available, offset + static_cast<int64_t>(bytes.size()));
    }
    if (!bytes.empty())
        e.failures = 0;
    e.state->arrived.notify_all();
    return true;
}

void MediaCache::Retry(const std::shared_ptr<Entry>& e, const std::string& why) {
    if (++e->failures > kMaxRetries)
        return Fail(*e, why);
    Log::Info(kTag + e->url + ": " + why + "; resuming");
    FetchNext(e);
}

void MediaCache::Fail(Entry& e, const std::string& why) {
    Log::Warning(kTag + e.url + ": " + why);
    StopFetch(e);
    e.status = CacheStatus::Failed;
    {
        std::lock_guard lock(e.state->mutex);
        e.state->failed = true;
        e.state->error = why;
    }
    e.state->arrived.notify_all();
    // Readers keep their own handle; nothing half-fetched stays to be taken for a whole stream.
    std::error_code ec;
    std::filesystem::remove(e.partPath, ec);
}

void MediaCache::Complete(Entry& e) {
    std::error_code ec;
    std::filesystem::rename(e.partPath, e.donePath, ec);
    if (ec)
        return Fail(e, "cannot keep the stream: " + ec.message());
    e.status = CacheStatus::Cached;
    int64_t length;
    {
        std::lock_guard lock(e.state->mutex);
        e.state->complete = true;
        e.state->total = e.state->available;
        length = e.state->total;
    }
    e.state->arrived.notify_all();
    // The length goes beside the stream (written whole, then renamed), so a later run can tell a cut file.
    auto temp = e.sizePath;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << length << '\n';
    }
    std::filesystem::rename(temp, e.sizePath, ec);
}

void MediaCache::StopFetch(Entry& e) {
    if (e.request != 0 && m_fetcher)
        m_fetcher->Cancel(e.request);
    e.request = 0;
}

} // namespace engine::video
