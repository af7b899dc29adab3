// The demo server's search: a real substring match over the demo feed's works (title and topics) and their
// authors (nickname and code), paged as the app pages each tab, and the topics of those works.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vidro::server {

class DemoSearch final {
public:
    using Query = std::multimap<std::string, std::string>;

    // Reads the works of the feed file and the recommended topics; throws when either is not the demo's
    // shape.
    DemoSearch(const std::filesystem::path& feedFile, const std::filesystem::path& topicsFile);

    // The envelope for a search endpoint; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query,
                                      const std::string& base) const;

private:
    using Json = nlohmann::ordered_json;
    std::vector<Json> Works(const std::string& keyword, bool topicOnly) const;
    std::vector<Json> Users(const std::string& keyword) const;

    std::vector<Json> m_works; // each a work record
    std::vector<Json> m_users; // the works' authors, once each
    std::vector<std::string> m_topics;
};

} // namespace vidro::server
