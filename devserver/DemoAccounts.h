// The demo server's accounts, kept in memory for the run: codes by SMS and e-mail (one fixed demo code),
// logins that find or create an account, the one-key login, profile changes, logout, the area codes, the
// default avatars, the block list, the deletion notice and the deletion itself. Read from
// data/accounts.json at start.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vidro::server {

class DemoAccounts final {
public:
    using Query = std::multimap<std::string, std::string>;

    // Throws when the file is missing or not the demo's shape, so a broken file shows at start.
    explicit DemoAccounts(const std::filesystem::path& file);

    // The envelope for an account endpoint, with "{{BASE}}" already replaced; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);

private:
    using Json = nlohmann::ordered_json;

    Json Login(const Json& body);
    Json CancelUser(const Json& body, const std::string& userId);
    Json* FindAccount(const std::string& account, int type);
    Json* FindUser(const std::string& userId);
    Json LoginAnswer(const Json& account, bool registered) const;
    bool CodeFits(const Json& body) const;

    std::mutex m_mutex;
    Json m_data;
    int m_nextUserId{900};
};

} // namespace vidro::server
