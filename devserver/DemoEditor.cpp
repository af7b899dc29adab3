/*
 * Serves the editor's songs and topics from one JSON file read at construction. Answer pages the
 * songs, lists and changes a user's collection and gives the topics, while Song turns a stored
 * record into what the client sees. Mount adds the audio handler, which finds a file by the song's
 * stored route. Both take m_mutex, since collections change while the server runs.
 */
#include "DemoEditor.h"

#include "DemoEnvelope.h"

#include <fmt/core.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vidro::server {

namespace {

std::string Param(const DemoEditor::Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// A missing, non-numeric or out-of-range value gives the fallback. stoi stops at the first
// character that does not fit, so 12abc reads as 12.
int IntParam(const DemoEditor::Query& query, const std::string& key, int fallback) {
    try {
        return std::stoi(Param(query, key));
    } catch (...) {
        return fallback;
    }
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that holds the pattern does
    // not loop. The pattern must not be empty, as that is found at every position.
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
}

} // namespace

DemoEditor::DemoEditor(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    Json data = Json::parse(in, nullptr, false);
    // data is not const, so a missing key reads as a new null and fails the array test.
    if (data.is_discarded() || !data["songs"].is_array() || !data["topics"].is_array())
        throw std::runtime_error(file.string() + " lacks songs or topics");
    m_songs = data["songs"];
    m_topics = data["topics"];
    // Song, Answer and Mount later read these three as strings without checking again.
    for (const auto& song : m_songs)
        if (!song["songId"].is_string() || !song["route"].is_string() || !song["file"].is_string())
            throw std::runtime_error(file.string() + ": every song needs songId, route and file");
    if (data["collected"].is_object())
        for (const auto& [user, ids] : data["collected"].items())
            for (const auto& id : ids)
                m_collected[user].insert(id.get<std::string>());
}

DemoEditor::Json DemoEditor::Song(const Json& song, const std::string& userId,
                                  const std::string& base) const {
    // A copy, since the stored record must keep route and file for Mount; the client gets the full
    // mp3 address instead.
    Json out = song;
    out.erase("route");
    out.erase("file");
    out["mp3"] = base + song["route"].get<std::string>();
    auto icon = out.value("icon", "");
    ReplaceAll(icon, "{{BASE}}", base);
    out["icon"] = icon;
    auto it = m_collected.find(userId);
    out["isCollect"] = it != m_collected.end() && it->second.count(song["songId"].get<std::string>()) ? 1 : 0;
    return out;
}

std::optional<std::string> DemoEditor::Answer(const std::string& path, const Query& query,
                                              const std::string& base) {
    std::lock_guard lock(m_mutex);
    std::string user = Param(query, "curUserId");
    Json answer;
    if (path == "/vr/resource/song/getSongList") {
        int index = std::max(1, IntParam(query, "pageIndex", 1));
        int size = std::clamp(IntParam(query, "pageSize", 10), 1, 50);
        Json list = Json::array();
        // Page 3 of size 10 starts at 20: with 25 songs it gives 5, and a later page is empty
        // while total stays 25.
        for (size_t i = size_t(index - 1) * size; i < m_songs.size() && list.size() < size_t(size); ++i)
            list.push_back(Song(m_songs[i], user, base));
        answer = Ok(Json{{"total", m_songs.size()}, {"list", list}});
    } else if (path == "/vr/resource/song/getCollectSongList") {
        Json list = Json::array();
        auto it = m_collected.find(user);
        // Walking m_songs gives the order of the file, not the order of collecting.
        for (const auto& song : m_songs)
            if (it != m_collected.end() && it->second.count(song["songId"].get<std::string>()))
                list.push_back(Song(song, user, base));
        answer = Ok(Json{{"total", list.size()}, {"list", list}});
    } else if (path == "/vr/resource/song/addCollectSong") {
        std::string id = Param(query, "songId");
        int op = IntParam(query, "opType", 0);
        bool known =
            std::any_of(m_songs.begin(), m_songs.end(), [&](const Json& s) { return s["songId"] == id; });
        // A guest's collection is kept too (under the empty id), so the demo needs no login.
        if (!known)
            answer = Refuse("404", "no such song");
        else if (op != 1 && op != 2)
            answer = Refuse("400", "opType is 1 or 2");
        else {
            // With a set, adding twice or removing an absent id changes nothing and is still
            // answered with Ok.
            if (op == 1)
                m_collected[user].insert(id);
            else
                m_collected[user].erase(id);
            answer = Ok(Json{{"workId", ""}, {"opType", op}});
        }
    } else if (path == "/vr/resource/works/getTopicList") {
        answer = Ok(Json{{"list", m_topics}});
    } else {
        return std::nullopt;
    }
    return answer.dump();
}

void DemoEditor::Mount(httplib::Server& server, const std::filesystem::path& mediaDir) {
    // The handler holds this, so the editor must outlive the server's handling of requests.
    server.Get(R"(/songs/.+)", [this, mediaDir](const httplib::Request& req, httplib::Response& res) {
        std::string file;
        {
            // Locked for the lookup only, so reading a large file does not keep Answer waiting.
            std::lock_guard lock(m_mutex);
            for (const auto& song : m_songs)
                if (song["route"] == req.path)
                    file = song["file"].get<std::string>();
        }
        std::ifstream in(mediaDir / file, std::ios::binary);
        // An unknown route leaves file empty, and the path opened is then the media folder itself,
        // which some systems allow; hence the test on file as well as on the stream.
        if (file.empty() || !in) {
            fmt::print("GET {} -> 404\n", req.path);
            std::fflush(stdout);
            res.status = 404;
            return;
        }
        std::ostringstream data;
        data << in.rdbuf();
        fmt::print("GET {} -> 200 (song)\n", req.path);
        std::fflush(stdout);
        res.set_content(data.str(), "audio/mp4");
    });
}

} // namespace vidro::server
