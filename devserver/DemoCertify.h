// The demo's anchor certification: every demo user is on the anchors' white list and uncertified until a
// verification completes. The start hands out a verification token for a full name and a well-formed
// identity-card number; the completion confirms a result token of the face check made for a token it
// issued to the same user, once, and certifies that user. Kept in memory for the run.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vidro::server {

class DemoCertify final {
public:
    using Query = std::multimap<std::string, std::string>;
    // What the stand-in face check hands back for a token when the face matched.
    static constexpr const char* kPassedPrefix = "liveness-passed:";

    // The envelope for a certification endpoint; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body);

    // An identity-card number of 18 characters: 17 digits and a check character (a digit or X) that
    // matches their weighted sum.
    static bool WellFormedIdNumber(const std::string& number);

private:
    std::mutex m_mutex;
    std::set<std::string> m_certified;           // user ids
    std::map<std::string, std::string> m_issued; // token -> user id
    int m_next{1};
};

} // namespace vidro::server
