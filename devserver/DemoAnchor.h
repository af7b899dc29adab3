// The demo server's side of an anchor's live: registration with a push address (carrying a stream key) and a
// pull address on the media server, start, pause and resume, stop and the statistics, the audience in pages,
// the muted and blocked lists with moderation that the room's socket reports, user cards, likes and chat.
// The camera stand-in pushes to the push address when told ("camera on"), as the camera does once it has read
// the QR code.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vidro::server {

class DemoLive;

class DemoAnchor final {
public:
    using Query = std::multimap<std::string, std::string>;

    explicit DemoAnchor(DemoLive& live);
    ~DemoAnchor();

    // The envelope for an anchor endpoint or for a request about the anchor's live; none for others.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);
    // "camera on|off", "camera push ADDRESS" (what the camera read from the code: it pushes when that is
    // the live's push address), "like N", "chat NAME TEXT", "enter NAME", "exit NAME", "state": what it did.
    std::string Control(const std::string& line);

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

} // namespace vidro::server
