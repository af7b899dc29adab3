#include "platform/http/CurlHttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <curl/curl.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct Job {
    uint64_t id{0};
    HttpRequestPtr request;
    std::string uri;
    HttpMethod method{HttpMethod::Get};
    HttpHeaders headers;
    std::optional<std::string> rawBody;
    std::shared_ptr<std::istream> stream;
    std::vector<MultipartPart> multipart;
    long connectMs{0};
    long timeoutMs{0};
    std::string proxy;
    std::string caFile;
    bool wantsUpload{false};
    bool wantsDownload{false};
    bool streams{false};
};

struct Transfer {
    Job job;
    CURL* easy{nullptr};
    curl_slist* headerList{nullptr};
    curl_mime* mime{nullptr};
    std::string body;
    HttpHeaders answerHeaders;
    int64_t sentUp[2]{-1, -1};
    int64_t sentDown[2]{-1, -1};
    char errorBuffer[CURL_ERROR_SIZE]{};

    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headerList)
            curl_slist_free_all(headerList);
        if (mime)
            curl_mime_free(mime);
    }
};

long ToMs(double seconds) {
    return seconds > 0 ? static_cast<long>(std::llround(seconds * 1000.0)) : 0;
}

bool IsHttpUrl(const std::string& uri) {
    CURLU* u = curl_url();
    if (!u)
        return false;
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, uri.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            std::string s = scheme;
            ok = (s == "http" || s == "https") && host && *host;
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return ok;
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

} // namespace

struct CurlHttpClient::Worker {
    CURLM* multi{nullptr};
    std::thread thread;
    std::mutex mutex;
    std::vector<Job> incoming;
    std::vector<uint64_t> aborts;
    std::atomic<bool> stop{false};
    std::map<uint64_t, std::unique_ptr<Transfer>> running;

    Worker() {
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        stop = true;
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [id, t] : running)
            curl_multi_remove_handle(multi, t->easy);
        running.clear();
        curl_multi_cleanup(multi);
    }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    void PushAbort(uint64_t id) {
        {
            std::lock_guard lock(mutex);
            aborts.push_back(id);
        }
        curl_multi_wakeup(multi);
    }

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
        std::vector<uint64_t> cancel;
        {
            std::lock_guard lock(mutex);
            jobs.swap(incoming);
            cancel.swap(aborts);
        }
        for (auto& job : jobs)
            Start(std::move(job));
        for (uint64_t id : cancel) {
            auto it = running.find(id);
            if (it != running.end())
                Finish(it, ErrorResult(HttpError::Aborted, "aborted"));
        }
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        while (CURLMsg* msg = curl_multi_info_read(multi, &stillRunning)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            uint64_t id = 0;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            id = reinterpret_cast<Transfer*>(priv)->job.id;
            auto it = running.find(id);
            if (it != running.end())
                Finish(it, Outcome(*it->second, msg->data.result));
        }
    }

    static HttpResult Outcome(Transfer& t, CURLcode code) {
        if (code != CURLE_OK) {
            std::string text = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
            return ErrorResult(MapError(code), std::move(text));
        }
        HttpResult r;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        r.headers = std::move(t.answerHeaders);
        r.body = std::move(t.body);
        return r;
    }

    void Finish(std::map<uint64_t, std::unique_ptr<Transfer>>::iterator it, HttpResult result) {
        Transfer& t = *it->second;
        if (result.hasAnswer())
            PostFinalProgress(t);
        curl_multi_remove_handle(multi, t.easy);
        CurlHttpClient::Deliver(t.job.request, t.job.id, std::move(result));
        t.job.request.reset();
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

    static void PostProgress(Transfer& t, int64_t down, int64_t downTotal, int64_t up, int64_t upTotal) {
        if (t.job.wantsDownload)
            PostIfChanged(t, t.sentDown, down, downTotal, &HttpRequest::onDownloadProgress);
        if (t.job.wantsUpload)
            PostIfChanged(t, t.sentUp, up, upTotal, &HttpRequest::onUploadProgress);
    }

    using ProgressMember = std::function<void(int64_t, int64_t)> HttpRequest::*;
    static void PostIfChanged(Transfer& t, int64_t (&sent)[2], int64_t n, int64_t total,
                              ProgressMember callback) {
        if (n == sent[0] && total == sent[1])
            return;
        sent[0] = n;
        sent[1] = total;
        engine::MainThread::Post([request = t.job.request, n, total, callback] {
            if (auto& f = (*request).*callback)
                f(n, total);
        });
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t.job.streams) {
            engine::MainThread::Post([request = t.job.request, fragment = std::string(data, n)] {
                if (request->onStreamingData)
                    request->onStreamingData(reinterpret_cast<const uint8_t*>(fragment.data()),
                                             fragment.size());
            });
        } else {
            t.body.append(data, n);
        }
        return n;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        size_t n = size * count;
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
        if (t.job.stream->bad())
            return CURL_READFUNC_ABORT;
        return static_cast<size_t>(t.job.stream->gcount());
    }

    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow) {
        auto& t = *static_cast<Transfer*>(user);
        PostProgress(t, dlnow, dltotal, ulnow, ultotal);
        return 0;
    }

    void Start(Job job) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->easy = curl_easy_init();
        if (!t->easy) {
            CurlHttpClient::Deliver(t->job.request, t->job.id,
                                    ErrorResult(HttpError::Transport, "no curl handle"));
            return;
        }
        if (!Configure(*t)) {
            CurlHttpClient::Deliver(t->job.request, t->job.id,
                                    ErrorResult(HttpError::Transport, "the request could not be prepared"));
            return;
        }
        curl_multi_add_handle(multi, t->easy);
        uint64_t id = t->job.id;
        running.emplace(id, std::move(t));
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
        if (j.wantsUpload || j.wantsDownload) {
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
        if (bodyMethod) {
            if (!j.multipart.empty()) {
                t.mime = curl_mime_init(e);
                for (const auto& p : j.multipart) {
                    curl_mimepart* part = curl_mime_addpart(t.mime);
                    curl_mime_name(part, p.fieldName.c_str());
                    curl_mime_data(part, p.data.data(), p.data.size());
                    if (!p.fileName.empty())
                        curl_mime_filename(part, p.fileName.c_str());
                    if (!p.contentType.empty())
                        curl_mime_type(part, p.contentType.c_str());
                }
                curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
            } else if (j.stream) {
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
            } else {
                const std::string empty;
                const std::string& body = j.rawBody ? *j.rawBody : empty;
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
                curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
            }
        }

        for (const auto& h : j.headers.entries()) {
            // "Name;" is how curl sends a header with an empty value.
            std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        if (!j.headers.Has("Expect"))
            t.headerList = curl_slist_append(t.headerList, "Expect:");
        // Without this curl would label a plain body as a form.
        if (bodyMethod && j.multipart.empty() && !j.headers.Has("Content-Type"))
            t.headerList = curl_slist_append(t.headerList, "Content-Type:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        return true;
    }
};

CurlHttpClient::CurlHttpClient(HttpClientConfig config) : m_config(std::move(config)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_worker = std::make_unique<Worker>();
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
    if (!IsHttpUrl(request->m_uri)) {
        Deliver(request, id, ErrorResult(HttpError::InvalidUrl, "not an http or https address"));
        return true;
    }
    Job job;
    job.id = id;
    job.request = request;
    job.uri = request->m_uri;
    job.method = request->m_method;
    job.headers = request->m_headers;
    job.rawBody = request->m_rawBody;
    job.stream = request->m_streamBody;
    job.multipart = request->m_multipart;
    job.connectMs = ToMs(request->connectTimeout > 0 ? request->connectTimeout : m_config.connectTimeout);
    job.timeoutMs = ToMs(request->timeout > 0 ? request->timeout : m_config.timeout);
    job.proxy = request->proxy.empty() ? m_config.proxy : request->proxy;
    job.caFile = m_config.caFile;
    job.wantsUpload = static_cast<bool>(request->onUploadProgress);
    job.wantsDownload = static_cast<bool>(request->onDownloadProgress);
    job.streams = static_cast<bool>(request->onStreamingData);
    m_worker->Push(std::move(job));
    return true;
}

void CurlHttpClient::Abort(const HttpRequestPtr& request) {
    if (request && request->m_transfer != 0)
        m_worker->PushAbort(request->m_transfer);
}

void CurlHttpClient::Deliver(const HttpRequestPtr& request, uint64_t transfer, HttpResult result) {
    engine::MainThread::Post([request, transfer, result = std::move(result)] {
        if (request->m_transfer == transfer)
            request->m_transfer = 0;
        request->m_lastResult = result;
        if (request->onFinished)
            request->onFinished(request, result);
    });
}

} // namespace platform
