/*
 * Keeps a points account for each user in memory, on top of a JSON file checked at construction.
 * Answer takes the lock, requires a login, finds or creates the account and reads the day once, so
 * a request that runs over midnight still sees a single date. The helpers then change the balance
 * and put a matching entry at the front of a history. Days are plain numbers, so streaks rest on
 * comparing integers, and the source of the day can be passed in.
 */
#include "DemoPoints.h"
#include "DemoEnvelope.h"

#include <fmt/core.h>

#include <ctime>
#include <fstream>
#include <stdexcept>

namespace vidro::server {

namespace {

using Json = nlohmann::ordered_json;

// The whole text must be a number that fits an int: "5x" gives nothing, not 5.
std::optional<int> Int(const std::string& text) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        return used == text.size() ? std::optional(v) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// A parameter from the query or, for a POST, from the JSON body.
std::optional<int> IntParam(const DemoPoints::Query& query, const Json& body, const std::string& key) {
    // The body wins over the query. A key that is in the body with an unusable value gives
    // nothing, and the query is not tried.
    if (auto it = body.find(key); it != body.end()) {
        if (it->is_number_integer())
            return it->get<int>();
        if (it->is_string())
            return Int(it->get<std::string>());
        return std::nullopt;
    }
    auto it = query.find(key);
    return it == query.end() ? std::nullopt : Int(it->second);
}

// Adding the offset from UTC before dividing makes the number change at local midnight. At UTC+8,
// 16:00 UTC plus 28800 seconds is the first second of the next day.
long LocalDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<long>((now + local.tm_gmtoff) / 86400);
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

} // namespace

DemoPoints::DemoPoints(const std::filesystem::path& file, Today today)
    : m_today(today ? std::move(today) : Today(LocalDay)) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("missing " + file.string());
    m_data = Json::parse(in);
    // Checked at start, so that later lookups of these keys find something.
    for (const char* key :
         {"startPoints", "startStreak", "days", "tasks", "products", "earnings", "spending"})
        if (!m_data.contains(key))
            throw std::runtime_error(file.string() + " lacks \"" + key + "\"");
    // CheckIn and Rule divide by the number of days, so the row must not be empty.
    if (!m_data["days"].is_array() || m_data["days"].empty())
        throw std::runtime_error(file.string() + ": \"days\" must list the reward row");
}

DemoPoints::Account& DemoPoints::Of(const std::string& userId) {
    auto [it, fresh] = m_accounts.try_emplace(userId);
    Account& a = it->second;
    if (fresh) {
        // A new login starts with the demo's history: signed up to yesterday, tasks as the data has them.
        a.points = m_data["startPoints"].get<int>();
        a.streak = m_data["startStreak"].get<int>();
        // Yesterday as the last day lets a starting streak of 3 become 4 at the first sign-in.
        // Without a streak, -1 stands for no sign-in yet.
        a.lastSigned = a.streak > 0 ? m_today() - 1 : -1;
        a.tasks = m_data["tasks"];
        a.earnings = m_data["earnings"];
        a.spending = m_data["spending"];
    }
    return a;
}

// A streak still counts on the day after the last sign-in, because today can still be signed.
// After a longer gap it reads as 0, though the stored value stays until the next sign-in.
int DemoPoints::DaysSignedInRow(const Account& a, long today) const {
    return a.lastSigned == today || a.lastSigned == today - 1 ? a.streak : 0;
}

Json DemoPoints::Rule(const Account& a, long today) const {
    const Json& days = m_data["days"];
    int row = DaysSignedInRow(a, today);
    // The reward row is a week that starts again after its last day.
    int inCycle = row == 0 ? 0 : (row - 1) % static_cast<int>(days.size()) + 1;
    // With 7 days and a streak of 7 signed today, the whole row shows as done. The next morning
    // the same streak would still give 7, so it is set to 0 and a new row opens. Signing then
    // makes the streak 8, which gives (8 - 1) % 7 + 1 = 1.
    if (a.lastSigned != today && inCycle == static_cast<int>(days.size()))
        inCycle = 0;
    Json rules = Json::array();
    for (size_t i = 0; i < days.size(); ++i)
        rules.push_back({{"name", days[i]["name"]},
                         {"points", days[i]["points"]},
                         {"status", static_cast<int>(i) < inCycle ? 2 : 1}});
    Json tasks = Json::array();
    for (const auto& t : a.tasks)
        tasks.push_back(
            {{"id", t["id"]}, {"name", t["name"]}, {"points", t["points"]}, {"status", t["status"]}});
    // The day count is the whole streak and does not start again with the row: after 8 days it
    // says 8 while one day is marked.
    return Json{{"checkIn",
                 {{"consecutiveDays", row},
                  {"curCheckInStatus", a.lastSigned == today ? 2 : 1},
                  {"userPoints", a.points},
                  {"checkInRuleList", std::move(rules)}}},
                {"taskList", std::move(tasks)}};
}

Json DemoPoints::Entry(const std::string& name, const std::string& points) const {
    return Json{{"name", name}, {"points", points}, {"createTime", Stamp()}};
}

Json DemoPoints::CheckIn(Account& a, long today) {
    // A second sign-in on the same day succeeds but earns nothing and leaves the account as it
    // was.
    if (a.lastSigned == today)
        return Ok({{"status", 0}, {"pointsEarned", 0}, {"consecutiveDays", a.streak}});
    a.streak = a.lastSigned == today - 1 ? a.streak + 1 : 1;
    a.lastSigned = today;
    const Json& days = m_data["days"];
    // The streak is at least 1 here, so the index cannot go below zero. With 7 days, a streak of 8
    // earns the first day's points again.
    int earned = days[(a.streak - 1) % days.size()]["points"].get<int>();
    a.points += earned;
    // New entries go in front, so the first page of the history holds the latest ones.
    a.earnings.insert(a.earnings.begin(), Entry("Daily sign-in", fmt::format("+{}", earned)));
    return Ok({{"status", 1}, {"pointsEarned", earned}, {"consecutiveDays", a.streak}});
}

// All refusals come before the first change, so a refused exchange leaves points and histories as
// they were. A price equal to the balance is accepted and leaves 0.
Json DemoPoints::Exchange(Account& a, int productId) {
    for (auto& p : m_data["products"]) {
        if (p["id"].get<int>() != productId)
            continue;
        // A product without a status counts as available.
        if (p.value("status", 1) != 1)
            return Refuse("40002", "This product cannot be redeemed now");
        int price = p["points"].get<int>();
        if (a.points < price)
            return Refuse("40001", "Not enough points");
        a.points -= price;
        a.redeemed.push_back({{"productId", productId}, {"createTime", Stamp()}});
        a.spending.insert(a.spending.begin(),
                          Entry("Redeemed: " + p["name"].get<std::string>(), fmt::format("-{}", price)));
        return Ok();
    }
    return Refuse("40003", "No such product");
}

Json DemoPoints::Receive(Account& a, int taskId) {
    for (auto& t : a.tasks) {
        if (t["id"].get<int>() != taskId)
            continue;
        if (t["status"].get<int>() != 2)
            return Refuse("40004", "The task has no points to claim");
        // Only status 2 can be claimed, and moving it to 3 makes a second claim of the same task
        // fail the check above.
        t["status"] = 3;
        int points = t["points"].get<int>();
        a.points += points;
        a.earnings.insert(a.earnings.begin(),
                          Entry(t["name"].get<std::string>(), fmt::format("+{}", points)));
        return Ok();
    }
    return Refuse("40003", "No such task");
}

Json DemoPoints::Page(const Json& history, int pageIndex, int pageSize) const {
    Json list = Json::array();
    if (pageIndex >= 1 && pageSize >= 1) {
        // Page 2 of size 10 covers entries 10 to 19. Widening before the multiplication keeps
        // large page numbers from overflowing an int. Values below 1 give an empty list with the
        // true total.
        size_t from = static_cast<size_t>(pageIndex - 1) * static_cast<size_t>(pageSize);
        for (size_t i = from; i < history.size() && i < from + static_cast<size_t>(pageSize); ++i)
            list.push_back(history[i]);
    }
    return Json{{"total", history.size()}, {"pointsList", std::move(list)}};
}

std::optional<std::string> DemoPoints::Answer(const std::string& path, const Query& query,
                                              const std::string& body, const std::string& token,
                                              const std::string& base) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It comes before the lock, so other paths do not wait.
    if (path.rfind("/vr/points/", 0) != 0)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    Json request = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        request = Json::object();
    // Signed out there is nothing to remind of; the rest needs a login.
    // The user stays the same across token refreshes; the token only says that someone is logged in.
    auto user = query.find("curUserId");
    // Tested before the account lookup, so no account is created for an empty user id.
    if (token.empty() || user == query.end() || user->second.empty())
        return (path == "/vr/points/isCheckin" ? Ok({{"status", 1}}) : Refuse("40006", "Please log in"))
            .dump();
    Account& a = Of(user->second);
    long today = m_today();
    Json answer;
    if (path == "/vr/points/getPointsRule") {
        answer = Ok(Rule(a, today));
    } else if (path == "/vr/points/checkin") {
        answer = CheckIn(a, today);
    } else if (path == "/vr/points/isCheckin") {
        // Putting the reminder off stores the day, so it comes back by itself once the day
        // changes. Only neverRemind silences it for good.
        bool due = a.lastSigned != today && !a.neverRemind && a.remindOffDay != today;
        answer = Ok({{"status", due ? 3 : 1}});
    } else if (path == "/vr/points/cancelCheckin") {
        auto type = IntParam(query, request, "type");
        if (!type || (*type != 0 && *type != 1)) {
            answer = Refuse("40005", "Bad type");
        } else {
            a.remindOffDay = today;
            // Both types silence today. Type 1 also sets the lasting flag, and the "or" keeps a
            // later type 0 from clearing it.
            a.neverRemind = a.neverRemind || *type == 1;
            answer = Ok();
        }
    } else if (path == "/vr/points/getPointsDaily") {
        auto type = IntParam(query, request, "type");
        auto page = IntParam(query, request, "pageIndex");
        auto size = IntParam(query, request, "pageSize");
        if (!type || !page || !size || (*type != 0 && *type != 1))
            answer = Refuse("40005", "Bad page");
        else
            answer = Ok(Page(*type == 0 ? a.earnings : a.spending, *page, *size));
    } else if (path == "/vr/points/getProductList") {
        Json list = m_data["products"];
        answer = Ok({{"productList", std::move(list)}});
    } else if (path == "/vr/points/exchangeProduct") {
        auto id = IntParam(query, request, "productId");
        answer = id ? Exchange(a, *id) : Refuse("40005", "Bad product");
    } else if (path == "/vr/points/receivePoints") {
        auto id = IntParam(query, request, "taskId");
        answer = id ? Receive(a, *id) : Refuse("40005", "Bad task");
    } else {
        return std::nullopt;
    }
    std::string text = answer.dump();
    // The 8 is the length of the placeholder. Stepping over the inserted base keeps it from being
    // searched again.
    for (size_t pos = 0; (pos = text.find("{{BASE}}", pos)) != std::string::npos; pos += base.size())
        text.replace(pos, 8, base);
    return text;
}

} // namespace vidro::server
