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

class HttpStreamFetcher final : public engine::video::StreamFetcher {
public:
    ~HttpStreamFetcher() override {
        for (auto& [id, request] : m_requests->map)
            if (request->inFlight())
                Services::http().Abort(request);
    }

    uint64_t Get(const std::string& url, int64_t first, int64_t last, const Headers& headers,
                 Done done) override {
        auto request = HttpRequest::Create(url);
        for (const auto& [name, value] : headers)
            request->headers().Add(name, value);
        request->headers().Add("Range", fmt::format("bytes={}-{}", first, last));
        // Chunks are bounded, so a whole one may take a while on a slow link.
        request->timeout = 120;
        uint64_t id = m_nextId++;
        std::weak_ptr<Requests> requests = m_requests;
        request->onFinished = [requests, id, done = std::move(done)](const HttpRequestPtr&,
                                                                     const HttpResult& r) {
            auto live = requests.lock();
            if (!live || !live->map.erase(id))
                return; // cancelled
            engine::video::FetchAnswer a;
            a.transportError = !r.hasAnswer();
            a.errorText = r.errorText.empty() ? std::string(HttpErrorName(r.error)) : r.errorText;
            a.status = r.status;
            a.contentRange = r.headers.Get("Content-Range").value_or("");
            a.contentLength = r.headers.Get("Content-Length").value_or("");
            a.etag = r.headers.Get("ETag").value_or("");
            a.body = r.body;
            done(std::move(a));
        };
        m_requests->map[id] = request;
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
        auto request = it->second;
        m_requests->map.erase(it);
        Services::http().Abort(request);
    }

private:
    struct Requests {
        std::map<uint64_t, HttpRequestPtr> map;
    };
    std::shared_ptr<Requests> m_requests{std::make_shared<Requests>()};
    uint64_t m_nextId{1};
};

[[maybe_unused]] const bool registered = [] {
    engine::video::VideoSystem::SetFetcherFactory([] { return std::make_unique<HttpStreamFetcher>(); });
    return true;
}();

} // namespace

} // namespace platform
