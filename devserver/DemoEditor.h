// The demo server's music and topics for the video editor: the songs (paged, each with its collect state
// per user), the songs a user collected, and the topics a work can carry, from data/editor.json; the
// songs' audio is served under /songs/..., where two songs may share a file name in different folders.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace vidro::server {

class DemoEditor final {
public:
    using Query = std::multimap<std::string, std::string>;
    using Json = nlohmann::ordered_json;

    // Throws when the file is missing or not the demo's shape, so a broken file shows at start.
    explicit DemoEditor(const std::filesystem::path& file);

    // The envelope for a song or topic endpoint; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& base);
    // The songs' audio files, read from the media folder.
    void Mount(httplib::Server& server, const std::filesystem::path& mediaDir);

private:
    Json Song(const Json& song, const std::string& userId, const std::string& base) const;

    std::mutex m_mutex;
    Json m_songs;
    Json m_topics;
    std::map<std::string, std::set<std::string>> m_collected; // user -> song ids
};

} // namespace vidro::server
