// The demo server's likes, collections, follows and deletions, kept in memory for the run: each work's like
// count and who liked it, what each user collected and follows, and the works their authors deleted. The
// feed pages carry this state, so a work seen again shows it. Read from data/works.json at start.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vidro::server {

class DemoWorks final {
public:
    using Query = std::multimap<std::string, std::string>;

    // Throws when the file is missing or not the demo's shape, so a broken file shows at start.
    explicit DemoWorks(const std::filesystem::path& file);

    // The envelope for a like, collect, follow, delete or liker-list endpoint; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);
    // A feed page as the user sees it now: deleted works left out, counts and the user's own states set.
    void Patch(nlohmann::ordered_json& page, const std::string& userId);

private:
    using Json = nlohmann::ordered_json;
    struct Work {
        int likeNum{0};
        std::string authorId;
        std::set<std::string> likers;
    };

    Work& Remember(const Json& detail);
    Json Liker(const std::string& userId) const;

    std::mutex m_mutex;
    Json m_users;
    std::map<std::string, Work> m_works;
    std::map<std::string, std::set<std::string>> m_collected; // user -> works
    std::map<std::string, std::set<std::string>> m_follows;   // user -> authors
    std::map<std::string, int> m_fans;                        // author -> fans
    std::set<std::string> m_deleted;
};

} // namespace vidro::server
