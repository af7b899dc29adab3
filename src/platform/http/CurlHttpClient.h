// The real HTTP client: one curl multi handle driven by one worker thread; results go to the main thread.
#pragma once

#include "platform/Http.h"

#include <memory>

namespace platform {

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpClientConfig config = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    bool Send(const HttpRequestPtr& request) override;
    void Abort(const HttpRequestPtr& request) override;
    const HttpClientConfig& config() const override { return m_config; }
    void SetProxy(std::string proxy) override { m_config.proxy = std::move(proxy); }

    struct Worker;

private:
    // Marks the transfer finished on the request and keeps its result there (moved, never copied).
    static const HttpResult& Keep(HttpRequest& request, uint64_t transfer, HttpResult result);

    HttpClientConfig m_config;
    std::shared_ptr<Worker> m_worker;
    uint64_t m_nextTransfer{1};
};

} // namespace platform
