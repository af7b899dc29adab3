/*
 * Hands out short-lived credentials for an object store running in this process, and turns an
 * uploaded video and poster into a feed record. A client asks for a token, uploads under the key
 * it was given, then registers the work by those keys, which must already exist in the bucket.
 * Registered works pile up in m_works, and TakeNew gives each device the part it has not had.
 * m_mutex guards the counter, the works and the devices' positions.
 */
#include "DemoPublish.h"

#include "DemoBytes.h"

#include <fmt/core.h>

#include <chrono>
#include <cstdlib>

namespace vidro::server {

namespace {

constexpr const char* kBucket = "vidro-works";

// The JSON body wins over the query. A value that is not a string is taken as its JSON text, so
// the number 1 and the string "1" both compare equal to "1".
std::string Param(const DemoPublish::Query& q, const DemoPublish::Json& body, const std::string& key) {
    if (body.is_object())
        if (auto it = body.find(key); it != body.end())
            return it->is_string() ? it->get<std::string>() : it->dump();
    auto it = q.find(key);
    return it == q.end() ? std::string{} : it->second;
}

std::string Envelope(const DemoPublish::Json& body, const std::string& code = "0",
                     const std::string& msg = "") {
    return DemoPublish::Json{{"code", code}, {"msg", msg}, {"body", body}}.dump();
}

} // namespace

DemoPublish::DemoPublish() {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array. It returns
    // null on failure, and then a fixed folder name is used.
    char pattern[] = "/tmp/vidro-demo-store-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_folder = made ? made : std::filesystem::temp_directory_path() / "vidro-demo-store";
    m_store = std::make_unique<vidro::testing::LoopbackObjectStore>(m_folder);
    if (m_store->Start() <= 0)
        throw std::runtime_error("the object store cannot listen");
    // Published works are played straight from the store, as from a CDN.
    m_store->CreateBucket(kBucket, true);
}

// The store stops before its folder goes, and the error_code overload keeps a failed removal from
// throwing out of the destructor.
DemoPublish::~DemoPublish() {
    m_store->Stop();
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

std::optional<std::string> DemoPublish::Answer(const std::string& path, const Query& query,
                                               const std::string& body, const std::string& base) {
    Json request = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    if (path == "/vr/feed/work/checkWorkTitle") {
        std::string title = Param(query, request, "title");
        // The demo refuses titles with this word, as the real server refuses words it does not allow.
        bool refused =
            title.find("forbidden") != std::string::npos || title.find("违禁") != std::string::npos;
        return Envelope({{"isPass", refused ? 0 : 1}});
    }
    if (path == "/vr/resource/works/getStsToken") {
        std::lock_guard lock(m_mutex);
        // One number serves the credential id, the object key and the video id, which keeps keys
        // apart within a run: user 7 with number 3 and a video gets "works/7/3.mp4".
        int n = m_next++;
        std::string user = Param(query, request, "curUserId");
        bool video = Param(query, request, "fileType") == "1";
        std::string id = fmt::format("STS.demo{}{}", n, RandomHex(4));
        std::string secret = RandomHex(20), token = RandomHex(32);
        // These 15 minutes are the 900 seconds told to the app as "expiration" below; change both
        // together.
        m_store->AddCredentials(id, secret, token,
                                std::chrono::system_clock::now() + std::chrono::minutes(15));
        return Envelope({{"endpoint", m_store->endpoint()},
                         {"bucket", kBucket},
                         {"fileUri", fmt::format("works/{}/{}{}", user.empty() ? "anon" : user, n,
                                                 video ? ".mp4" : ".png")},
                         {"accessKeyId", id},
                         {"accessKeySecret", secret},
                         {"expiration", "900"},
                         {"securityToken", token},
                         {"callbackUrl", ""},
                         {"videoId", fmt::format("demo-video-{}", n)}});
    }
    if (path == "/vr/resource/works/addWorkInfo") {
        std::string play = Param(query, request, "playUrl"), poster = Param(query, request, "poster");
        // Both parameters hold object keys, not addresses; the full address is put together
        // further down.
        if (play.empty() || !m_store->Object(kBucket, play))
            return Envelope(Json::object(), "30001", "视频文件不存在");
        if (poster.empty() || !m_store->Object(kBucket, poster))
            return Envelope(Json::object(), "30002", "封面文件不存在");
        std::lock_guard lock(m_mutex);
        std::string url = m_store->endpoint() + "/" + kBucket + "/";
        int quality = std::atoi(Param(query, request, "quality").c_str());
        Json topics = Json::array();
        std::string list = Param(query, request, "topics");
        // Splits at commas and drops empty pieces: "a,,b" gives "a" and "b". After the last piece,
        // at lies past the end and stops the loop.
        for (size_t at = 0; at < list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos)
                comma = list.size();
            if (comma > at)
                topics.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        // Work ids count up from 7701. The duration is divided by 1000 in whole numbers, so 15900
        // becomes 15, and a quality that is absent, zero or not a number becomes 111.
        Json work = {{"feedType", 1},
                     {"feedDetail",
                      {{"workId", fmt::format("77{:02}", m_works.size() + 1)},
                       {"workTitle", Param(query, request, "workTitle")},
                       {"playUrl", url + play},
                       {"playUrls",
                        {{"auto", url + play},
                         {"resHD", ""},
                         {"resFHD", ""},
                         {"res2K", ""},
                         {"res4K", ""},
                         {"res8K", ""}}},
                       {"poster", url + poster},
                       {"duration", std::atoi(Param(query, request, "duration").c_str()) / 1000},
                       {"quality", quality ? quality : 111},
                       {"viewNum", 0},
                       {"likeNum", 0},
                       {"topics", topics},
                       {"isLike", 0},
                       {"isCollect", 0},
                       {"vtype", 1},
                       {"author",
                        {{"userId", Param(query, request, "authorId")},
                         {"nickName", "Me"},
                         {"headPhoto", base + "/media/head1.png"},
                         {"fansNum", 0},
                         {"followStatus", 0}}}}}};
        m_works.push_back(work);
        fmt::print("published work {}: {}\n", work["feedDetail"]["workId"].get<std::string>(),
                   work["feedDetail"]["workTitle"].get<std::string>());
        return Envelope(Json::object());
    }
    return std::nullopt;
}

// Works without credentials because the bucket is created public; the address has the same form as
// a published work's.
std::optional<std::string> DemoPublish::StoredAddress(const std::string& key) const {
    if (key.empty() || !m_store->Object(kBucket, key))
        return std::nullopt;
    return m_store->endpoint() + "/" + kBucket + "/" + key;
}

DemoPublish::Json DemoPublish::TakeNew(const std::string& deviceId) {
    std::lock_guard lock(m_mutex);
    // A device not seen before starts at 0 and so gets every work published in this run.
    size_t& seen = m_seen[deviceId];
    Json out = Json::array();
    // Counts down for newest first: with 5 works and 3 seen, it returns the fifth, then the
    // fourth.
    for (size_t i = m_works.size(); i > seen; --i)
        out.push_back(m_works[i - 1]);
    // Taking moves the device's position, so a second call with nothing published in between
    // returns an empty array.
    seen = m_works.size();
    return out;
}

} // namespace vidro::server
