/*
 * Carries out one text command for the live anchor. "open" loads the broadcast scene in the app
 * itself; any other line is posted to the demo server, "scan FILE" only after the QR code in that
 * picture has been turned into a "camera push" command. The returned text is an immediate refusal,
 * empty when none occurred, while the server's answer is printed later by the callback.
 */
#include "app/AnchorLines.h"

#include "engine/core/Scene.h"
#include "engine/media/Texture2D.h"
#include "live/anchor/PlyxQRCodeWrapper_GenerateQRCode.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Services.h"
#include "shell/state/AppConfig.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace vr::app {

std::string RunAnchorLine(const std::string& line, const std::string& server) {
    if (line == "open") {
        if (!ZAVUserSessionManager::IsLogin())
            return "the anchor's scene needs a login";
        engine::SceneManager::LoadScene(AppConfig::LiveBroadcastCreateScene);
        return {};
    }
    // Tested only after "open", which needs no server.
    if (server.empty())
        return "no demo server to tell";
    std::string body = line;
    if (line.rfind("scan ", 0) == 0) {
        // the camera reads the code from a shot of the screen, as it would from the phone
        std::string file = line.substr(5);
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Texture2D shot(1, 1);
        // A file that cannot be opened yields no bytes, so it ends here just like an undecodable
        // picture.
        if (bytes.empty() || !shot.LoadImage(bytes))
            return "no picture " + file;
        auto text = PlyxQRCodeWrapper_GenerateQRCode::ScanQRCode(shot.pixels(), shot.width(), shot.height());
        if (!text)
            return "no QR code in " + file;
        body = "camera push " + *text;
    }
    auto request = platform::HttpRequest::Create(server + "/demo/anchor", platform::HttpMethod::Post);
    request->SetRawBody(body);
    request->headers().Add("Content-Type", "text/plain");
    // Captures the line by value, as the answer may come after this function has returned.
    request->onFinished = [line](const platform::HttpRequestPtr&, const platform::HttpResult& result) {
        std::printf("anchor: %s -> %s\n", line.c_str(), result.body.c_str());
        // Piped output is usually buffered, so without the flush a reader could wait long for the
        // answer.
        std::fflush(stdout);
    };
    platform::Services::http().Send(request);
    return {};
}

} // namespace vr::app
