/*
 * Answers the person-page requests from tables in memory, filled once from a JSON file. Answer
 * takes the lock, reads the viewer and the asked user from the request, picks a branch by path,
 * and lets the helpers turn lists of ids into rows and pages. Following, blocking and deleting
 * change those same tables, so later answers show the result, but the file is not written. Fans
 * are not stored; they are worked out from the follow lists, which keeps the two views in step.
 */
#include "DemoPeople.h"
#include "DemoEnvelope.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vidro::server {

namespace {

using Json = nlohmann::ordered_json;

// A missing parameter and an empty one both read as an empty string, so callers cannot tell them
// apart.
std::string Param(const DemoPeople::Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// Text that is no number, is too big for an int or has a tail such as "12x" gives the fallback. A
// whole number outside the range is clamped instead: with limits 1 and 100, 500 becomes 100 and 0
// becomes 1.
int IntParam(const DemoPeople::Query& query, const std::string& key, int fallback, int low, int high) {
    try {
        size_t used = 0;
        std::string text = Param(query, key);
        int v = std::stoi(text, &used);
        return used == text.size() ? std::clamp(v, low, high) : fallback;
    } catch (...) {
        return fallback;
    }
}

// A number is turned into its JSON text, so an id written as 7 reads as "7". Other kinds of value
// give an empty string, as a missing key does.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end())
        return {};
    return it->is_string() ? it->get<std::string>() : it->is_number() ? it->dump() : std::string();
}

// Keeps string entries only. A value that is not an array gives an empty list.
std::vector<std::string> Ids(const Json& j) {
    std::vector<std::string> ids;
    if (j.is_array())
        for (const auto& v : j)
            if (v.is_string())
                ids.push_back(v.get<std::string>());
    return ids;
}

// The search goes on behind the inserted text, so a replacement that contains the pattern cannot
// loop. The pattern must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool Has(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

DemoPeople::DemoPeople(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("no " + file.string());
    // With exceptions off, broken JSON comes back as a discarded value, and the check below
    // reports it together with a wrong shape.
    Json data = Json::parse(in, nullptr, false);
    if (data.is_discarded() || !data.contains("users") || !data["users"].is_array())
        throw std::runtime_error(file.string() + " is not the demo's people");
    m_users = Json::object();
    m_works = Json::object();
    for (const auto& u : data["users"]) {
        std::string id = Text(u, "userId");
        Json record = u;
        // These lists live in maps of their own. Left in the record, they would go out with each
        // user record and grow stale after a follow or a block.
        for (const char* list : {"works", "liked", "collected", "follows", "blocked", "messages"})
            record.erase(list);
        m_users[id] = record;
        m_follows[id] = Ids(u.value("follows", Json::array()));
        m_blocked[id] = Ids(u.value("blocked", Json::array()));
        m_liked[id] = Ids(u.value("liked", Json::array()));
        m_collected[id] = Ids(u.value("collected", Json::array()));
        m_messages[id] = u.value("messages", Json::array());
    }
    for (const auto& u : data["users"]) {
        std::string id = Text(u, "userId");
        for (const auto& w : u.value("works", Json::array())) {
            Json work = w;
            // The author is a copy of the user's fields taken at load, so a work record can be
            // sent without another lookup.
            work["author"] = {{"userId", id},
                              {"nickName", Text(m_users[id], "nickName")},
                              {"headPhoto", Text(m_users[id], "headPhoto")}};
            m_works[Text(w, "workId")] = work;
            m_own[id].push_back(Text(w, "workId"));
        }
    }
}

// Scans each follow list, so the cost grows with all follows. The result is ordered by follower
// id, and it can include a viewer with no user record, because Follow keeps a list for whatever
// viewer id the request gives.
std::vector<std::string> DemoPeople::FansOf(const std::string& id) const {
    std::vector<std::string> fans;
    for (const auto& [follower, follows] : m_follows)
        if (Has(follows, id))
            fans.push_back(follower);
    return fans;
}

Json DemoPeople::Row(const std::string& id, const std::string& viewer) const {
    // The lookup on a const object does not insert, so a missing id must be caught first. Such an
    // id still gives a row, with empty name and photo.
    const Json& u = m_users.contains(id) ? m_users[id] : Json::object();
    auto it = m_follows.find(viewer);
    bool follows = it != m_follows.end() && Has(it->second, id);
    return {{"userId", id},
            {"nickName", Text(u, "nickName")},
            {"headPhoto", Text(u, "headPhoto")},
            {"followStatus", follows ? 1 : 0}};
}

// The id must be in m_users, which the caller checks. The counts and the follow status are
// computed on a copy for each request, so the stored record never holds them.
Json DemoPeople::UserRecord(const std::string& id, const std::string& viewer) const {
    Json user = m_users[id];
    auto follows = m_follows.find(id);
    user["followdNum"] = follows == m_follows.end() ? 0 : follows->second.size();
    user["fansNum"] = FansOf(id).size();
    auto it = m_follows.find(viewer);
    user["followStatus"] = it != m_follows.end() && Has(it->second, id) ? 1 : 0;
    return user;
}

Json DemoPeople::UserPage(const std::vector<std::string>& ids, const std::string& viewer, int pageIndex,
                          int pageSize) const {
    Json list = Json::array();
    // Pages count from 1: page 2 of size 20 starts at index 20. An index below 1 would wrap to a
    // huge start, so callers pass clamped values. A page past the end is empty, while the total
    // still gives the length of the whole list.
    for (size_t i = static_cast<size_t>((pageIndex - 1) * pageSize);
         i < ids.size() && list.size() < static_cast<size_t>(pageSize); ++i)
        list.push_back(Row(ids[i], viewer));
    return Ok(Json{{"total", ids.size()}, {"list", list}});
}

Json DemoPeople::WorkPage(const std::vector<std::string>& ids, int pageIndex, int pageSize) const {
    Json list = Json::array();
    for (size_t i = static_cast<size_t>((pageIndex - 1) * pageSize);
         i < ids.size() && list.size() < static_cast<size_t>(pageSize); ++i)
        if (m_works.contains(ids[i]))
            list.push_back(m_works[ids[i]]);
    return Ok(Json{{"total", ids.size()}, {"list", list}});
}

// Repeating a follow or an unfollow changes nothing, since an id is added only when absent and
// removing an absent one has no effect. The number returned is the fan count of the followed user
// after the change.
Json DemoPeople::Follow(const std::string& viewer, const std::string& id, bool follow) {
    if (viewer.empty())
        return Refuse("10003", "请先登录");
    if (!m_users.contains(id) || id == viewer)
        return Refuse("20005", "用户不存在");
    auto& follows = m_follows[viewer];
    if (follow && !Has(follows, id))
        follows.push_back(id);
    if (!follow)
        follows.erase(std::remove(follows.begin(), follows.end(), id), follows.end());
    return Ok(Json{{"fanNum", FansOf(id).size()}});
}

std::optional<std::string> DemoPeople::Answer(const std::string& path, const Query& query,
                                              const std::string& body, const std::string& base) {
    // Held for the whole request, reads included: the lookups by user id below insert an empty
    // list for an unknown user, so even a list request can change the maps.
    std::lock_guard lock(m_mutex);
    Json request = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    // A broken body, or one that is not an object, counts as empty, so the key lookups below stay
    // valid and the query can still supply the values.
    if (request.is_discarded() || !request.is_object())
        request = Json::object();
    std::string viewer = Param(query, "curUserId");
    std::string asked = Param(query, "userId").empty() ? Text(request, "userId") : Param(query, "userId");
    int pageIndex = IntParam(query, "pageIndex", 1, 1, 100000);
    int pageSize = IntParam(query, "pageSize", 20, 1, 100);
    Json answer;
    if (path == "/vr/user/getPersonalUserinfoGuest") {
        // Checked first because UserRecord needs an existing id.
        if (!m_users.contains(asked))
            return Refuse("20005", "用户不存在").dump();
        auto blocked = m_blocked.find(viewer);
        bool isBlocked = blocked != m_blocked.end() && Has(blocked->second, asked);
        answer = Ok(Json{{"user", UserRecord(asked, viewer)},
                         {"socialConnections", {{"status", isBlocked ? "-1" : "0"}}}});
    } else if (path == "/vr/user/getFansList" || path == "/vr/user/getFollowList") {
        std::vector<std::string> ids = path == "/vr/user/getFansList" ? FansOf(asked) : m_follows[asked];
        answer = UserPage(ids, viewer, pageIndex, pageSize);
    } else if (path == "/vr/resource/works/like/ulist") {
        std::vector<std::string> likers;
        for (const auto& [id, liked] : m_liked)
            if (Has(liked, Param(query, "workId")))
                likers.push_back(id);
        answer = UserPage(likers, viewer, pageIndex, pageSize);
    } else if (path == "/vr/resource/myWork/getWorkList") {
        answer = WorkPage(m_own[asked], pageIndex, pageSize);
    } else if (path == "/vr/resource/myWork/getLikeWorkList") {
        answer = WorkPage(m_liked[asked], pageIndex, pageSize);
    } else if (path == "/vr/resource/myWork/getCollectWorkList") {
        answer = WorkPage(m_collected[asked], pageIndex, pageSize);
    } else if (path == "/vr/resource/works/deleteWork") {
        std::string workId =
            Text(request, "workId").empty() ? Param(query, "workId") : Text(request, "workId");
        // The work is looked up among the viewer's own, so a user cannot delete the work of
        // another. The id and the record go together.
        auto& own = m_own[viewer];
        if (!Has(own, workId))
            return Refuse("20006", "作品不存在").dump();
        own.erase(std::remove(own.begin(), own.end(), workId), own.end());
        m_works.erase(workId);
        answer = Ok();
    } else if (path == "/vr/business/message/getSysMsgList") {
        Json list = Json::array();
        for (const auto& m : m_messages[viewer])
            if (list.size() < static_cast<size_t>(pageSize))
                list.push_back(m);
        answer = Ok(Json{{"total", m_messages[viewer].size()}, {"list", list}});
    } else if (path == "/vr/user/follow" || path == "/vr/user/unfollow") {
        answer = Follow(viewer, asked, path == "/vr/user/follow");
    } else if (path == "/vr/user/getBlockList") {
        Json list = Json::array();
        for (const auto& id : m_blocked[viewer])
            if (list.size() < static_cast<size_t>(pageSize))
                list.push_back(Row(id, viewer));
        answer = Ok(Json{{"list", list}, {"total", m_blocked[viewer].size()}});
    } else if (path == "/vr/user/block" || path == "/vr/user/unblock") {
        if (viewer.empty())
            return Refuse("10003", "请先登录").dump();
        auto& blocked = m_blocked[viewer];
        // Removing first makes unblocking and blocking share this step, and keeps a user who is
        // blocked twice in the list only once. Blocking an unknown user adds nothing but still
        // succeeds.
        blocked.erase(std::remove(blocked.begin(), blocked.end(), asked), blocked.end());
        if (path == "/vr/user/block" && m_users.contains(asked))
            blocked.push_back(asked);
        answer = Ok();
    } else {
        return std::nullopt;
    }
    std::string text = answer.dump();
    // Done on the finished text, so the placeholder is replaced at whatever depth it stands in the
    // answer.
    ReplaceAll(text, "{{BASE}}", base);
    return text;
}

} // namespace vidro::server
