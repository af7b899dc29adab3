// The demo server's bullet comments, songs and reviews, kept in memory for the run: each work's comments
// (at whole and fractional seconds, read from data/barrage.json) with the ones users send added, the
// works that use each song, and the review actions auditors are offered.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vidro::server {

class DemoBarrage final {
public:
    using Query = std::multimap<std::string, std::string>;
    using Json = nlohmann::ordered_json;

    // works: the demo feed's entries, where the song lists find their works. Throws when the file is
    // missing or not the demo's shape, so a broken file shows at start.
    DemoBarrage(const std::filesystem::path& file, Json works);

    // The envelope for a comment, song or review endpoint; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);

private:
    Json Comments(const std::string& workId) const;
    Json Publish(const std::string& userId, const Json& request);
    Json SameVideos(const std::string& songId, int pageIndex, int pageSize) const;

    std::mutex m_mutex;
    Json m_data;
    Json m_works;
    int m_nextId{100000};
};

} // namespace vidro::server
