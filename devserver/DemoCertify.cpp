/*
 * Takes a user from uncertified to certified in two requests: the start checks the name and number
 * and records a token for the user, and the completion trades that token, behind the passed
 * prefix, for an entry in the certified set. The state request reads that set. One mutex covers
 * the set, the tokens and the counter.
 */
#include "DemoCertify.h"

#include "DemoEnvelope.h"

#include <fmt/core.h>

namespace vidro::server {

namespace {
std::string Param(const DemoCertify::Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}
} // namespace

// The weighted sum of the first 17 digits, modulo 11, picks the check character. Sixteen zeros and
// a 1 sum to 2, so the last character must be X; a lowercase x is taken too.
bool DemoCertify::WellFormedIdNumber(const std::string& number) {
    if (number.size() != 18)
        return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (number[i] < '0' || number[i] > '9')
            return false;
        sum += (number[i] - '0') * weights[i];
    }
    char last = number[17] == 'x' ? 'X' : number[17];
    return last == checks[sum % 11];
}

std::optional<std::string> DemoCertify::Answer(const std::string& path, const Query& query,
                                               const std::string& body) {
    std::string user = Param(query, "curUserId");
    std::lock_guard lock(m_mutex);
    if (path == "/vr/live/anchor_is_verified") {
        if (user.empty())
            return Refuse("10003", "请先登录").dump();
        return Ok({{"state", m_certified.count(user) ? 2 : 0}, {"isInWhiteList", 1}}).dump();
    }
    if (path == "/vr/live/anchor_verify/start") {
        if (user.empty())
            return Refuse("10003", "请先登录").dump();
        if (Param(query, "realName").empty())
            return Refuse("40001", "请填写真实姓名").dump();
        if (!WellFormedIdNumber(Param(query, "idNumber")))
            return Refuse("40002", "身份证号码格式不正确").dump();
        // The counter makes tokens differ even for one user, and an earlier unused token stays
        // valid after a new start.
        std::string token = fmt::format("demo-verify-{}-{}", user, m_next++);
        m_issued[token] = user;
        return Ok({{"token", token}}).dump();
    }
    if (path == "/vr/live/anchor_verify/complete") {
        auto j = nlohmann::json::parse(body, nullptr, false);
        std::string result = j.is_object() && j.contains("token") && j["token"].is_string()
                                 ? j["token"].get<std::string>()
                                 : std::string();
        // "liveness-passed:demo-verify-7-1" leaves the token "demo-verify-7-1". A malformed body
        // leaves an empty result, which fails the prefix test and is answered with succeed 0.
        std::string prefix = kPassedPrefix;
        bool passed = false;
        if (result.rfind(prefix, 0) == 0) {
            auto it = m_issued.find(result.substr(prefix.size()));
            if (it != m_issued.end() && it->second == user) {
                passed = true;
                // Erasing the token makes it good for one completion; one sent by the wrong user
                // stays with its owner.
                m_issued.erase(it);
                m_certified.insert(user);
            }
        }
        return Ok({{"succeed", passed ? 1 : 0}}).dump();
    }
    return std::nullopt;
}

} // namespace vidro::server
