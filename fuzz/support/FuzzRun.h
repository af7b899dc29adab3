// The runtime one fuzz input runs in: a fresh engine on a virtual clock over folders and simulated
// platform facilities made once per process, with every HTTP request answered by a scripted reply.
#pragma once

#include "platform/Http.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace fuzzing {

// Answers each request at the start of the next frame, as the real client would (never within Send).
class ScriptedHttp final : public platform::HttpClient {
public:
    // The reply to every request; an empty body with status 200 when unset.
    std::function<platform::HttpResult(const platform::HttpRequest&)> reply;
    int sent{0};

    bool Send(const platform::HttpRequestPtr& request) override;
    void Abort(const platform::HttpRequestPtr& request) override;
    const platform::HttpClientConfig& config() const override { return m_config; }
    void SetProxy(std::string proxy) override { m_config.proxy = std::move(proxy); }

private:
    platform::HttpClientConfig m_config;
};

class FuzzRun final {
public:
    FuzzRun();
    ~FuzzRun();
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    void RunFrames(int n = 1);
    ScriptedHttp& http();
    // The process's data folder; emptied before each input.
    const std::filesystem::path& dataFolder() const;

private:
    std::unique_ptr<engine::Engine> m_engine;
};

// The input cut into pieces at each zero byte (at most `count`, the last one takes the rest).
std::vector<std::string> Pieces(const uint8_t* data, size_t size, size_t count);

// Stops the run with a message where a target's property does not hold: libFuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what);
inline void Expect(bool holds, std::string_view what) {
    if (!holds)
        Fail(what);
}

} // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
