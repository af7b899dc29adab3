#include "app/AnchorLines.h"

#include "engine/core/Scene.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Services.h"
#include "shell/state/AppConfig.h"

#include <cstdio>

namespace vr::app {

std::string RunAnchorLine(const std::string& line, const std::string& server) {
    if (line == "open") {
        if (!ZAVUserSessionManager::IsLogin())
            return "the anchor's scene needs a login";
        engine::SceneManager::LoadScene(AppConfig::LiveBroadcastCreateScene);
        return {};
    }
    if (server.empty())
        return "no demo server to tell";
    auto request = platform::HttpRequest::Create(server + "/demo/anchor", platform::HttpMethod::Post);
    request->SetRawBody(line);
    request->headers().Add("Content-Type", "text/plain");
    request->onFinished = [line](const platform::HttpRequestPtr&, const platform::HttpResult& result) {
        std::printf("anchor: %s -> %s\n", line.c_str(), result.body.c_str());
        std::fflush(stdout);
    };
    platform::Services::http().Send(request);
    return {};
}

} // namespace vr::app
