// Ranged GETs for the media cache. The platform's HTTP client serves them in the app and in tests
// (against the fake server); answers arrive on the main thread.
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
    std::string body;
};

class StreamFetcher {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using Done = std::function<void(FetchAnswer)>;

    virtual ~StreamFetcher() = default;
    // Bytes first..last of the address (both included). `done` runs once on the main thread, unless
    // Cancel comes first. Returns an id for Cancel.
    virtual uint64_t Get(const std::string& url, int64_t first, int64_t last, const Headers& headers,
                         Done done) = 0;
    virtual void Cancel(uint64_t id) = 0;
};

} // namespace engine::video
