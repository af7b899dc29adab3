// The demo server's people, kept in memory for the run: users with their works, liked and collected
// works, who follows whom, each user's system messages and block list. Read from data/people.json at
// start. The logged-in user is the request's "curUserId".
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vidro::server {

class DemoPeople final {
public:
    using Query = std::multimap<std::string, std::string>;

    // Throws when the file is missing or not the demo's shape, so a broken file shows at start.
    explicit DemoPeople(const std::filesystem::path& file);

    // The envelope for a person-page endpoint, with "{{BASE}}" already replaced; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);

private:
    using Json = nlohmann::ordered_json;

    Json UserRecord(const std::string& id, const std::string& viewer) const;
    Json Row(const std::string& id, const std::string& viewer) const;
    Json UserPage(const std::vector<std::string>& ids, const std::string& viewer, int pageIndex,
                  int pageSize) const;
    Json WorkPage(const std::vector<std::string>& ids, int pageIndex, int pageSize) const;
    std::vector<std::string> FansOf(const std::string& id) const;
    Json Follow(const std::string& viewer, const std::string& id, bool follow);

    std::mutex m_mutex;
    Json m_users; // id -> user record
    Json m_works; // id -> work record (author filled in)
    std::map<std::string, std::vector<std::string>> m_own, m_liked, m_collected, m_follows, m_blocked;
    std::map<std::string, Json> m_messages; // user id -> messages, newest first
};

} // namespace vidro::server
