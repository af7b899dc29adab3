// One HTTP request of the app: the platform request with the method, time-outs, headers and body set.
#pragma once

#include "net/http/RequestCallbacks.h"
#include "net/records/JsonMapper.h"
#include "platform/Http.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace vr {

enum class QHHTTPMethod { GET = 0, POST = 1 };

using OnRequestFinished = std::function<void(const platform::HttpRequestPtr&, const platform::HttpResult&)>;
using OnUploadProgressDelegate = engine::Delegate<void(std::int64_t uploaded, std::int64_t total)>;
using OnDownloadProgressDelegate = engine::Delegate<void(std::int64_t downloaded, std::int64_t total)>;
using OnStreamingDataDelegate = engine::Delegate<void(const std::uint8_t* bytes, std::size_t length)>;

class QHHTTPRequest final {
public:
    QHHTTPRequest(const std::string& uri, QHHTTPMethod method, OnRequestFinished finished);
    QHHTTPRequest(const std::string& uri, OnDownloadProgressDelegate downloadProgress,
                  OnStreamingDataDelegate streamingData, OnRequestFinished finished);
    QHHTTPRequest(const std::string& uri, OnUploadProgressDelegate uploadProgress,
                  OnRequestFinished finished);
    QHHTTPRequest(const std::string& uri, std::shared_ptr<std::istream> stream,
                  OnUploadProgressDelegate uploadProgress, OnRequestFinished finished);

    void Send();
    // Ends the call for good: the transfer is aborted, and no resend, token refresh or retry pop-up it waits
    // in sends it again or calls back. Safe from inside the call's own callbacks.
    void Cancel();
    // A JSON object in the dictionary's order, with "Content-Type: application/json"; null adds nothing.
    void AddFormData(const Json* parameters);
    void AddImageFileData(std::string data, std::string fileName, std::string fieldName);

    static platform::HttpMethod convertMethods(QHHTTPMethod method);

    platform::HttpRequestPtr originRequest;
    // Set by the request layer: ends the call this request was sent for wherever it waits.
    std::function<void()> onCancel;

private:
    struct Progress;

    void Build(const std::string& uri, platform::HttpMethod method, OnRequestFinished finished);
    void WireProgress();

    std::shared_ptr<Progress> m_progress;
};

} // namespace vr
