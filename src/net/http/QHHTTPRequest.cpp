/*
 * Builds one platform request and steers it until it is sent or cancelled. Each constructor first
 * has Build create the platform request and a shared callback record; those that take progress
 * callbacks then fill the record and call WireProgress, which hooks up the ones present. Body
 * methods belong between construction and Send. Cancel gives up the platform request, after which
 * Send and the body methods do nothing.
 */
#include "net/http/QHHTTPRequest.h"

#include "engine/core/Log.h"
#include "net/http/NetConfig.h"
#include "net/http/QHHTTPHelper.h"
#include "platform/Services.h"

namespace vr {

// The caller's progress and data callbacks, emptied when the request is cancelled. Each runs as a copy, so a
// callback may cancel its own request.
struct QHHTTPRequest::Progress {
    OnUploadProgressDelegate upload;
    OnDownloadProgressDelegate download;
    OnStreamingDataDelegate streaming;
};

QHHTTPRequest::QHHTTPRequest(const std::string& uri, QHHTTPMethod method, OnRequestFinished finished) {
    Build(uri, convertMethods(method), std::move(finished));
}

QHHTTPRequest::QHHTTPRequest(const std::string& uri, OnDownloadProgressDelegate downloadProgress,
                             OnStreamingDataDelegate streamingData, OnRequestFinished finished) {
    // Build must come first, as it creates m_progress. The callbacks are stored before
    // WireProgress because it checks only once which of them are present.
    Build(uri, platform::HttpMethod::Get, std::move(finished));
    m_progress->download = std::move(downloadProgress);
    m_progress->streaming = std::move(streamingData);
    WireProgress();
}

QHHTTPRequest::QHHTTPRequest(const std::string& uri, OnUploadProgressDelegate uploadProgress,
                             OnRequestFinished finished) {
    Build(uri, platform::HttpMethod::Post, std::move(finished));
    m_progress->upload = std::move(uploadProgress);
    WireProgress();
}

QHHTTPRequest::QHHTTPRequest(const std::string& uri, std::shared_ptr<std::istream> stream,
                             OnUploadProgressDelegate uploadProgress, OnRequestFinished finished)
    : QHHTTPRequest(uri, std::move(uploadProgress), std::move(finished)) {
    // The constructor delegated to has already made a POST request, so only the body is added
    // here; a null stream leaves the request without one.
    if (stream)
        originRequest->SetStreamBody(std::move(stream));
}

void QHHTTPRequest::Build(const std::string& uri, platform::HttpMethod method, OnRequestFinished finished) {
    engine::Log::Info("url:" + uri);
    m_progress = std::make_shared<Progress>();
    originRequest = platform::HttpRequest::Create(uri, method);
    const auto& config = NetConfig::Current();
    originRequest->timeout = config.timeoutSeconds;
    originRequest->connectTimeout = config.connectTimeoutSeconds;
    originRequest->proxy.clear();
    // API answers are a few pages of JSON at most; a larger one is a broken or hostile server.
    originRequest->maxBodyBytes = size_t{4} << 20;
    originRequest->onFinished = std::move(finished);
    for (auto& [name, value] : QHHTTPHelper::sharedHelper().GetDefaultRequestHeaderParams())
        originRequest->headers().Add(name, value);
}

// Absent callbacks stay unset, so the client does not report what nobody reads. The platform request keeps
// them while it lives, whether or not the caller keeps the handle.
void QHHTTPRequest::WireProgress() {
    // The lambdas hold the record and not this object, so they stay valid after the handle is
    // destroyed, and emptying the record in Cancel reaches all of them.
    auto progress = m_progress;
    if (progress->upload)
        originRequest->onUploadProgress = [progress](std::int64_t done, std::int64_t total) {
            Deliver(OnUploadProgressDelegate(progress->upload), done, total);
        };
    if (progress->download)
        originRequest->onDownloadProgress = [progress](std::int64_t done, std::int64_t total) {
            Deliver(OnDownloadProgressDelegate(progress->download), done, total);
        };
    if (progress->streaming)
        originRequest->onStreamingData = [progress](const std::uint8_t* bytes, std::size_t length) {
            Deliver(OnStreamingDataDelegate(progress->streaming), bytes, length);
        };
}

void QHHTTPRequest::Send() {
    if (originRequest)
        platform::Services::http().Send(originRequest);
}

void QHHTTPRequest::Cancel() {
    // Taken out before it runs, so a Cancel from inside it finds nothing to run again. It goes
    // ahead of Abort, so the call has been ended by the time the transfer is stopped.
    if (auto end = std::move(onCancel)) {
        // A moved-from std::function may still hold a target, so it is emptied explicitly.
        onCancel = nullptr;
        end();
    }
    if (m_progress)
        *m_progress = Progress{};
    if (auto request = std::move(originRequest))
        platform::Services::http().Abort(request);
}

void QHHTTPRequest::AddFormData(const Json* parameters) {
    if (!parameters || !originRequest)
        return;
    originRequest->SetJsonBody(*parameters);
}

void QHHTTPRequest::AddImageFileData(std::string data, std::string fileName, std::string fieldName) {
    if (!originRequest)
        return;
    // The part takes the field name first, then the file name, the reverse of the parameter order
    // here. Each call adds one more part.
    originRequest->AddMultipartPart(
        platform::MultipartPart{std::move(fieldName), std::move(fileName), "image/*", std::move(data)});
}

// Any value other than POST becomes Get.
platform::HttpMethod QHHTTPRequest::convertMethods(QHHTTPMethod method) {
    return method == QHHTTPMethod::POST ? platform::HttpMethod::Post : platform::HttpMethod::Get;
}

} // namespace vr
