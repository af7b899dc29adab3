#include "net/http/QHHTTPRequest.h"

#include "engine/core/Log.h"
#include "net/http/NetConfig.h"
#include "net/http/QHHTTPHelper.h"
#include "platform/Services.h"

namespace vr {

QHHTTPRequest::QHHTTPRequest(const std::string& uri, QHHTTPMethod method, OnRequestFinished finished) {
    Build(uri, convertMethods(method), std::move(finished));
}

QHHTTPRequest::QHHTTPRequest(const std::string& uri, OnDownloadProgressDelegate downloadProgress,
                             OnStreamingDataDelegate streamingData, OnRequestFinished finished) {
    Build(uri, platform::HttpMethod::Get, std::move(finished));
    if (downloadProgress)
        originRequest->onDownloadProgress = std::move(downloadProgress);
    if (streamingData)
        originRequest->onStreamingData = std::move(streamingData);
}

QHHTTPRequest::QHHTTPRequest(const std::string& uri, OnUploadProgressDelegate uploadProgress,
                             OnRequestFinished finished) {
    Build(uri, platform::HttpMethod::Post, std::move(finished));
    if (uploadProgress)
        originRequest->onUploadProgress = std::move(uploadProgress);
}

QHHTTPRequest::QHHTTPRequest(const std::string& uri, std::shared_ptr<std::istream> stream,
                             OnUploadProgressDelegate uploadProgress, OnRequestFinished finished)
    : QHHTTPRequest(uri, std::move(uploadProgress), std::move(finished)) {
    if (stream)
        originRequest->SetStreamBody(std::move(stream));
}

void QHHTTPRequest::Build(const std::string& uri, platform::HttpMethod method, OnRequestFinished finished) {
    engine::Log::Info("url:" + uri);
    originRequest = platform::HttpRequest::Create(uri, method);
    const auto& config = NetConfig::Current();
    originRequest->timeout = config.timeoutSeconds;
    originRequest->connectTimeout = config.connectTimeoutSeconds;
    originRequest->proxy.clear();
    originRequest->onFinished = std::move(finished);
    for (auto& [name, value] : QHHTTPHelper::sharedHelper().GetDefaultRequestHeaderParams())
        originRequest->headers().Add(name, value);
}

void QHHTTPRequest::Send() {
    if (originRequest)
        platform::Services::http().Send(originRequest);
}

void QHHTTPRequest::Cancel() {
    if (!originRequest)
        return;
    auto request = std::move(originRequest);
    request->onFinished = nullptr;
    request->onUploadProgress = nullptr;
    request->onDownloadProgress = nullptr;
    request->onStreamingData = nullptr;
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
    originRequest->AddMultipartPart(
        platform::MultipartPart{std::move(fieldName), std::move(fileName), "image/*", std::move(data)});
}

platform::HttpMethod QHHTTPRequest::convertMethods(QHHTTPMethod method) {
    return method == QHHTTPMethod::POST ? platform::HttpMethod::Post : platform::HttpMethod::Get;
}

} // namespace vr
