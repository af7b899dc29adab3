// Pictures from the network and from files: the one place the image loaders talk to the HTTP client.
// Answers are outside input, so a picture is decoded only from a 2xx answer whose body is a PNG or a JPEG
// of at most kMaxBytes, within the runtime's decode cap. Decoding and the disk work of copies run on a
// few worker threads of the engine, so a screen of covers never stalls a frame; results come back on the
// main thread.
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
        // Runs on the main thread once a good answer is in and its decoding starts, before `done` (not
        // after Cancel): the transfer is over, so a limit on transfers can let the next one go.
        std::function<void()> answered;
    };
    using Done = std::function<void(const platform::HttpRequestPtr& request, ImageFetchResult result)>;
    using Read = std::function<void(ImageFetchResult result)>;
    // A fetch under way; dropping it does not end it.
    struct Fetch;
    using Pending = std::shared_ptr<Fetch>;

    // Sends a GET; `done` runs once on the main thread (not at all after Cancel).
    static Pending Get(const std::string& url, const Options& options, Done done);
    static void Cancel(const Pending& fetch);
    // Reads and decodes a file off the main thread; `done` runs on the main thread.
    static void ReadAsync(const std::filesystem::path& file, Read done);
    // Writes the PNG of a picture (the bytes it came as when those are a PNG, else a new encoding) off the
    // main thread, replacing the file in one step; a failure is logged under the name given.
    static void SaveCopyAsync(const std::filesystem::path& file, const engine::Texture2D& texture,
                              const std::string& encoded, std::string what);

    // Runs disk work for pictures on the worker that writes the copies, one job after the other.
    static void OnWorker(std::function<void()> job);

    // A picture from encoded bytes, checked like an answer's body.
    static ImageFetchResult Decode(std::string bytes);
    // A picture from a file of at most kMaxBytes.
    static ImageFetchResult ReadFile(const std::filesystem::path& file);
};

} // namespace vr
