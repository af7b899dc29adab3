#include "platform/http/CurlHttpClient.h"
#include "platform/TrafficMeter.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <curl/curl.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

constexpr long kBulkBuffer = 100 * 1024;

long ToMs(double seconds) {
    return seconds > 0 ? static_cast<long>(std::llround(seconds * 1000.0)) : 0;
}

// "http://" or "https://" and a host; curl itself refuses whatever else is wrong with the address.
bool IsHttpUrl(std::string_view uri) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::string_view scheme : {"http://", "https://"}) {
        if (uri.size() <= scheme.size() || !std::equal(scheme.begin(), scheme.end(), uri.begin(),
                                                       [&](char a, char b) { return a == lower(b); }))
            continue;
        char first = uri[scheme.size()];
        return first != '/' && first != '?' && first != '#' && first != ' ';
    }
    return false;
}

HttpError MapError(CURLcode code) {
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return HttpError::InvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return HttpError::Tls;
    default:
        return HttpError::Transport;
    }
}

HttpResult ErrorResult(HttpError error, std::string text) {
    HttpResult r;
    r.error = error;
    r.errorText = std::move(text);
    return r;
}

std::string FileProblem(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

using ProgressMember = std::function<void(int64_t, int64_t)> HttpRequest::*;

// The newest progress of one direction. The worker overwrites it and posts at most one hand-over at a time,
// so a fast transfer does not flood the main thread with stale figures.
struct ProgressSlot {
    std::mutex mutex;
    int64_t now{-1};
    int64_t total{-1};
    bool posted{false};
    // Main thread only: what the caller saw last.
    int64_t shownNow{-1};
    int64_t shownTotal{-1};
};

struct Progress {
    ProgressSlot up;
    ProgressSlot down;
};

// Body bytes on their way to the main thread. Past the limit the transfer pauses; the main thread
// resumes it once it has taken what waits.
struct StreamChannel {
    explicit StreamChannel(size_t limit) : limit(limit) {}
    const size_t limit;
    std::mutex mutex;
    std::string waiting;
    // The buffer the main thread handed back; the two take turns, so a long stream allocates nothing.
    std::string spare;
    bool drainPosted{false};
    bool paused{false};
    // The answer's status and headers, handed over before the bytes that follow them.
    bool headWaiting{false};
    int headStatus{0};
    HttpHeaders head;
};

// A snapshot of one send: nothing in it belongs to the caller. The request, its callbacks and its upload
// stream stay in the main thread's table until the completion has run there.
struct Job {
    uint64_t id{0};
    std::string uri;
    HttpMethod method{HttpMethod::Get};
    HttpHeaders headers;
    std::shared_ptr<const std::string> rawBody;
    std::shared_ptr<const std::vector<MultipartPart>> multipart;
    std::istream* stream{nullptr};
    long connectMs{0};
    long timeoutMs{0};
    std::string proxy;
    std::string caFile;
    bool wantsUpload{false};
    bool wantsDownload{false};
    std::shared_ptr<StreamChannel> channel;
    std::string downloadPath;
    bool downloadAppend{false};
    size_t maxBodyBytes{HttpRequest::kDefaultMaxBodyBytes};
};

// Where the bytes of one multipart part come from while curl sends it.
struct PartSource {
    const std::string* bytes{nullptr};
    std::FILE* file{nullptr};
    size_t at{0};
    std::string* problem{nullptr}; // the transfer's file problem, set when a read fails
    std::string path;

    static size_t Read(char* buffer, size_t size, size_t count, void* arg) {
        auto& p = *static_cast<PartSource*>(arg);
        size_t want = size * count;
        if (p.file) {
            size_t got = std::fread(buffer, 1, want, p.file);
            if (got == 0 && std::ferror(p.file)) {
                *p.problem = FileProblem("cannot read", p.path);
                return CURL_READFUNC_ABORT;
            }
            return got;
        }
        size_t n = std::min(want, p.bytes->size() - p.at);
        std::memcpy(buffer, p.bytes->data() + p.at, n);
        p.at += n;
        return n;
    }
    // curl rewinds a part when it has to send it again (a redirect or an authentication round).
    static int Seek(void* arg, curl_off_t offset, int origin) {
        auto& p = *static_cast<PartSource*>(arg);
        if (origin != SEEK_SET || offset < 0)
            return CURL_SEEKFUNC_CANTSEEK;
        if (p.file)
            return fseeko(p.file, static_cast<off_t>(offset), SEEK_SET) == 0 ? CURL_SEEKFUNC_OK
                                                                             : CURL_SEEKFUNC_FAIL;
        if (static_cast<size_t>(offset) > p.bytes->size())
            return CURL_SEEKFUNC_FAIL;
        p.at = static_cast<size_t>(offset);
        return CURL_SEEKFUNC_OK;
    }
    static void Free(void* arg) {
        auto* p = static_cast<PartSource*>(arg);
        if (p->file)
            std::fclose(p->file);
        delete p;
    }
};

enum class Sink { Undecided, Memory, File, Stream };

struct Transfer {
    Job job;
    CurlHttpClient::Worker* owner{nullptr};
    CURL* easy{nullptr};
    curl_slist* headerList{nullptr};
    curl_mime* mime{nullptr};
    std::string body;
    HttpHeaders answerHeaders;
    std::shared_ptr<Progress> progress; // only when the caller asked for progress
    Sink sink{Sink::Undecided};
    std::FILE* file{nullptr};
    // Set when an upload part or the download file failed; the completion then reports HttpError::File.
    std::string fileProblem;
    // Set when the body had to be refused (too large, or no memory left for it); the completion reports it.
    HttpError bodyError{HttpError::None};
    std::string bodyProblem;
    bool headQueued{false};
    char errorBuffer[CURL_ERROR_SIZE]{};

    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headerList)
            curl_slist_free_all(headerList);
        if (mime)
            curl_mime_free(mime);
        if (file)
            std::fclose(file);
    }

    // A body kept in memory is made room for once, as announced, rather than copied as it grows; pages of
    // a room larger than what arrives are never touched, so they cost nothing.
    // False (the body refused) when the announced length is past the cap already.
    bool ReserveBody() {
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<uint64_t>(length) > job.maxBodyBytes)
            return Refuse(HttpError::TooLarge, TooLargeText());
        if (length > 0)
            body.reserve(static_cast<size_t>(length));
        return true;
    }

    std::string TooLargeText() const {
        return "the answer is larger than " + std::to_string(job.maxBodyBytes) + " bytes";
    }

    bool Refuse(HttpError error, std::string text) {
        bodyError = error;
        bodyProblem = std::move(text);
        return false;
    }

    long Status() const {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    bool OpenFile() {
        file = std::fopen(job.downloadPath.c_str(), job.downloadAppend ? "ab" : "wb");
        if (!file)
            fileProblem = FileProblem("cannot write", job.downloadPath);
        return file != nullptr;
    }

    // Closes the download file (creating it for a complete empty answer); false when the body did not reach
    // it.
    bool CloseFile(bool complete) {
        if (!fileProblem.empty())
            return false;
        long status = Status();
        bool wanted = complete && !job.downloadPath.empty() && status >= 200 && status <= 299;
        if (wanted && !file && !OpenFile())
            return false;
        if (!file)
            return true;
        bool ok = std::fclose(file) == 0;
        file = nullptr;
        if (!ok)
            fileProblem = FileProblem("cannot write", job.downloadPath);
        return ok;
    }
};

} // namespace

struct CurlHttpClient::Worker final : std::enable_shared_from_this<Worker> {
    // The worker thread's side, and the hand-over lists under the mutex.
    CURLM* multi{nullptr};
    std::thread thread;
    std::mutex mutex;
    std::vector<Job> incoming;
    std::vector<uint64_t> aborts;
    std::vector<uint64_t> resumes;
    std::atomic<bool> stop{false};
    std::map<uint64_t, std::unique_ptr<Transfer>> running;

    // The main thread's side: what the caller handed over, held until the completion has run.
    struct Held {
        HttpRequestPtr request;
        std::shared_ptr<std::istream> stream;
    };
    std::unordered_map<uint64_t, Held> held;

    Worker() { multi = curl_multi_init(); }

    void Begin() {
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        stop = true;
        curl_multi_wakeup(multi);
        if (thread.joinable())
            thread.join();
        for (auto& [id, t] : running)
            curl_multi_remove_handle(multi, t->easy);
        running.clear();
        curl_multi_cleanup(multi);
    }

    template <typename List, typename Item> void Hand(List& list, Item item) {
        {
            std::lock_guard lock(mutex);
            list.push_back(std::move(item));
        }
        curl_multi_wakeup(multi);
    }

    // ---- main thread ----

    HttpRequestPtr Find(uint64_t id) const {
        auto it = held.find(id);
        return it == held.end() ? nullptr : it->second.request;
    }

    void Complete(uint64_t id, HttpResult result) {
        auto it = held.find(id);
        if (it == held.end())
            return;
        // Taken out first: the callback may send the request again, which holds it anew.
        Held h = std::move(it->second);
        held.erase(it);
        const HttpResult& kept = CurlHttpClient::Keep(*h.request, id, std::move(result));
        // A copy, so a callback that clears or replaces its own slot does not free itself mid-call.
        if (auto finished = h.request->onFinished)
            finished(h.request, kept);
    }

    void ShowProgress(uint64_t id, ProgressSlot& slot, ProgressMember member) {
        int64_t now = 0, total = 0;
        {
            std::lock_guard lock(slot.mutex);
            slot.posted = false;
            now = slot.now;
            total = slot.total;
        }
        if (now == slot.shownNow && total == slot.shownTotal)
            return;
        slot.shownNow = now;
        slot.shownTotal = total;
        if (auto request = Find(id))
            if (auto report = (*request).*member)
                report(now, total);
    }

    void HandOver(uint64_t id, StreamChannel& channel) {
        std::string bytes;
        bool resume = false;
        std::optional<std::pair<int, HttpHeaders>> head;
        {
            std::lock_guard lock(channel.mutex);
            if (std::exchange(channel.headWaiting, false))
                head.emplace(channel.headStatus, std::move(channel.head));
            bytes.swap(channel.waiting);
            channel.drainPosted = false;
            resume = std::exchange(channel.paused, false);
        }
        if (head)
            if (auto request = Find(id))
                if (auto announce = request->onAnswerHead)
                    announce(head->first, head->second);
        // Found again: the head's callback may have aborted the request.
        if (auto request = Find(id))
            if (auto deliver = request->onStreamingData; deliver && !bytes.empty())
                deliver(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        bytes.clear();
        {
            std::lock_guard lock(channel.mutex);
            // (an empty string is never of capacity 0: the larger buffer is the one worth keeping)
            if (channel.spare.capacity() < bytes.capacity())
                channel.spare.swap(bytes);
        }
        if (resume)
            Hand(resumes, id);
    }

    // ---- either thread: what reaches the main thread ----

    void PostCompletion(uint64_t id, HttpResult result) {
        engine::MainThread::Post([self = weak_from_this(), id, result = std::move(result)]() mutable {
            if (auto w = self.lock())
                w->Complete(id, std::move(result));
        });
    }

    // ---- worker thread ----

    void Run() {
        while (!stop) {
            try {
                Step();
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("[Http]: worker step failed: ") + e.what());
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void Step() {
        std::vector<Job> jobs;
        std::vector<uint64_t> cancel, resume;
        {
            std::lock_guard lock(mutex);
            jobs.swap(incoming);
            cancel.swap(aborts);
            resume.swap(resumes);
        }
        for (auto& job : jobs)
            Start(std::move(job));
        for (uint64_t id : cancel) {
            auto it = running.find(id);
            if (it != running.end())
                Finish(it, ErrorResult(HttpError::Aborted, "aborted"));
        }
        for (uint64_t id : resume) {
            auto it = running.find(id);
            if (it != running.end())
                curl_easy_pause(it->second->easy, CURLPAUSE_CONT);
        }
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        while (CURLMsg* msg = curl_multi_info_read(multi, &stillRunning)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto it = running.find(reinterpret_cast<Transfer*>(priv)->job.id);
            if (it != running.end())
                Finish(it, Outcome(*it->second, msg->data.result));
        }
    }

    static HttpResult Outcome(Transfer& t, CURLcode code) {
        if (t.bodyError != HttpError::None) {
            t.CloseFile(false);
            return ErrorResult(t.bodyError, t.bodyProblem);
        }
        if (!t.CloseFile(code == CURLE_OK))
            return ErrorResult(HttpError::File, t.fileProblem);
        if (code != CURLE_OK) {
            std::string text = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
            return ErrorResult(MapError(code), std::move(text));
        }
        HttpResult r;
        r.status = static_cast<int>(t.Status());
        r.headers = std::move(t.answerHeaders);
        if (t.body.capacity() > 2 * t.body.size() + 4096)
            t.body.shrink_to_fit(); // far less arrived than was announced
        r.body = std::move(t.body);
        return r;
    }

    void Finish(std::map<uint64_t, std::unique_ptr<Transfer>>::iterator it, HttpResult result) {
        Transfer& t = *it->second;
        if (result.hasAnswer())
            PostFinalProgress(t);
        curl_multi_remove_handle(multi, t.easy);
        // An aborted download's file is closed before the caller hears of it, so what arrived is on disk.
        if (t.file) {
            std::fclose(t.file);
            t.file = nullptr;
        }
        PostCompletion(t.job.id, std::move(result));
        running.erase(it);
    }

    void PostFinalProgress(Transfer& t) {
        curl_off_t up = 0, upTotal = -1, down = 0, downTotal = -1;
        curl_easy_getinfo(t.easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &upTotal);
        curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &downTotal);
        // A chunked answer has no announced length: at the end, what arrived is the total.
        PostProgress(t, down, downTotal > 0 ? downTotal : down, up, upTotal > 0 ? upTotal : up);
    }

    void PostProgress(Transfer& t, int64_t down, int64_t downTotal, int64_t up, int64_t upTotal) {
        if (t.job.wantsDownload)
            PostIfChanged(t, t.progress->down, down, downTotal, &HttpRequest::onDownloadProgress);
        if (t.job.wantsUpload)
            PostIfChanged(t, t.progress->up, up, upTotal, &HttpRequest::onUploadProgress);
    }

    void PostIfChanged(Transfer& t, ProgressSlot& slot, int64_t now, int64_t total, ProgressMember member) {
        {
            std::lock_guard lock(slot.mutex);
            if (now == slot.now && total == slot.total)
                return;
            slot.now = now;
            slot.total = total;
            if (std::exchange(slot.posted, true))
                return;
        }
        engine::MainThread::Post(
            [self = weak_from_this(), id = t.job.id, progress = t.progress, &slot, member] {
                if (auto w = self.lock())
                    w->ShowProgress(id, slot, member);
            });
    }

    size_t Queue(Transfer& t, const char* data, size_t n) {
        auto& channel = *t.job.channel;
        {
            std::lock_guard lock(channel.mutex);
            // Something must wait already, or nobody would come to resume the transfer.
            if (!channel.waiting.empty() && channel.waiting.size() >= channel.limit) {
                channel.paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
            if (!t.headQueued) {
                t.headQueued = true;
                channel.headWaiting = true;
                channel.headStatus = static_cast<int>(t.Status());
                channel.head = t.answerHeaders;
            }
            if (channel.waiting.empty() && channel.waiting.capacity() < channel.spare.capacity())
                channel.waiting.swap(channel.spare);
            channel.waiting.append(data, n);
            if (std::exchange(channel.drainPosted, true))
                return n;
        }
        engine::MainThread::Post([self = weak_from_this(), id = t.job.id, channel = t.job.channel] {
            if (auto w = self.lock())
                w->HandOver(id, *channel);
        });
        return n;
    }

    // curl's C frames lie between here and the worker: nothing may be thrown through them, so a failure
    // is a count other than the bytes given, which ends the transfer.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        TrafficMeter::Instance().AddReceived(size * count);
        try {
            return Write(t, data, size * count);
        } catch (const std::exception& e) {
            t.Refuse(HttpError::Transport, std::string("the answer could not be taken: ") + e.what());
            return 0;
        }
    }

    static size_t Write(Transfer& t, char* data, size_t n) {
        if (t.sink == Sink::Undecided) {
            long status = t.Status();
            if (!t.job.downloadPath.empty() && status >= 200 && status <= 299)
                t.sink = t.OpenFile() ? Sink::File : Sink::Undecided;
            else
                t.sink = t.job.channel ? Sink::Stream : Sink::Memory;
            if (t.sink == Sink::Memory && !t.ReserveBody())
                return 0;
            if (t.sink == Sink::Undecided)
                return 0; // the file could not be opened: curl ends the transfer
        }
        switch (t.sink) {
        case Sink::File:
            if (std::fwrite(data, 1, n, t.file) != n) {
                t.fileProblem = FileProblem("cannot write", t.job.downloadPath);
                return 0;
            }
            return n;
        case Sink::Stream:
            return t.owner->Queue(t, data, n);
        default:
            if (t.body.size() + n > t.job.maxBodyBytes) {
                t.Refuse(HttpError::TooLarge, t.TooLargeText());
                return 0;
            }
            t.body.append(data, n);
            return n;
        }
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        try {
            return Header(t, data, size * count);
        } catch (const std::exception& e) {
            t.Refuse(HttpError::Transport, std::string("the answer could not be taken: ") + e.what());
            return 0;
        }
    }

    static size_t Header(Transfer& t, char* data, size_t n) {
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new status line (after 100 Continue, say) starts a new header block.
            t.answerHeaders.Clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            t.answerHeaders.Add(std::string(line.substr(0, colon)), std::string(value));
        }
        return n;
    }

    static size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        t.job.stream->read(buffer, static_cast<std::streamsize>(size * count));
        if (t.job.stream->bad()) {
            t.fileProblem = "the upload stream could not be read";
            return CURL_READFUNC_ABORT;
        }
        return static_cast<size_t>(t.job.stream->gcount());
    }

    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow) {
        auto& t = *static_cast<Transfer*>(user);
        t.owner->PostProgress(t, dlnow, dltotal, ulnow, ultotal);
        return 0;
    }

    void Start(Job job) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->owner = this;
        t->easy = curl_easy_init();
        if (!t->easy) {
            PostCompletion(t->job.id, ErrorResult(HttpError::Transport, "no curl handle"));
            return;
        }
        if (!Configure(*t)) {
            PostCompletion(t->job.id,
                           t->fileProblem.empty()
                               ? ErrorResult(HttpError::Transport, "the request could not be prepared")
                               : ErrorResult(HttpError::File, t->fileProblem));
            return;
        }
        curl_multi_add_handle(multi, t->easy);
        uint64_t id = t->job.id;
        running.emplace(id, std::move(t));
    }

    // Every part is read through callbacks: memory parts from the request's shared bytes, file parts
    // from disk, so neither is copied whole.
    static bool AddParts(Transfer& t) {
        t.mime = curl_mime_init(t.easy);
        for (const auto& p : *t.job.multipart) {
            auto source = std::make_unique<PartSource>();
            source->problem = &t.fileProblem;
            curl_off_t size = 0;
            if (!p.filePath.empty()) {
                source->path = p.filePath;
                source->file = std::fopen(p.filePath.c_str(), "rb");
                struct stat info {};
                if (!source->file || ::fstat(fileno(source->file), &info) != 0 || !S_ISREG(info.st_mode)) {
                    t.fileProblem = FileProblem("cannot read", p.filePath);
                    if (source->file)
                        std::fclose(source->file);
                    return false;
                }
                size = static_cast<curl_off_t>(info.st_size);
            } else {
                source->bytes = &p.data;
                size = static_cast<curl_off_t>(p.data.size());
            }
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, p.fieldName.c_str());
            curl_mime_data_cb(part, size, &PartSource::Read, &PartSource::Seek, &PartSource::Free,
                              source.release());
            std::string fileName = p.fileName;
            if (fileName.empty() && !p.filePath.empty())
                fileName = std::filesystem::path(p.filePath).filename().string();
            if (!fileName.empty())
                curl_mime_filename(part, fileName.c_str());
            if (!p.contentType.empty())
                curl_mime_type(part, p.contentType.c_str());
        }
        curl_easy_setopt(t.easy, CURLOPT_MIMEPOST, t.mime);
        return true;
    }

    static bool Configure(Transfer& t) {
        CURL* e = t.easy;
        const Job& j = t.job;
        curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(&t));
        curl_easy_setopt(e, CURLOPT_URL, j.uri.c_str());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!j.caFile.empty())
            curl_easy_setopt(e, CURLOPT_CAINFO, j.caFile.c_str());
        // An empty proxy also keeps curl from taking one from the environment.
        curl_easy_setopt(e, CURLOPT_PROXY, j.proxy.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, j.connectMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, j.timeoutMs);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // Bulk bodies move in larger pieces: fewer calls and hand-overs per megabyte.
        if (j.channel || !j.downloadPath.empty())
            curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBulkBuffer);
        if (j.stream || (j.multipart && !j.multipart->empty()))
            curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, kBulkBuffer);
        if (j.wantsUpload || j.wantsDownload) {
            t.progress = std::make_shared<Progress>();
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Worker::OnProgress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        }

        bool bodyMethod = j.method != HttpMethod::Get && j.method != HttpMethod::Head;
        switch (j.method) {
        case HttpMethod::Get:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Head:
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Post:
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            break;
        case HttpMethod::Put:
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpMethod::Delete:
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpMethod::Patch:
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PATCH");
            break;
        }
        bool multipart = bodyMethod && j.multipart && !j.multipart->empty();
        if (multipart) {
            if (!AddParts(t))
                return false;
        } else if (bodyMethod && j.stream) {
            j.stream->clear();
            j.stream->seekg(0, std::ios::end);
            std::streamoff length = j.stream->tellg();
            j.stream->clear();
            j.stream->seekg(0, std::ios::beg);
            if (j.stream->fail())
                return false;
            curl_easy_setopt(e, CURLOPT_READFUNCTION, &Worker::OnRead);
            curl_easy_setopt(e, CURLOPT_READDATA, &t);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(length >= 0 ? length : -1));
        } else if (bodyMethod) {
            // The job's snapshot outlives the transfer, so curl can read the bytes where they are.
            static const std::string empty;
            const std::string& body = j.rawBody ? *j.rawBody : empty;
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
        }

        for (const auto& h : j.headers.entries()) {
            // "Name;" is how curl sends a header with an empty value.
            std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        // curl would hold a body back for a second waiting for a "100 Continue".
        if (bodyMethod && !j.headers.Has("Expect"))
            t.headerList = curl_slist_append(t.headerList, "Expect:");
        // Without this curl would label a plain body as a form.
        if (bodyMethod && !multipart && !j.headers.Has("Content-Type"))
            t.headerList = curl_slist_append(t.headerList, "Content-Type:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        return true;
    }
};

CurlHttpClient::CurlHttpClient(HttpClientConfig config) : m_config(std::move(config)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_worker = std::make_shared<Worker>();
    m_worker->Begin();
}

CurlHttpClient::~CurlHttpClient() = default;

bool CurlHttpClient::Send(const HttpRequestPtr& request) {
    if (!request)
        return false;
    if (request->m_transfer != 0) {
        engine::Log::Warning("[Http]: request sent again while in flight; ignored");
        return false;
    }
    uint64_t id = m_nextTransfer++;
    request->m_transfer = id;
    m_worker->held[id] = {request, request->m_streamBody};
    if (!IsHttpUrl(request->m_uri)) {
        m_worker->PostCompletion(id, ErrorResult(HttpError::InvalidUrl, "not an http or https address"));
        return true;
    }
    Job job;
    job.id = id;
    job.uri = request->m_uri;
    job.method = request->m_method;
    job.headers = request->m_headers;
    job.rawBody = request->m_rawBody;
    job.multipart = request->m_multipart;
    job.stream = request->m_streamBody.get();
    job.connectMs = ToMs(request->connectTimeout > 0 ? request->connectTimeout : m_config.connectTimeout);
    job.timeoutMs = ToMs(request->timeout > 0 ? request->timeout : m_config.timeout);
    job.proxy = request->proxy.empty() ? m_config.proxy : request->proxy;
    job.caFile = m_config.caFile;
    job.wantsUpload = static_cast<bool>(request->onUploadProgress);
    job.wantsDownload = static_cast<bool>(request->onDownloadProgress);
    job.downloadPath = request->downloadPath;
    job.downloadAppend = request->downloadAppend;
    job.maxBodyBytes = request->maxBodyBytes;
    if (request->onStreamingData && request->downloadPath.empty())
        job.channel = std::make_shared<StreamChannel>(request->streamBacklogLimit);
    m_worker->Hand(m_worker->incoming, std::move(job));
    return true;
}

void CurlHttpClient::Abort(const HttpRequestPtr& request) {
    if (request && request->m_transfer != 0)
        m_worker->Hand(m_worker->aborts, request->m_transfer);
}

const HttpResult& CurlHttpClient::Keep(HttpRequest& request, uint64_t transfer, HttpResult result) {
    if (request.m_transfer == transfer)
        request.m_transfer = 0;
    return request.m_lastResult.emplace(std::move(result));
}

} // namespace platform
