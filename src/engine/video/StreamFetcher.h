// Ranged GETs for the media cache. The platform's HTTP client serves them in the app and in tests
// (against the fake server); everything arrives on the main thread, the body as a stream, so no answer
// is ever held whole in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::video {

struct FetchAnswer {
    bool transportError{false}; // no answer: refused, timed out, or the connection broke mid-body
    std::string errorText;
    int status{0};
    std::string contentRange;
    std::string contentLength;
    std::string etag;
};

class StreamFetcher {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Handlers {
        // The status and headers, before the first body bytes (an answer without a body has no call).
        std::function<void(const FetchAnswer&)> head;
        // The body of a 2xx answer in order, in pieces of any size, valid during the call only.
        std::function<void(const uint8_t* bytes, size_t length)> data;
        // Once at the end: the answer again, or the transport error after whatever bytes came.
        std::function<void(FetchAnswer)> done;
    };

    virtual ~StreamFetcher() = default;
    // Bytes first..last of the address (both included). The handlers run on the main thread until `done`
    // or until Cancel, which may come from inside them. Returns an id for Cancel, 0 when nothing was sent.
    virtual uint64_t Get(const std::string& url, int64_t first, int64_t last, const Headers& headers,
                         Handlers handlers) = 0;
    virtual void Cancel(uint64_t id) = 0;
};

} // namespace engine::video
