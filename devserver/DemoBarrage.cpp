/*
 * Picks an answer by request path, wraps it in an envelope and returns it as text. The constructor
 * loads comments, songs and review actions into one JSON value; publishing appends to that value
 * and listing reads it back, so a new comment shows at the next request. Song lists are gathered
 * from the works passed in. The private methods take no lock and count on Answer holding the
 * mutex.
 */
#include "DemoBarrage.h"

#include "DemoEnvelope.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vidro::server {

namespace {

std::string Param(const DemoBarrage::Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// stoi takes the leading digits and drops the rest, so "12abc" gives 12; a missing, non-numeric or
// out-of-range value throws and ends in the fallback.
int IntParam(const DemoBarrage::Query& query, const std::string& key, int fallback) {
    try {
        return std::stoi(Param(query, key));
    } catch (...) {
        return fallback;
    }
}

// UTF-16 units of a UTF-8 text, the unit the app's send form counts in.
size_t Utf16Units(const std::string& s) {
    size_t units = 0;
    // Continuation bytes (10xxxxxx) add nothing, and a lead byte from 0xF0 adds two, for the
    // surrogate pair: a three-byte Chinese character is one unit, a four-byte emoji two.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    return units;
}

// Skipping past the inserted text keeps it from being searched again. The searched text must not
// be empty, or the loop would not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
}

} // namespace

DemoBarrage::DemoBarrage(const std::filesystem::path& file, Json works) : m_works(std::move(works)) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    m_data = Json::parse(in);
    if (!m_data["comments"].is_object() || !m_data["songs"].is_object() || !m_data["auditActions"].is_array())
        throw std::runtime_error(file.string() + " lacks comments, songs or auditActions");
}

std::optional<std::string> DemoBarrage::Answer(const std::string& path, const Query& query,
                                               const std::string& body, const std::string& base) {
    std::lock_guard lock(m_mutex);
    Json answer;
    if (path == "/vr/resource/works/getBarrageList") {
        answer = Ok(Json{{"list", Comments(Param(query, "workId"))}});
    } else if (path == "/vr/resource/works/publishBarrage") {
        // With exceptions off, a malformed body parses to a discarded value, which is no object;
        // Publish then gets an empty object and refuses it.
        Json request = Json::parse(body, nullptr, false);
        answer = Publish(Param(query, "curUserId"), request.is_object() ? request : Json::object());
    } else if (path == "/vr/resource/works/getSameVideoList") {
        answer = SameVideos(Param(query, "songId"), IntParam(query, "pageIndex", 1),
                            IntParam(query, "pageSize", 20));
    } else if (path == "/vr/business/works/addSameTask") {
        bool known = m_data["songs"].contains(Param(query, "songId"));
        // the demo account is on no camera
        answer = known ? Ok(false) : Refuse("40004", "没有这首歌");
    } else if (path == "/vr/audit/action_list") {
        answer = Ok(m_data["auditActions"]);
    } else if (path == "/vr/audit/commit_directly") {
        Json request = Json::parse(body, nullptr, false);
        bool complete = request.is_object() && request.contains("auditID") && request.contains("actionMsg");
        answer = complete ? Ok() : Refuse("40001", "缺少审核参数");
        if (complete)
            fmt::print("review of work {}: {}\n", request["auditID"].dump(), request["actionMsg"].dump());
    } else {
        return std::nullopt;
    }
    std::string text = answer.dump();
    // Done on the dumped text, so the stored data keeps its placeholders for requests with another
    // base. The base goes in unescaped and must be valid inside a JSON string.
    ReplaceAll(text, "{{BASE}}", base);
    return text;
}

DemoBarrage::Json DemoBarrage::Comments(const std::string& workId) const {
    auto it = m_data["comments"].find(workId);
    return it == m_data["comments"].end() ? Json::array() : *it;
}

DemoBarrage::Json DemoBarrage::Publish(const std::string& userId, const Json& request) {
    std::string content = request.value("content", "");
    std::string workId = request.contains("workId") && request["workId"].is_string()
                             ? request["workId"].get<std::string>()
                             : std::string();
    if (userId.empty())
        return Refuse("10003", "请先登录");
    if (workId.empty())
        return Refuse("40001", "作品不存在");
    if (content.find_first_not_of(" \t\r\n") == std::string::npos)
        return Refuse("40002", "弹幕内容不能为空");
    // 35 Chinese characters pass, while 18 emoji of two units make 36 and are refused.
    if (Utf16Units(content) > 35)
        return Refuse("40003", "弹幕太长了");
    long long offset = request.value("offsetTimeMs", 0LL);
    Json comment{{"id", ++m_nextId}, {"content", content}, {"offsetTime", offset}, {"authorID", userId}};
    // For a work without comments operator[] makes a null value, which push_back turns into an
    // array.
    m_data["comments"][workId].push_back(comment);
    fmt::print("bullet comment for work {} at {} ms: {}\n", workId, offset, content);
    return Ok();
}

DemoBarrage::Json DemoBarrage::SameVideos(const std::string& songId, int pageIndex, int pageSize) const {
    auto song = m_data["songs"].find(songId);
    if (song == m_data["songs"].end())
        return Ok(Json{{"total", 0}, {"songInfo", nullptr}, {"list", Json::array()}});
    // The matches are collected before paging because total counts them across pages.
    Json all = Json::array();
    for (const auto& entry : m_works)
        if (entry.value("feedType", 0) == 1) {
            const Json& work = entry["feedDetail"];
            if (work.contains("song") && work["song"].value("songId", "") == songId)
                all.push_back(work);
        }
    pageSize = std::clamp(pageSize, 1, 50);
    // Pages count from 1 and lower numbers are taken as 1: page 3 of 20 starts at index 40. Past
    // the end the list is empty while total stays.
    size_t first = static_cast<size_t>(std::max(0, pageIndex - 1)) * static_cast<size_t>(pageSize);
    Json page = Json::array();
    for (size_t i = first; i < all.size() && page.size() < static_cast<size_t>(pageSize); ++i)
        page.push_back(all[i]);
    return Ok(Json{{"total", all.size()}, {"songInfo", *song}, {"list", page}});
}

} // namespace vidro::server
