// The demo server's live rooms: their join, heart-beat, socket-address, audience, gift and chat endpoints,
// the rooms' WebSocket (a scripted sequence of the ten commands to every viewer who connects), the media
// server with one camera stand-in per stream, and a control line ("ROOM pause", "ROOM chat TEXT", ...)
// that pushes a message into a room for tests and demos.
#pragma once

#include "MediaServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vidro::server {

class DemoLive final {
public:
    using Query = std::multimap<std::string, std::string>;

    // Reads data/live_rooms.json (throws when it is broken), starts the rooms' socket server and, with
    // media and where nginx is installed, the media server and the cameras.
    explicit DemoLive(const std::filesystem::path& file, bool media = true);
    ~DemoLive();

    // The envelope for a live endpoint (or the live list of the feed's recommendation); none for others.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);
    // "{{LIVE_PULL_<room>}}" and "{{LIVE_PULL_<room>_<level>}}" in an answer become the room's addresses.
    void Rewrite(std::string& text, const std::string& base) const;
    // One control line: "ROOM pause|resume|end|reset TEXT|chat TEXT|enter NAME|exit NAME|like|gift|drop|
    // camera on|camera off|media kill|media revive|show" or "ROOM {json}". What it did, or why not.
    std::string Control(const std::string& line);
    // For the anchor's live (DemoAnchor): a message into a room's sockets, and the media server (null when
    // off).
    void Send(const std::string& room, int type, const nlohmann::ordered_json& body);
    MediaServer* Media() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

} // namespace vidro::server
