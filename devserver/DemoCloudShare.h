// The demo server's cloud share links, kept in memory for the run: a link over some of a user's cloud
// files with its passcode and validity, its details, its content for whoever holds the link (and the
// passcode), and saving chosen files of it into the saver's own space. The validity periods offered come
// from here too. The files themselves are the cloud space's: it is reached through the two hooks.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vidro::server {

class DemoCloudShare final {
public:
    using Query = std::multimap<std::string, std::string>;
    using Json = nlohmann::ordered_json;
    // Seconds since the epoch; tests move it on to let links expire.
    using Now = std::function<std::int64_t()>;

    explicit DemoCloudShare(Now now = {});

    // The cloud entries ({"fileType", "resourceDetails"}) of those of the user's files that exist, in the
    // order asked.
    std::function<std::vector<Json>(const std::string& userId, const std::vector<std::string>& resourceIds)>
        filesOf;
    // Copies the entries into the user's space (each gets a new id there); base is the server's address.
    std::function<void(const std::string& userId, const std::vector<Json>& entries, const std::string& base)>
        addFiles;
    // The owner as the viewer sees it: {"userId", "avatar", "nickname", "isFollowing"}; unset: a bare record.
    std::function<Json(const std::string& ownerId, const std::string& viewerId)> ownerAs;

    // The envelope for a share endpoint ("/vr/cloudisk/share/...", "/vr/cloudisk/config"); none for others.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);

    // A link made earlier, whatever its state: its id in links and the passcode ("" without one).
    struct Link {
        std::string tinyId, shareId, ownerId, passcode;
        std::vector<Json> entries;
        std::int64_t created{0};
        int validDays{-1};
    };
    // Adds a link as it is (the demo data's links, tests).
    void Add(Link link);

private:
    Json Generate(const std::string& userId, const Json& request, const std::string& base);
    Json Details(const std::string& tinyId);
    Json Content(const std::string& viewerId, const Query& query);
    Json Save(const std::string& userId, const Json& request, const std::string& base);
    bool Expired(const Link& link) const;
    Link* ByShareId(const std::string& shareId);

    Now m_now;
    std::mutex m_mutex;
    std::map<std::string, Link> m_links; // by tinyId
    int m_next{1};
};

class DemoCloud;

// Shares the files of that cloud space, and adds a link that expired long ago ("/s/old7?b=1").
void ConnectCloudShares(DemoCloudShare& shares, DemoCloud& cloud);

} // namespace vidro::server
