// What the phone home asks of the demo: the activity banners and the app's mobile web pages under /h5 (the
// questionnaire, the two policies, and the account-deletion page), which talk to the app with the web
// view's JSON messages.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace vidro::server {

class DemoPhone final {
public:
    using Query = std::multimap<std::string, std::string>;

    // The web pages; they are plain pages, not signed API calls.
    static void MountPages(httplib::Server& server);
    // The envelope for a phone endpoint; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const std::string& base) const;
};

} // namespace vidro::server
