/*
 * Serves each user's file list and hands out credentials with which clients move the bytes to and
 * from the object store themselves. An upload runs in two steps: require_upload records a task
 * with its object key, then add_info checks the stored object and puts an entry into the user's
 * list. Lists, tasks and the id counter live in memory under one mutex, while file contents lie in
 * the store's folder. Resource and AddCopy pass entries between users without copying the stored
 * object.
 */
#include "DemoCloud.h"

#include "DemoBytes.h"
#include "DemoEnvelope.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace vidro::server {

namespace {

// A key in the JSON body wins over the same key in the query; with neither the result is null,
// which the two converters below turn into an empty text or the fallback.
DemoCloud::Json CloudParam(const DemoCloud::Query& q, const DemoCloud::Json& body, const std::string& key) {
    if (body.is_object())
        if (auto it = body.find(key); it != body.end())
            return *it;
    auto it = q.find(key);
    return it == q.end() ? DemoCloud::Json() : DemoCloud::Json(it->second);
}

// A string comes without its quotes and other values as their JSON text, so 2 and "2" compare
// alike.
std::string CloudText(const DemoCloud::Json& v) {
    return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
}

long long CloudNumber(const DemoCloud::Json& v, long long fallback = 0) {
    if (v.is_number_integer())
        return v.get<long long>();
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        char* end = nullptr;
        long long n = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be a number: "12" gives 12, "12x" the fallback. The empty text needs
        // its own test, since there the end pointer also stands at the terminator.
        if (end && *end == '\0' && !text.empty())
            return n;
    }
    return fallback;
}

// The body is left out unless the code is "0", and the message is left out when it is.
std::string CloudEnvelope(const DemoCloud::Json& body, const std::string& code = "0",
                          const std::string& msg = "") {
    return (code == "0" ? Ok(body) : Refuse(code, msg)).dump();
}

} // namespace

DemoCloud::DemoCloud(std::filesystem::path mediaFolder, std::filesystem::path storeFolder)
    : m_media(std::move(mediaFolder)) {
    if (storeFolder.empty()) {
        // mkdtemp writes the made name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/vidro-demo-cloud-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_folder = made ? made : std::filesystem::temp_directory_path() / "vidro-demo-cloud";
        m_ownFolder = true;
    } else {
        m_folder = std::move(storeFolder);
    }
    m_store = std::make_unique<vidro::testing::LoopbackObjectStore>(m_folder);
    if (m_store->Start() <= 0)
        throw std::runtime_error("the cloud's object store cannot listen");
    m_store->CreateBucket(kBucket, true);
}

DemoCloud::~DemoCloud() {
    // The store is stopped before its folder goes. The error_code form keeps a failed removal from
    // throwing out of the destructor, and a folder given by the caller is left in place.
    m_store->Stop();
    if (m_ownFolder) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

// A video fills playUrl and poster, a picture imgUrl, and the fields of the other kind stay empty.
// The objectKey is kept for later downloads and is taken out before an entry is listed.
DemoCloud::Json DemoCloud::Entry(const std::string& id, const std::string& name, int fileType, int duration,
                                 std::int64_t size, const std::string& objectKey, const std::string& poster) {
    std::string url = m_store->endpoint() + "/" + kBucket + "/" + objectKey;
    bool video = fileType == 1;
    return Json{{"fileType", fileType},
                {"resourceDetails",
                 {{"resourceId", id},
                  {"name", name},
                  {"resourceType", fileType},
                  {"duration", duration},
                  {"size", size},
                  {"poster", video ? poster : std::string()},
                  {"playUrl", video ? url : std::string()},
                  {"imgUrl", video ? std::string() : url},
                  {"last_update_time", std::to_string(std::time(nullptr))},
                  {"state", 1},
                  {"objectKey", objectKey}}}};
}

// The caller must hold m_mutex. The returned reference stays valid when other users are added, as
// map nodes don't move.
DemoCloud::Space& DemoCloud::SpaceOf(const std::string& userId, const std::string& base) {
    Space& space = m_spaces[userId];
    if (space.seeded)
        return space;
    // Set before the files are read, so a user who deletes everything doesn't get the demo files
    // back.
    space.seeded = true;
    // Every user starts with the demo's clips and pictures under a few names (more than one page of the
    // list), when the media are there.
    struct Seed {
        const char* file;
        const char* name;
        const char* ext;
        int fileType;
        int duration;
    };
    const Seed seeds[] = {{"work1.mp4", "beach", ".mp4", 1, 3},
                          {"work2.mp4", "harbour", ".mp4", 1, 3},
                          {"cover1_poster_large_.png", "sky", ".png", 2, 0}};
    // With all media readable this gives 15 entries, more than the default page of 12: beach.mp4,
    // harbour.mp4, sky.png, then beach-2.mp4 and so on to sky-5.png.
    for (int round = 5; round >= 1; --round) {
        // Each goes to the front of the list, so they are added last first.
        for (int n = 2; n >= 0; --n) {
            const Seed& s = seeds[n];
            auto bytes = m_media.empty() ? std::nullopt : ReadFile(m_media / s.file);
            if (!bytes)
                continue;
            std::string name = std::string(s.name) + (round > 1 ? "-" + std::to_string(round) : "") + s.ext;
            std::string id = fmt::format("R{}", m_next++);
            // The id in the key keeps files of the same name in separate objects.
            std::string key = fmt::format("cloud/{}/{}-{}", userId, id, name);
            m_store->PutObject(kBucket, key, *bytes);
            space.files.insert(space.files.begin(), Entry(id, name, s.fileType, s.duration,
                                                          static_cast<std::int64_t>(bytes->size()), key,
                                                          base + "/media/cover2_poster.png"));
        }
    }
    return space;
}

// The credentials are registered with the store before they are returned, so they can be used at
// once. The object key just travels along to tell the client what to transfer.
DemoCloud::Json DemoCloud::Credentials(const std::string& objectKey) {
    std::string id = "STS.cloud" + RandomHex(6);
    std::string secret = RandomHex(20), token = RandomHex(32);
    // Long enough for a paused task to be continued later in the same demo.
    m_store->AddCredentials(id, secret, token, std::chrono::system_clock::now() + std::chrono::hours(12));
    return Json{{"accessKeyId", id},
                {"accessKeySecret", secret},
                {"sessionToken", token},
                {"bucket", kBucket},
                {"objectKey", objectKey},
                {"region", m_store->region()},
                {"endpoint", m_store->endpoint()}};
}

std::optional<std::string> DemoCloud::Answer(const std::string& path, const Query& query,
                                             const std::string& body, const std::string& base) {
    static const std::set<std::string> mine{"/vr/cloudisk/resource/by_user",
                                            "/vr/cloudisk/resource/user_storage",
                                            "/vr/cloudisk/resource/require_upload",
                                            "/vr/cloudisk/resource/add_info",
                                            "/vr/cloudisk/resource/require_download",
                                            "/vr/cloudisk/resource/rename",
                                            "/vr/cloudisk/resource/delete"};
    // Tested before the login, so a foreign path gets no answer instead of a refusal. The last
    // branch below has no path test and handles deletion; a path added to the set needs its own
    // branch above it.
    if (!mine.count(path))
        return std::nullopt;
    // An empty body counts as an empty object. A malformed one becomes a discarded value, and the
    // parameters then come from the query alone.
    Json request = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    std::string user = CloudText(CloudParam(query, request, "curUserId"));
    if (user.empty())
        return CloudEnvelope(Json::object(), "10003", "请先登录");
    // Held to the end of the request. Resource and AddCopy lock the same non-recursive mutex, so
    // they must not be called from here.
    std::lock_guard lock(m_mutex);
    Space& space = SpaceOf(user, base);
    auto find = [&space](const std::string& id) {
        return std::find_if(space.files.begin(), space.files.end(),
                            [&id](const Json& f) { return f["resourceDetails"]["resourceId"] == id; });
    };
    // Takes the entry by value, so the object key is erased from the copy while the stored entry
    // keeps it.
    auto visible = [](Json f) {
        f["resourceDetails"].erase("objectKey");
        return f;
    };

    if (path == "/vr/cloudisk/resource/by_user") {
        long long page = std::max(1LL, CloudNumber(CloudParam(query, request, "page"), 1));
        long long cap = std::clamp(CloudNumber(CloudParam(query, request, "pageCap"), 12), 1LL, 100LL);
        Json list = Json::array();
        // Page 2 with a cap of 12 starts at index 12, so 15 files leave 3 on it; a page past the
        // end is empty.
        for (size_t i = static_cast<size_t>((page - 1) * cap);
             i < space.files.size() && list.size() < static_cast<size_t>(cap); ++i)
            list.push_back(visible(space.files[i]));
        return CloudEnvelope({{"total", space.files.size()}, {"list", list}});
    }
    if (path == "/vr/cloudisk/resource/user_storage") {
        // A copy received from another user counts in full here, though it shares its stored
        // object.
        std::int64_t used = 0;
        for (const auto& f : space.files)
            used += f["resourceDetails"]["size"].get<std::int64_t>();
        return CloudEnvelope({{"storage", used}, {"cap", kCap}});
    }
    if (path == "/vr/cloudisk/resource/require_upload") {
        // Anything but 2 is taken as a video.
        int fileType = CloudText(CloudParam(query, request, "fileType")) == "2" ? 2 : 1;
        std::string taskId = fmt::format("T{}{}", m_next++, RandomHex(3));
        std::string key = fmt::format("cloud/{}/{}{}", user, taskId, fileType == 1 ? ".mp4" : ".jpg");
        // The empty last field marks the upload as not yet reported; the file isn't listed until
        // add_info fills it.
        m_uploads[taskId] = {user, key, fileType, {}};
        Json info = Credentials(key);
        info["taskId"] = taskId;
        info["posterObjectKey"] = "";
        info["platform"] = 1;
        fmt::print("cloud upload {} for {}\n", taskId, user);
        return CloudEnvelope(info);
    }
    if (path == "/vr/cloudisk/resource/add_info") {
        std::string taskId = CloudText(CloudParam(query, request, "taskId"));
        auto up = m_uploads.find(taskId);
        // Another user's task is answered just like an unknown one.
        if (up == m_uploads.end() || up->second.user != user)
            return CloudEnvelope(Json::object(), "40401", "上传任务不存在");
        // A report repeated after a lost answer is the same file, not a second one.
        if (!up->second.resourceId.empty())
            return CloudEnvelope(Json::object());
        std::error_code ec;
        auto stored = std::filesystem::file_size(m_store->ObjectPath(kBucket, up->second.objectKey), ec);
        // A missing size becomes -1, which matches no stored file. The error must be tested before
        // the sizes are compared, because file_size returns a value that casts to -1 when it
        // fails, and the two would then agree.
        std::int64_t size = CloudNumber(CloudParam(query, request, "size"), -1);
        if (ec)
            return CloudEnvelope(Json::object(), "40402", "文件未上传");
        if (static_cast<std::int64_t>(stored) != size)
            return CloudEnvelope(Json::object(), "40003", "文件大小不符");
        std::string name = CloudText(CloudParam(query, request, "name"));
        int duration = static_cast<int>(CloudNumber(CloudParam(query, request, "duration")));
        std::string id = fmt::format("R{}", m_next++);
        // From here on a repeated report takes the early return above.
        up->second.resourceId = id;
        space.files.insert(space.files.begin(),
                           Entry(id, name.empty() ? taskId : name, up->second.fileType, duration, size,
                                 up->second.objectKey, base + "/media/cover3_poster.png"));
        fmt::print("cloud file {} ({} bytes) for {}\n", id, size, user);
        return CloudEnvelope(Json::object());
    }
    if (path == "/vr/cloudisk/resource/require_download") {
        auto it = find(CloudText(CloudParam(query, request, "resourceId")));
        if (it == space.files.end())
            return CloudEnvelope(Json::object(), "40404", "文件不存在");
        return CloudEnvelope(Credentials((*it)["resourceDetails"]["objectKey"].get<std::string>()));
    }
    if (path == "/vr/cloudisk/resource/rename") {
        auto it = find(CloudText(CloudParam(query, request, "resourceId")));
        std::string name = CloudText(CloudParam(query, request, "name"));
        if (it == space.files.end())
            return CloudEnvelope(Json::object(), "40404", "文件不存在");
        // The limit counts bytes, so 85 Chinese characters of three bytes each just fit.
        if (name.empty() || name.size() > 255)
            return CloudEnvelope(Json::object(), "40001", "名称不合法");
        (*it)["resourceDetails"]["name"] = name;
        return CloudEnvelope(Json::object());
    }
    // delete
    Json ids = CloudParam(query, request, "resources");
    if (!ids.is_array())
        return CloudEnvelope(Json::object(), "40001", "参数错误");
    // Ids that are unknown or not strings are passed over and the answer is still a success. Just
    // the list entry goes: the stored object stays, as a copy in another space may point to it.
    for (const auto& id : ids)
        if (id.is_string())
            std::erase_if(space.files,
                          [&id](const Json& f) { return f["resourceDetails"]["resourceId"] == id; });
    return CloudEnvelope(Json::object());
}

// Doesn't seed a space, so a user without one has no files here. The entry returned still holds
// its objectKey, which a copy needs to be downloadable.
std::optional<DemoCloud::Json> DemoCloud::Resource(const std::string& userId, const std::string& resourceId) {
    std::lock_guard lock(m_mutex);
    auto it = m_spaces.find(userId);
    if (it == m_spaces.end())
        return std::nullopt;
    for (const auto& f : it->second.files)
        if (f["resourceDetails"]["resourceId"] == resourceId)
            return f;
    return std::nullopt;
}

std::optional<std::string> DemoCloud::AddCopy(const std::string& userId, const Json& entry) {
    std::lock_guard lock(m_mutex);
    if (!entry.is_object() || !entry.contains("resourceDetails"))
        return std::nullopt;
    Json copy = entry;
    std::string id = fmt::format("R{}", m_next++);
    copy["resourceDetails"]["resourceId"] = id;
    // This may create the receiver's space, still unseeded; the demo files are then put in front
    // of the copy at the first request.
    m_spaces[userId].files.insert(m_spaces[userId].files.begin(), copy);
    return id;
}

} // namespace vidro::server
