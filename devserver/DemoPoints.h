// The demo server's points system, kept in memory for the run: each user (the request's "curUserId", sent
// with an access token) has a balance, a streak of days signed, the tasks' states, the products it
// redeemed and its points history. Read from data/points.json at start; days are the server's local
// calendar days.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vidro::server {

class DemoPoints final {
public:
    using Query = std::multimap<std::string, std::string>;
    // Days since the epoch; a test or a scripted run sets its own.
    using Today = std::function<long()>;

    // Throws when the file is missing or not the demo's shape, so a broken file shows at start.
    explicit DemoPoints(const std::filesystem::path& file, Today today = {});

    // The envelope for a points endpoint of the logged-in user; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& token, const std::string& base);

private:
    using Json = nlohmann::ordered_json;
    struct Account {
        int points{0};
        int streak{0};
        long lastSigned{-1};
        long remindOffDay{-1};
        bool neverRemind{false};
        Json tasks;
        Json redeemed = Json::array();
        Json earnings = Json::array(); // newest first
        Json spending = Json::array();
    };

    Account& Of(const std::string& userId);
    int DaysSignedInRow(const Account& a, long today) const;
    Json Rule(const Account& a, long today) const;
    Json CheckIn(Account& a, long today);
    Json Exchange(Account& a, int productId);
    Json Receive(Account& a, int taskId);
    Json Page(const Json& history, int pageIndex, int pageSize) const;
    Json Entry(const std::string& name, const std::string& points) const;

    std::mutex m_mutex;
    Json m_data;
    Today m_today;
    std::map<std::string, Account> m_accounts;
};

} // namespace vidro::server
