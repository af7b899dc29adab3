// The demo server that `./dev run` starts on loopback: it answers the app's API paths from the JSON files
// in data/ (routes.json names the answer file of each path), read once at start, and serves the demo's
// covers and clips under /media/ from a folder. "{{BASE}}" in an answer becomes the server's own address,
// so covers and play addresses point back at it. Like the real server it checks every API request's
// signature, with the signing key of the configuration files the app is given (--config, in the app's
// order: the packed file, then the override), and refuses a bad one. The account endpoints keep their
// state in memory (DemoAccounts), so a login, a new account and a deletion can be seen through; so do the
// points endpoints (DemoPoints): balances, day streaks, tasks, products and redemptions; the works'
// likes, collections, follows and deletions (DemoWorks), which the feed pages then carry; and the bullet
// comments, songs and reviews (DemoBarrage).
#include "DemoAccounts.h"
#include "DemoAdverts.h"
#include "DemoAnchor.h"
#include "DemoBarrage.h"
#include "DemoBytes.h"
#include "DemoCamera.h"
#include "DemoCertify.h"
#include "DemoCloud.h"
#include "DemoCloudShare.h"
#include "DemoEditor.h"
#include "DemoLive.h"
#include "DemoPeople.h"
#include "DemoPhone.h"
#include "DemoPoints.h"
#include "DemoProfile.h"
#include "DemoPublish.h"
#include "DemoSearch.h"
#include "DemoWorks.h"
#include "RequestSignature.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fmt/core.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The demo data travels with the server: beside it (a build tree) or in the install prefix's data folder.
std::filesystem::path DefaultDataDir() {
    std::error_code ec;
    auto bin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    auto beside = bin / "devserver" / "data";
    return std::filesystem::is_directory(beside, ec)
               ? beside
               : (bin / VIDRO_DEVSERVER_FROM_BIN / "data").lexically_normal();
}

struct Options {
    std::string host{"127.0.0.1"};
    int port{0};
    std::string portFile;
    std::filesystem::path dataDir{DefaultDataDir()};
    std::filesystem::path mediaDir;
    std::vector<std::string> configs;
    // NAME=VALUE, over the data's switches.json.
    std::vector<std::string> switches;
    // The live rooms' media server and cameras; "off" leaves the rooms with the demo clip.
    bool liveMedia{true};
    // The advert schedule lists today's adverts; off, it is empty.
    bool adverts{false};
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        std::string v = argv[++i];
        if (a == "--port") {
            try {
                o.port = std::stoi(v);
            } catch (...) {
                return false;
            }
        } else if (a == "--port-file") {
            o.portFile = v;
        } else if (a == "--data") {
            o.dataDir = v;
        } else if (a == "--media") {
            o.mediaDir = v;
        } else if (a == "--config") {
            o.configs.push_back(v);
        } else if (a == "--live-media") {
            if (v != "on" && v != "off")
                return false;
            o.liveMedia = v == "on";
        } else if (a == "--adverts") {
            if (v != "on" && v != "off")
                return false;
            o.adverts = v == "on";
        } else if (a == "--switch") {
            if (v.find('=') == std::string::npos)
                return false;
            o.switches.push_back(v);
        } else {
            return false;
        }
    }
    return o.port >= 0 && o.port <= 65535 && !o.configs.empty();
}

using vidro::server::ReadFile;

// The library listens with a queue of 5 and closes a connection after 5 requests, so a burst of the app's
// requests has connection attempts dropped by the kernel and waits a second for the resend. Connections
// stay open here, each holding one of plenty of threads.
class DemoServer final : public httplib::Server {
public:
    DemoServer() {
        set_keep_alive_max_count(1'000'000);
        set_keep_alive_timeout(30);
        new_task_queue = [] { return new httplib::ThreadPool(64); };
    }
    // On a listening socket this only resizes the queue.
    void WidenListenQueue() { ::listen(svr_sock_, SOMAXCONN); }
};

// Path -> answer text. Every answer must be valid JSON, so a broken file shows at start, not mid-demo.
std::map<std::string, std::string> LoadRoutes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> routes;
    auto index = ReadFile(dir / "routes.json");
    if (!index)
        throw std::runtime_error("no routes.json in " + dir.string());
    nlohmann::json table = nlohmann::json::parse(*index);
    for (const auto& [path, file] : table.items()) {
        auto text = ReadFile(dir / file.get<std::string>());
        if (!text)
            throw std::runtime_error("missing answer file " + file.get<std::string>());
        routes[path] = nlohmann::ordered_json::parse(*text).dump();
    }
    return routes;
}

// A switch sets the member of its name in every answer body that has one ("isReleaseNewVersion": whether
// the app is told a newer version exists). The data's switches.json holds the defaults; --switch
// NAME=VALUE (VALUE as JSON, else as text) overrides them.
void ApplySwitches(std::map<std::string, std::string>& routes, const std::filesystem::path& dir,
                   const std::vector<std::string>& overrides) {
    nlohmann::ordered_json switches = nlohmann::ordered_json::object();
    if (auto text = ReadFile(dir / "switches.json"))
        switches = nlohmann::ordered_json::parse(*text);
    for (const auto& o : overrides) {
        auto eq = o.find('=');
        std::string value = o.substr(eq + 1);
        auto parsed = nlohmann::ordered_json::parse(value, nullptr, false);
        switches[o.substr(0, eq)] = parsed.is_discarded() ? nlohmann::ordered_json(value) : parsed;
    }
    for (auto& [path, text] : routes) {
        auto answer = nlohmann::ordered_json::parse(text);
        auto body = answer.find("body");
        if (body == answer.end() || !body->is_object())
            continue;
        bool changed = false;
        for (const auto& [name, value] : switches.items())
            if (body->contains(name)) {
                (*body)[name] = value;
                changed = true;
            }
        if (changed)
            text = answer.dump();
    }
    if (!switches.empty())
        fmt::print("switches: {}\n", switches.dump());
}

// Written under another name and renamed, so that a watcher never reads half a number.
bool WritePortFile(const std::string& file, int port) {
    std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!(out << port << '\n'))
            return false;
    }
    return std::rename(temp.c_str(), file.c_str()) == 0;
}

// The JSON answer of one of the demo's parts, logged with the part's name.
void Answered(const httplib::Request& req, httplib::Response& res, const char* part,
              const std::string& text) {
    fmt::print("{} {} -> 200 ({})\n", req.method, req.path, part);
    std::fflush(stdout);
    res.set_content(text, "application/json");
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
}

// A media name is one plain file name: no folders, no way out of the media folder.
bool SafeMediaName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.')
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// "bytes=first-last" or "bytes=first-" within a body of that size, the last byte clamped to the end;
// none for anything else (the whole body is sent).
std::optional<std::pair<size_t, size_t>> ByteRange(const std::string& header, size_t size) {
    unsigned long long first = 0, last = 0;
    char dash = 0;
    int n = std::sscanf(header.c_str(), "bytes=%llu%c%llu", &first, &dash, &last);
    if (n < 2 || dash != '-' || size == 0 || first >= size)
        return std::nullopt;
    if (n == 2 || last >= size)
        last = size - 1;
    if (last < first)
        return std::nullopt;
    return std::pair<size_t, size_t>{first, last};
}

std::string ContentType(const std::string& name) {
    auto ext = std::filesystem::path(name).extension().string();
    if (ext == ".png")
        return "image/png";
    if (ext == ".jpg" || ext == ".jpeg")
        return "image/jpeg";
    if (ext == ".mp4")
        return "video/mp4";
    return "application/octet-stream";
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) {
        std::fprintf(
            stderr,
            "usage: vidro-devserver --config FILE [--config FILE] [--port N] [--port-file FILE] "
            "[--data DIR] [--media DIR] [--switch NAME=VALUE] [--live-media on|off] [--adverts on|off]\n");
        return 2;
    }
    vidro::server::SigningKey key;
    for (const auto& file : opt.configs) {
        std::string error;
        if (!vidro::server::ReadSigningKey(file, key, error)) {
            std::fprintf(stderr, "vidro-devserver: %s\n", error.c_str());
            return 1;
        }
    }
    if (key.salt.empty()) {
        std::fprintf(stderr, "vidro-devserver: no signing salt in the configuration\n");
        return 1;
    }
    // Signals are taken by one thread only, which stops the server cleanly; the mask is set
    // before any part starts a thread, since threads inherit it and a stray one would end the process
    // without the parts' clean-up (the media server's folder).
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::map<std::string, std::string> routes;
    std::unique_ptr<vidro::server::DemoAccounts> accounts;
    std::unique_ptr<vidro::server::DemoPoints> points;
    std::unique_ptr<vidro::server::DemoSearch> search;
    std::unique_ptr<vidro::server::DemoWorks> works;
    std::unique_ptr<vidro::server::DemoBarrage> barrage;
    std::unique_ptr<vidro::server::DemoPublish> publish;
    std::unique_ptr<vidro::server::DemoPeople> people;
    std::unique_ptr<vidro::server::DemoLive> live;
    std::unique_ptr<vidro::server::DemoAnchor> anchor;
    std::unique_ptr<vidro::server::DemoCloud> cloud;
    std::unique_ptr<vidro::server::DemoEditor> editor;
    std::unique_ptr<vidro::server::DemoProfile> profile;
    std::unique_ptr<vidro::server::DemoAdverts> adverts;
    auto cloudShare = std::make_unique<vidro::server::DemoCloudShare>();
    try {
        routes = LoadRoutes(opt.dataDir);
        ApplySwitches(routes, opt.dataDir, opt.switches);
        accounts = std::make_unique<vidro::server::DemoAccounts>(opt.dataDir / "accounts.json");
        points = std::make_unique<vidro::server::DemoPoints>(opt.dataDir / "points.json");
        search = std::make_unique<vidro::server::DemoSearch>(opt.dataDir / "recommend.json",
                                                             opt.dataDir / "search.json");
        works = std::make_unique<vidro::server::DemoWorks>(opt.dataDir / "works.json");
        barrage = std::make_unique<vidro::server::DemoBarrage>(
            opt.dataDir / "barrage.json",
            nlohmann::ordered_json::parse(routes.at("/vr/feed/work/recommend"))["body"]["list"]);
        publish = std::make_unique<vidro::server::DemoPublish>();
        people = std::make_unique<vidro::server::DemoPeople>(opt.dataDir / "people.json");
        live = std::make_unique<vidro::server::DemoLive>(opt.dataDir / "live_rooms.json", opt.liveMedia);
        anchor = std::make_unique<vidro::server::DemoAnchor>(*live);
        cloud = std::make_unique<vidro::server::DemoCloud>(opt.mediaDir);
        cloud->PaceTransfers();
        editor = std::make_unique<vidro::server::DemoEditor>(opt.dataDir / "editor.json");
        profile = std::make_unique<vidro::server::DemoProfile>(
            [&publish](const std::string& key) { return publish->StoredAddress(key); });
        vidro::server::ConnectCloudShares(*cloudShare, *cloud);
        adverts = std::make_unique<vidro::server::DemoAdverts>(opt.dataDir / "adverts.json", opt.adverts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vidro-devserver: %s\n", e.what());
        return 1;
    }

    DemoServer server;
    std::string base;
    server.Get(R"(/media/([^/]+))", [&opt](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        auto data =
            SafeMediaName(name) && !opt.mediaDir.empty() ? ReadFile(opt.mediaDir / name) : std::nullopt;
        if (!data) {
            fmt::print("GET {} -> 404\n", req.path);
            std::fflush(stdout);
            res.status = 404;
            return;
        }
        // Ranges are answered here: the library's own answer names a last byte past the end of a file
        // shorter than the range asked for, which a player rightly refuses.
        auto range = ByteRange(req.get_header_value("Range"), data->size());
        const_cast<httplib::Request&>(req).ranges.clear();
        if (range) {
            res.status = 206;
            res.set_header("Content-Range",
                           fmt::format("bytes {}-{}/{}", range->first, range->second, data->size()));
            *data = data->substr(range->first, range->second - range->first + 1);
        }
        res.set_header("Accept-Ranges", "bytes");
        fmt::print("GET {} {}-> {}\n", req.path, req.get_header_value("Range"), res.status);
        std::fflush(stdout);
        res.set_content(*data, ContentType(name));
    });
    try {
        vidro::server::MountDemoCamera(server, opt.dataDir / "camera.json");
        editor->Mount(server, opt.mediaDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vidro-devserver: %s\n", e.what());
        return 1;
    }
    vidro::server::DemoPhone phone;
    vidro::server::DemoCertify certify;
    vidro::server::DemoPhone::MountPages(server);
    // Each refresh hands out a new pair, as the real server rotates them.
    std::atomic<int> refreshes{0};
    // The feed comes in pages: each device gets the next "num" works of the demo's list, going round it
    // from the start when it reaches its end, so the feed never runs out however often the app starts.
    std::mutex feedMutex;
    std::map<std::string, size_t> feedCursors;
    auto feedPage = [&routes, &feedMutex, &feedCursors, &works, &publish](const httplib::Request& req) {
        nlohmann::ordered_json answer = nlohmann::ordered_json::parse(routes.at(req.path));
        auto& list = answer["body"]["list"];
        size_t num = 10;
        try {
            num = std::clamp<size_t>(std::stoul(req.get_param_value("num")), 1, 50);
        } catch (...) {
        }
        std::lock_guard lock(feedMutex);
        size_t& cursor = feedCursors[req.get_param_value("deviceId")];
        nlohmann::ordered_json page = nlohmann::ordered_json::array();
        for (; !list.empty() && page.size() < std::min(num, list.size()); cursor = (cursor + 1) % list.size())
            page.push_back(list[cursor % list.size()]);
        // What was published since leads the page.
        auto fresh = publish->TakeNew(req.get_param_value("deviceId"));
        fresh.insert(fresh.end(), page.begin(), page.end());
        list = std::move(fresh);
        works->Patch(answer, req.get_param_value("curUserId"));
        return answer;
    };
    // A control line for the live rooms ("L77 pause"), from a test or the app's `live` input line.
    server.Post("/demo/live", [&live](const httplib::Request& req, httplib::Response& res) {
        res.set_content(live->Control(req.body), "text/plain");
    });
    server.Post("/demo/anchor", [&anchor](const httplib::Request& req, httplib::Response& res) {
        res.set_content(anchor->Control(req.body), "text/plain");
    });
    auto answer = [&routes, &base, &refreshes, &key, &feedPage, &accounts, &points, &search, &works, &barrage,
                   &publish, &people, &live, &anchor, &cloud, &editor, &profile, &phone, &certify,
                   &cloudShare, &adverts](const httplib::Request& req, httplib::Response& res) {
        if (auto refused = vidro::server::CheckSignature(req.target, key)) {
            fmt::print("{} {} -> refused: {}\n", req.method, req.path, *refused);
            std::fflush(stdout);
            res.set_content(vidro::server::RefusalBody(*refused), "application/json");
            return;
        }
        if (req.path == "/vr/user/refreshToken") {
            int n = ++refreshes;
            fmt::print("{} {} -> 200 (pair {})\n", req.method, req.path, n);
            std::fflush(stdout);
            nlohmann::ordered_json answer = nlohmann::ordered_json::parse(routes.at(req.path));
            answer["body"]["accessToken"] = fmt::format("demo-access-token-{}", n);
            answer["body"]["refreshToken"] = fmt::format("demo-refresh-token-{}", n);
            res.set_content(answer.dump(), "application/json");
            return;
        }
        if (auto answer = adverts->Answer(req.path, base)) {
            fmt::print("{} {} -> 200 (adverts)\n", req.method, req.path);
            std::fflush(stdout);
            res.set_content(*answer, "application/json");
            return;
        }
        if (auto answer = certify.Answer(req.path, req.params, req.body))
            return Answered(req, res, "certification", *answer);
        if (auto answer = phone.Answer(req.path, base))
            return Answered(req, res, "phone", *answer);
        auto liveAnswer = anchor->Answer(req.path, req.params, req.body, base);
        if (!liveAnswer)
            liveAnswer = live->Answer(req.path, req.params, req.body, base);
        if (auto& answer = liveAnswer) {
            fmt::print("{} {} -> 200 (live)\n", req.method, req.path);
            std::fflush(stdout);
            live->Rewrite(*answer, base);
            ReplaceAll(*answer, "{{BASE}}", base);
            res.set_content(*answer, "application/json");
            return;
        }
        // Follows, likers and deletions belong to both the people and the works: the works keep what the feed
        // pages carry, the people what their pages and lists show.
        static const std::set<std::string> shared{"/vr/user/follow", "/vr/user/unfollow",
                                                  "/vr/resource/works/deleteWork",
                                                  "/vr/resource/works/like/ulist"};
        std::optional<std::string> byWorks;
        if (shared.count(req.path))
            byWorks = works->Answer(req.path, req.params, req.body, base);
        if (auto person = people->Answer(req.path, req.params, req.body, base)) {
            // a feed work the people do not list is still deleted when the works store took it
            auto ok = [](const std::string& a) {
                auto j = nlohmann::json::parse(a, nullptr, false);
                return j.is_object() && j.value("code", "") == "0";
            };
            if (req.path == "/vr/resource/works/deleteWork" && byWorks && ok(*byWorks) && !ok(*person))
                person = byWorks;
            // and the likers of a feed work are the works store's when the people know none
            auto empty = [](const std::string& a) {
                auto j = nlohmann::json::parse(a, nullptr, false);
                return !j.is_object() || !j.contains("body") || !j["body"].is_object() ||
                       j["body"].value("list", nlohmann::json::array()).empty();
            };
            if (req.path == "/vr/resource/works/like/ulist" && byWorks && ok(*byWorks) && empty(*person))
                person = byWorks;
            fmt::print("{} {} -> 200 (people)\n", req.method, req.path);
            std::fflush(stdout);
            res.set_content(*person, "application/json");
            return;
        }
        if (auto answer = profile->Answer(req.path, req.params, req.body, base))
            return Answered(req, res, "profile", *answer);
        if (auto account =
                accounts->Answer(req.path, req.params, profile->Rewrite(req.path, req.body), base)) {
            fmt::print("{} {} -> 200 (accounts)\n", req.method, req.path);
            std::fflush(stdout);
            res.set_content(*account, "application/json");
            return;
        }
        if (auto answer =
                points->Answer(req.path, req.params, req.body, req.get_header_value("VR_M_TK"), base)) {
            fmt::print("{} {} -> 200 (points)\n", req.method, req.path);
            std::fflush(stdout);
            res.set_content(*answer, "application/json");
            return;
        }
        if (auto found = search->Answer(req.path, req.params, base)) {
            fmt::print("{} {} -> 200 (search)\n", req.method, req.path);
            std::fflush(stdout);
            live->Rewrite(*found, base);
            res.set_content(*found, "application/json");
            return;
        }
        if (auto answer = barrage->Answer(req.path, req.params, req.body, base)) {
            fmt::print("{} {} -> 200 (comments)\n", req.method, req.path);
            std::fflush(stdout);
            res.set_content(*answer, "application/json");
            return;
        }
        if (auto answer = cloudShare->Answer(req.path, req.params, req.body, base))
            return Answered(req, res, "cloud shares", *answer);
        if (auto answer = cloud->Answer(req.path, req.params, req.body, base))
            return Answered(req, res, "cloud", *answer);
        if (auto answer = editor->Answer(req.path, req.params, base))
            return Answered(req, res, "editor", *answer);
        if (auto answer = publish->Answer(req.path, req.params, req.body, base)) {
            fmt::print("{} {} -> 200 (publish)\n", req.method, req.path);
            std::fflush(stdout);
            res.set_content(*answer, "application/json");
            return;
        }
        if (auto answer = works->Answer(req.path, req.params, req.body, base)) {
            fmt::print("{} {} -> 200 (works)\n", req.method, req.path);
            std::fflush(stdout);
            res.set_content(*answer, "application/json");
            return;
        }
        auto it = routes.find(req.path);
        fmt::print("{} {} -> {}\n", req.method, req.path, it == routes.end() ? 404 : 200);
        std::fflush(stdout);
        if (it == routes.end()) {
            res.status = 404;
            res.set_content(R"({"code":"404","msg":"not in the demo data","body":{}})", "application/json");
            return;
        }
        std::string text = req.path == "/vr/feed/work/recommend" ? feedPage(req).dump() : it->second;
        live->Rewrite(text, base);
        ReplaceAll(text, "{{BASE}}", base);
        res.set_content(text, "application/json");
    };
    server.Get(".*", answer);
    server.Post(".*", answer);
    server.Put(".*", answer);
    server.Delete(".*", answer);
    server.Patch(".*", answer);

    int port = opt.port == 0 ? server.bind_to_any_port(opt.host)
                             : (server.bind_to_port(opt.host, opt.port) ? opt.port : -1);
    if (port <= 0) {
        std::fprintf(stderr, "vidro-devserver: cannot listen on %s:%d\n", opt.host.c_str(), opt.port);
        return 1;
    }
    server.WidenListenQueue();
    base = fmt::format("http://{}:{}", opt.host, port);
    std::atomic<bool> ended{false};
    std::thread waiter([&server, &ended, signals] {
        int received = 0;
        sigwait(&signals, &received);
        // a stop that comes before the server listens is lost: repeat it until the server has ended
        while (!ended) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    if (!opt.portFile.empty() && !WritePortFile(opt.portFile, port)) {
        std::fprintf(stderr, "vidro-devserver: cannot write %s\n", opt.portFile.c_str());
        return 1;
    }
    fmt::print("vidro-devserver on http://{}:{} with {} routes\n", opt.host, port, routes.size());
    std::fflush(stdout);
    server.listen_after_bind();
    ended = true;
    // The server may also end on its own; the waiter still needs its signal to finish.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
