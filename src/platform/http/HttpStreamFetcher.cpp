// The media cache's ranged GETs on the platform HTTP client; registered with the video system when
// the platform layer is linked in.
#include "engine/video/StreamFetcher.h"
#include "engine/video/VideoSystem.h"
#include "platform/Services.h"

#include <fmt/format.h>

#include <map>
#include <memory>

namespace platform {

namespace {

// A header the answer lacks becomes an empty string, so the cache sees absent and empty alike.
engine::video::FetchAnswer HeadOf(int status, const HttpHeaders& headers) {
    engine::video::FetchAnswer a;
    a.status = status;
    a.contentRange = headers.Get("Content-Range").value_or("");
    a.contentLength = headers.Get("Content-Length").value_or("");
    a.etag = headers.Get("ETag").value_or("");
    return a;
}

// Each request is tied to its handlers by an id in a shared map. The callbacks look the id up on
// every call, so once Cancel or the destructor has dropped the entry they do nothing.
class HttpStreamFetcher final : public engine::video::StreamFetcher {
public:
    ~HttpStreamFetcher() override {
        for (auto& [id, live] : m_requests->map)
            if (live.request->inFlight())
                Services::http().Abort(live.request);
    }

    uint64_t Get(const std::string& url, int64_t first, int64_t last, const Headers& headers,
                 Handlers handlers) override {
        auto request = HttpRequest::Create(url);
        for (const auto& [name, value] : headers)
            request->headers().Add(name, value);
        // Both ends are inclusive: first 0 and last 1023 ask for 1024 bytes.
        request->headers().Add("Range", fmt::format("bytes={}-{}", first, last));
        // Chunks are bounded, so a whole one may take a while on a slow link.
        request->timeout = 120;
        // The body is streamed to the cache: at most this much waits in memory for the main thread.
        request->streamBacklogLimit = 1 << 20;
        // Ids start at 1, which leaves 0 to mean that the request was not sent.
        uint64_t id = m_nextId++;
        // Weak, because the map holds the request and the request holds these callbacks: a strong
        // pointer would close a cycle and keep all of them alive.
        std::weak_ptr<Requests> requests = m_requests;
        auto find = [requests, id]() -> Live* {
            auto live = requests.lock();
            if (!live)
                return nullptr;
            auto it = live->map.find(id);
            return it == live->map.end() ? nullptr : &it->second;
        };
        request->onAnswerHead = [find](int status, const HttpHeaders& h) {
            Live* live = find();
            if (!live)
                return;
            // Kept for the data callback, which passes bytes on only for 200 to 299.
            live->status = status;
            if (auto head = live->handlers.head)
                head(HeadOf(status, h));
        };
        request->onStreamingData = [find](const uint8_t* bytes, size_t n) {
            Live* live = find();
            // An error page's body is no part of the stream.
            if (!live || live->status < 200 || live->status > 299)
                return;
            if (auto data = live->handlers.data)
                data(bytes, n);
        };
        request->onFinished = [requests, id](const HttpRequestPtr&, const HttpResult& r) {
            auto live = requests.lock();
            if (!live)
                return;
            auto it = live->map.find(id);
            if (it == live->map.end())
                return; // cancelled
            // The handler is moved out and the entry erased before the call, so done can start or
            // cancel requests without touching an entry in use.
            auto done = std::move(it->second.handlers.done);
            live->map.erase(it);
            engine::video::FetchAnswer a = HeadOf(r.status, r.headers);
            a.transportError = !r.hasAnswer();
            a.errorText = r.errorText.empty() ? std::string(HttpErrorName(r.error)) : r.errorText;
            if (done)
                done(std::move(a));
        };
        // Stored before Send, so a callback finds its entry however early it comes. A refused
        // request is taken out again and its done handler is not called.
        m_requests->map[id] = {request, std::move(handlers), 0};
        if (!Services::http().Send(request)) {
            m_requests->map.erase(id);
            return 0;
        }
        return id;
    }

    void Cancel(uint64_t id) override {
        auto it = m_requests->map.find(id);
        if (it == m_requests->map.end())
            return;
        // This copy keeps the request alive past the erase. Erasing before Abort means that a
        // finish caused by the abort finds no entry, so a cancelled request does not report done.
        auto request = it->second.request;
        m_requests->map.erase(it);
        Services::http().Abort(request);
    }

private:
    struct Live {
        HttpRequestPtr request;
        Handlers handlers;
        int status{0};
    };
    struct Requests {
        std::map<uint64_t, Live> map;
    };
    std::shared_ptr<Requests> m_requests{std::make_shared<Requests>()};
    uint64_t m_nextId{1};
};

// Runs while static objects are set up, so linking this code in is enough to register the fetcher.
[[maybe_unused]] const bool registered = [] {
    engine::video::VideoSystem::SetFetcherFactory([] { return std::make_unique<HttpStreamFetcher>(); });
    return true;
}();

} // namespace

} // namespace platform
