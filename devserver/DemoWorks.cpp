/*
 * Keeps the likes, collections, follows and deletions of the run and writes them into feed pages.
 * Patch learns each work's author and like count from the pages passing through it, and Answer
 * changes or reports that state, so the next patched page shows the result. Deleting relies on
 * this order, as a work's author is known only after Patch has seen it. Both take m_mutex;
 * Remember and Liker take no lock and expect the caller to hold it.
 */
#include "DemoWorks.h"
#include "DemoEnvelope.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vidro::server {

namespace {

using Json = nlohmann::ordered_json;

// A parameter from the query or, for a POST, from the JSON body; empty when absent.
std::string Param(const DemoWorks::Query& query, const Json& body, const std::string& key) {
    // The body wins over the query. Integers become text so that 7701 and "7701" name the same
    // work; other types fall through to the query.
    if (auto it = body.find(key); it != body.end()) {
        if (it->is_string())
            return it->get<std::string>();
        if (it->is_number_integer())
            return std::to_string(it->get<long long>());
    }
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
}

} // namespace

DemoWorks::DemoWorks(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("missing " + file.string());
    // This parse throws by itself on malformed JSON, so the checks below deal only with the shape.
    Json data = Json::parse(in);
    for (const char* key : {"users", "likers", "fans"})
        if (!data.contains(key) || !data[key].is_object())
            throw std::runtime_error(file.string() + " lacks the object \"" + key + "\"");
    m_users = data["users"];
    // Creates works that have likers but no author and a count of 0; Remember fills in both when a
    // page first carries the work.
    for (const auto& [workId, likers] : data["likers"].items())
        for (const auto& id : likers)
            m_works[workId].likers.insert(id.get<std::string>());
    for (const auto& [userId, fans] : data["fans"].items())
        m_fans[userId] = fans.get<int>();
}

DemoWorks::Work& DemoWorks::Remember(const Json& detail) {
    std::string id = detail.value("workId", "");
    // try_emplace leaves a known work as it is, so a page read again does not overwrite its likers
    // or author.
    auto [it, fresh] = m_works.try_emplace(id);
    Work& w = it->second;
    if (w.authorId.empty() && detail.contains("author") && detail["author"].is_object())
        w.authorId = detail["author"].value("userId", "");
    // The data's count is the others' likes; the likes made during the run come on top.
    if (fresh || w.likeNum == 0)
        w.likeNum = std::max(detail.value("likeNum", 0), static_cast<int>(w.likers.size()));
    return w;
}

// Defaults come first and the file's fields overwrite them, so a user the file lacks still yields
// a full record, such as "User 42" for id 42.
Json DemoWorks::Liker(const std::string& userId) const {
    Json user = {{"userId", userId}, {"nickName", "User " + userId}, {"headPhoto", ""}, {"followStatus", 0}};
    if (auto it = m_users.find(userId); it != m_users.end())
        for (const auto& [key, value] : it->items())
            user[key] = value;
    return user;
}

void DemoWorks::Patch(Json& page, const std::string& userId) {
    std::lock_guard lock(m_mutex);
    // A reference into the page, so the assignment at the end changes the caller's JSON. A missing
    // list appears as null here and ends the call.
    auto& list = page["body"]["list"];
    if (!list.is_array())
        return;
    Json kept = Json::array();
    for (auto& entry : list) {
        auto& detail = entry["feedDetail"];
        // Entries that are not works are kept as they came, in their place.
        if (entry.value("feedType", 1) != 1 || !detail.is_object()) {
            kept.push_back(entry);
            continue;
        }
        std::string id = detail.value("workId", "");
        if (m_deleted.contains(id))
            continue;
        // Must come before the fields below are set, since it takes the count and author from the
        // data that they overwrite.
        Work& w = Remember(detail);
        detail["likeNum"] = w.likeNum;
        detail["isLike"] = w.likers.contains(userId) ? 1 : 0;
        detail["isCollect"] = m_collected[userId].contains(id) ? 1 : 0;
        if (detail.contains("author") && detail["author"].is_object()) {
            auto& author = detail["author"];
            author["followStatus"] = m_follows[userId].contains(w.authorId) ? 1 : 0;
            // The app asks who follows whom for works whose author comes with a live info of their own.
            if (!author.contains("live"))
                author["live"] = {
                    {"anchor",
                     {{"userId", w.authorId}, {"nickName", author.value("nickName", "")}, {"isOnLive", 0}}}};
        }
        kept.push_back(entry);
    }
    list = std::move(kept);
}

std::optional<std::string> DemoWorks::Answer(const std::string& path, const Query& query,
                                             const std::string& body, const std::string& base) {
    // The last branch below handles whatever no earlier branch took, so a path added here without
    // a branch of its own would be handled as a deletion.
    static const std::set<std::string> paths = {
        "/vr/resource/works/likeWork",
        "/vr/resource/works/getUserIsLikeWork",
        "/vr/resource/works/collect/operate",
        "/vr/resource/works/getUserIsCollectWork",
        "/vr/user/follow",
        "/vr/user/unfollow",
        "/vr/user/getUserIsFollow",
        "/vr/resource/works/deleteWork",
        "/vr/resource/works/like/ulist",
    };
    if (!paths.contains(path))
        return std::nullopt;
    Json json = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    // An unreadable body counts as an empty object, leaving the query as the source of parameters.
    if (!json.is_object())
        json = Json::object();
    const std::string user = Param(query, json, "curUserId");
    const std::string workId = Param(query, json, "workId");
    std::lock_guard lock(m_mutex);
    Json answer;
    // This branch and the next stand before the login check and so also answer without a user;
    // every follow status is then 0, as following needs a user.
    if (path == "/vr/resource/works/like/ulist") {
        Json list = Json::array();
        auto it = m_works.find(workId);
        if (it != m_works.end())
            for (const auto& id : it->second.likers) {
                Json liker = Liker(id);
                liker["followStatus"] = m_follows[user].contains(id) ? 1 : 0;
                list.push_back(liker);
            }
        answer = Ok({{"total", list.size()}, {"list", list}});
    } else if (path == "/vr/user/getUserIsFollow") {
        std::string author = Param(query, json, "userId");
        answer = Ok({{"userId", author}, {"isFollow", m_follows[user].contains(author) ? 1 : 0}});
    } else if (user.empty()) {
        answer = Refuse("1", "Please log in first");
    } else if (path == "/vr/resource/works/likeWork") {
        std::string op = Param(query, json, "opType");
        Work& w = m_works[workId];
        bool had = w.likers.contains(user);
        // Only a real change moves the count: from 10, liking twice gives 11, and taking it back
        // twice gives 10. Any other opType just reports the count.
        if (op == "1" && !had) {
            w.likers.insert(user);
            ++w.likeNum;
        } else if (op == "2" && had) {
            w.likers.erase(user);
            w.likeNum = std::max(0, w.likeNum - 1);
        }
        answer = Ok({{"workId", workId}, {"likeNum", w.likeNum}});
    } else if (path == "/vr/resource/works/getUserIsLikeWork") {
        answer = Ok({{"workId", workId}, {"isLike", m_works[workId].likers.contains(user) ? 1 : 0}});
    } else if (path == "/vr/resource/works/collect/operate") {
        std::string op = Param(query, json, "opType");
        // Anything but "1" removes the work. Set insertion and removal make repeats harmless.
        if (op == "1")
            m_collected[user].insert(workId);
        else
            m_collected[user].erase(workId);
        answer = Ok({{"workId", workId}, {"opType", op == "1" ? 1 : 2}});
    } else if (path == "/vr/resource/works/getUserIsCollectWork") {
        answer = Ok({{"workId", workId}, {"isCollect", m_collected[user].contains(workId) ? 1 : 0}});
    } else if (path == "/vr/user/follow" || path == "/vr/user/unfollow") {
        std::string author = Param(query, json, "userId");
        if (author.empty() || author == user) {
            answer = Refuse("1", "You cannot follow this user");
        } else {
            bool follow = path == "/vr/user/follow";
            bool had = m_follows[user].contains(author);
            // Starts from the file's number, or 0 for an author it lacks. The check of had keeps
            // repeats from counting: 10 fans become 11, stay 11 on a second follow, and return to
            // 10 on unfollow.
            int& fans = m_fans[author];
            if (follow && !had) {
                m_follows[user].insert(author);
                ++fans;
            } else if (!follow && had) {
                m_follows[user].erase(author);
                fans = std::max(0, fans - 1);
            }
            answer = Ok({{"fanNum", fans}});
        }
    } else { // deleteWork: only the author may
        // find, unlike [], adds no entry for an unknown id. A work whose author is not yet known
        // is refused too, since user is not empty here.
        auto it = m_works.find(workId);
        if (it == m_works.end() || it->second.authorId != user) {
            answer = Refuse("1", "Only the author can delete this work");
        } else {
            // Only the id is noted; the likes stay in m_works, and Patch leaves the work out of
            // later pages.
            m_deleted.insert(workId);
            answer = Ok();
        }
    }
    // Replacing in the finished text reaches placeholders at any depth, such as those in the
    // likers' fields taken from the file.
    std::string text = answer.dump();
    ReplaceAll(text, "{{BASE}}", base);
    return text;
}

} // namespace vidro::server
