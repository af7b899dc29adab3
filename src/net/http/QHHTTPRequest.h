// One HTTP request of the app: the platform request with the method, time-outs, headers and body set.
#pragma once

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
using OnUploadProgressDelegate = std::function<void(std::int64_t uploaded, std::int64_t total)>;
using OnDownloadProgressDelegate = std::function<void(std::int64_t downloaded, std::int64_t total)>;
using OnStreamingDataDelegate = std::function<void(const std::uint8_t* bytes, std::size_t length)>;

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
    // Aborts without a completion reaching the callbacks, then lets go of the request.
    void Cancel();
    // A JSON object in the dictionary's order, with "Content-Type: application/json"; null adds nothing.
    void AddFormData(const Json* parameters);
    void AddImageFileData(std::string data, std::string fileName, std::string fieldName);

    static platform::HttpMethod convertMethods(QHHTTPMethod method);

    platform::HttpRequestPtr originRequest;

private:
    void Build(const std::string& uri, platform::HttpMethod method, OnRequestFinished finished);
};

} // namespace vr
