#include "widgets/images/ImageFetch.h"

#include "platform/Services.h"

#include <fmt/core.h>

#include <fstream>
#include <iterator>

namespace vr {

namespace {

bool IsPng(const std::string& b) {
    return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

bool IsJpeg(const std::string& b) {
    return b.size() >= 3 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8 &&
           static_cast<uint8_t>(b[2]) == 0xFF;
}

ImageFetchResult Failed(ImageFetchResult::Failure failure, std::string error, int status = 0) {
    ImageFetchResult r;
    r.failure = failure;
    r.error = std::move(error);
    r.status = status;
    return r;
}

// What one fetch keeps between its progress reports and its end.
struct FetchState {
    ImageFetch::Done done;
    bool tooLarge{false};
};

} // namespace

bool ImageFetchResult::retryable() const {
    if (failure == Failure::Connection)
        return true;
    return failure == Failure::Protocol && (status >= 500 || status == 408 || status == 429);
}

std::string_view ImageFetchResult::FailureName(Failure failure) {
    switch (failure) {
    case Failure::None:
        return "Success";
    case Failure::Connection:
        return "ConnectionError";
    case Failure::Protocol:
        return "ProtocolError";
    case Failure::DataProcessing:
        return "DataProcessingError";
    }
    return "";
}

ImageFetchResult ImageFetch::Decode(std::string bytes) {
    if (bytes.empty())
        return Failed(ImageFetchResult::Failure::DataProcessing, "the picture is empty");
    if (static_cast<int64_t>(bytes.size()) > kMaxBytes)
        return Failed(
            ImageFetchResult::Failure::DataProcessing,
            fmt::format("the picture of {} bytes is larger than {} bytes", bytes.size(), kMaxBytes));
    if (!IsPng(bytes) && !IsJpeg(bytes))
        return Failed(ImageFetchResult::Failure::DataProcessing, "neither a PNG nor a JPEG");
    auto texture = engine::Texture2D::Create(0, 0);
    std::string error;
    if (!texture->LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error))
        return Failed(ImageFetchResult::Failure::DataProcessing, error);
    ImageFetchResult r;
    r.texture = std::move(texture);
    r.encoded = std::move(bytes);
    return r;
}

ImageFetchResult ImageFetch::ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return Failed(ImageFetchResult::Failure::Connection,
                      "cannot read " + file.string() + ": " + ec.message());
    if (size > static_cast<uintmax_t>(kMaxBytes))
        return Failed(ImageFetchResult::Failure::DataProcessing,
                      fmt::format("{} holds {} bytes, more than a picture may", file.string(), size));
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad())
        return Failed(ImageFetchResult::Failure::Connection, "cannot read " + file.string());
    return Decode(std::move(bytes));
}

std::string ImageFetch::PngBytes(const engine::Texture2D& texture, const std::string& encoded) {
    if (IsPng(encoded))
        return encoded;
    auto png = texture.EncodeToPNG();
    return std::string(png.begin(), png.end());
}

platform::HttpRequestPtr ImageFetch::Get(const std::string& url, const Options& options, Done done) {
    auto request = platform::HttpRequest::Create(url);
    if (options.timeout > 0)
        request->timeout = options.timeout;
    for (const auto& [name, value] : options.headers)
        request->headers().Add(name, value);
    auto state = std::make_shared<FetchState>();
    state->done = std::move(done);
    // A body past the limit is cut off as soon as its size shows, announced or received.
    std::weak_ptr<platform::HttpRequest> weak = request;
    request->onDownloadProgress = [state, weak](int64_t received, int64_t total) {
        if (state->tooLarge || (received <= kMaxBytes && total <= kMaxBytes))
            return;
        state->tooLarge = true;
        if (auto r = weak.lock())
            platform::Services::http().Abort(r);
    };
    request->onFinished = [state](const platform::HttpRequestPtr& r, const platform::HttpResult& answer) {
        ImageFetchResult result;
        if (state->tooLarge) {
            result = Failed(ImageFetchResult::Failure::DataProcessing,
                            fmt::format("the answer is larger than {} bytes", kMaxBytes));
        } else if (!answer.hasAnswer()) {
            result = Failed(ImageFetchResult::Failure::Connection, answer.errorText);
            result.transport = answer.error;
        } else if (answer.status < 200 || answer.status > 299) {
            result = Failed(ImageFetchResult::Failure::Protocol, fmt::format("status {}", answer.status),
                            answer.status);
            result.answerText = answer.body.substr(0, 256);
            for (char& c : result.answerText)
                if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
                    c = '?';
        } else {
            result = Decode(answer.body);
            result.status = answer.status;
        }
        auto done = std::move(state->done);
        if (done)
            done(r, std::move(result));
    };
    platform::Services::http().Send(request);
    return request;
}

void ImageFetch::Cancel(const platform::HttpRequestPtr& request) {
    if (!request)
        return;
    request->onFinished = nullptr;
    request->onDownloadProgress = nullptr;
    platform::Services::http().Abort(request);
}

} // namespace vr
