// Pictures from the network and from files: the one place the image loaders talk to the HTTP client.
// Answers are outside input, so a picture is decoded only from a 2xx answer whose body is a PNG or a JPEG
// of at most kMaxBytes, within the runtime's decode cap.
#pragma once

#include "engine/media/Texture2D.h"
#include "platform/Http.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vr {

struct ImageFetchResult {
    // Why there is no picture: the connection failed, the server answered with an error, or what came
    // back is not a picture.
    enum class Failure { None, Connection, Protocol, DataProcessing };

    std::shared_ptr<engine::Texture2D> texture;
    Failure failure{Failure::None};
    std::string error;
    int status{0};
    platform::HttpError transport{platform::HttpError::None};
    // The encoded bytes the picture was decoded from (empty on failure).
    std::string encoded;
    // The start of an error answer's body, for the log.
    std::string answerText;

    bool ok() const { return texture != nullptr; }
    // Whether trying again later may help: a broken connection or an overloaded server may recover, a
    // missing picture or a body that is no picture will not.
    bool retryable() const;
    static std::string_view FailureName(Failure failure);
};

class ImageFetch final {
public:
    static constexpr int64_t kMaxBytes = int64_t{16} << 20;

    struct Options {
        double timeout{0}; // seconds; 0 leaves the client's default
        std::vector<std::pair<std::string, std::string>> headers;
    };
    using Done = std::function<void(const platform::HttpRequestPtr& request, ImageFetchResult result)>;

    // Sends a GET; `done` runs once on the main thread (not at all after Cancel).
    static platform::HttpRequestPtr Get(const std::string& url, const Options& options, Done done);
    static void Cancel(const platform::HttpRequestPtr& request);

    // A picture from encoded bytes, checked like an answer's body.
    static ImageFetchResult Decode(std::string bytes);
    // A picture from a file of at most kMaxBytes.
    static ImageFetchResult ReadFile(const std::filesystem::path& file);
    // The PNG bytes of a picture: the bytes it came as when those are a PNG already, else a new encoding.
    static std::string PngBytes(const engine::Texture2D& texture, const std::string& encoded);
};

} // namespace vr
