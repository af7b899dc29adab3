/*
 * Loads works, authors and topics into three lists once, then answers searches by scanning them in
 * file order. Nothing changes after construction, so Answer and its helpers are const and take no
 * lock. Each search collects all matches first and cuts the requested page out of them afterwards.
 * Stored records keep their "{{BASE}}" placeholders until the answer is text, when the caller's
 * base address replaces them.
 */
#include "DemoSearch.h"

#include "DemoEnvelope.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace vidro::server {

namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty keyword is found in any text, so a search without a keyword matches every record.
bool Has(const std::string& text, const std::string& keyword) {
    return Lower(text).find(Lower(keyword)) != std::string::npos;
}

std::string Param(const DemoSearch::Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// stoi throws on a missing, non-numeric or too large value, which gives the fallback. A readable
// value is clamped instead: a page size of 500 with limits 1 and 50 becomes 50.
int Number(const DemoSearch::Query& query, const std::string& key, int fallback, int lo, int hi) {
    try {
        return std::clamp(std::stoi(Param(query, key)), lo, hi);
    } catch (...) {
        return fallback;
    }
}

// A start at or past the end gives an empty page, and the last page may be short: 45 items from 40
// with count 20 give 5.
template <typename T> std::vector<T> Slice(const std::vector<T>& all, size_t from, size_t count) {
    if (from >= all.size())
        return {};
    return {all.begin() + static_cast<long>(from),
            all.begin() + static_cast<long>(std::min(all.size(), from + count))};
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

DemoSearch::DemoSearch(const std::filesystem::path& feedFile, const std::filesystem::path& topicsFile) {
    // the recommended topics first, then those of the works
    std::ifstream topics(topicsFile);
    // An unreadable file fails to parse just like a malformed one, so both end in the exception
    // below.
    Json list = Json::parse(topics, nullptr, false);
    if (list.is_discarded() || !list["topics"].is_array())
        throw std::runtime_error("the search file " + topicsFile.string() + " has no list of topics");
    for (const auto& t : list["topics"])
        if (t.is_string())
            m_topics.push_back(t.get<std::string>());
    std::ifstream in(feedFile);
    Json feed = Json::parse(in, nullptr, false);
    if (feed.is_discarded() || !feed["body"]["list"].is_array())
        throw std::runtime_error("the feed file " + feedFile.string() + " has no list of works");
    for (const auto& entry : feed["body"]["list"]) {
        // Only entries of type 1 with a detail object are works; others in the feed are not
        // searchable.
        if (entry.value("feedType", 0) != 1 || !entry["feedDetail"].is_object())
            continue;
        const Json& work = entry["feedDetail"];
        m_works.push_back(work);
        if (work["topics"].is_array())
            for (const auto& t : work["topics"])
                if (t.is_string() &&
                    std::find(m_topics.begin(), m_topics.end(), t.get<std::string>()) == m_topics.end())
                    m_topics.push_back(t.get<std::string>());
        if (!work["author"].is_object())
            continue;
        Json author = work["author"];
        std::string id = author.value("userId", "");
        // The first record of an author wins; later works by the same user id add no second entry.
        if (id.empty() ||
            std::any_of(m_users.begin(), m_users.end(), [&](const Json& u) { return u["userId"] == id; }))
            continue;
        // Gives authors without a code one derived from their id, so that Users can match it: id
        // "12" becomes "8812".
        if (!author.contains("userCode"))
            author["userCode"] = "88" + id;
        m_users.push_back(author);
    }
}

std::vector<DemoSearch::Json> DemoSearch::Works(const std::string& keyword, bool topicOnly) const {
    std::vector<Json> found;
    // A topic search drops one leading '#' and needs the whole name, ignoring case: "#Travel"
    // finds "travel" but not "travel tips". A general search keeps the keyword as typed and
    // accepts parts.
    std::string topic = topicOnly && !keyword.empty() && keyword[0] == '#' ? keyword.substr(1) : keyword;
    for (const auto& work : m_works) {
        bool inTopics = false;
        if (work["topics"].is_array())
            for (const auto& t : work["topics"])
                if (t.is_string() && (topicOnly ? Lower(t.get<std::string>()) == Lower(topic)
                                                : Has(t.get<std::string>(), keyword)))
                    inTopics = true;
        if (inTopics || (!topicOnly && Has(work.value("workTitle", ""), keyword)))
            found.push_back(work);
    }
    return found;
}

std::vector<DemoSearch::Json> DemoSearch::Users(const std::string& keyword) const {
    std::vector<Json> found;
    for (const auto& user : m_users)
        if (Has(user.value("nickName", ""), keyword) || Has(user.value("userCode", ""), keyword))
            found.push_back(user);
    return found;
}

std::optional<std::string> DemoSearch::Answer(const std::string& path, const Query& query,
                                              const std::string& base) const {
    std::string keyword = Param(query, "keyword");
    int pageSize = Number(query, "pageSize", 20, 1, 50);
    Json answer;
    auto works = [&](bool topicOnly) {
        auto all = Works(keyword, topicOnly);
        // The upper limit of 1 << 20 keeps the sums and the page product below within int, even at
        // 50 per page.
        int from = Number(query, "curIndex", 0, 0, 1 << 20);
        auto page = Slice(all, static_cast<size_t>(from), static_cast<size_t>(pageSize));
        // "hotCount" is the position after the last work returned, not the number of matches:
        // start 20 with 5 works left gives 25.
        return Json{{"hotCount", from + static_cast<int>(page.size())}, {"works", page}};
    };
    if (path == "/vr/search/getTopics") {
        int from = Number(query, "curIndex", 0, 0, 1 << 20);
        answer = Ok({{"topicList", Slice(m_topics, static_cast<size_t>(from), static_cast<size_t>(pageSize))},
                     {"total", static_cast<int>(m_topics.size())}});
    } else if (path == "/vr/search/searchWork") {
        answer = Ok(works(false));
    } else if (path == "/vr/search/searchTopicWorks") {
        answer = Ok(works(true));
    } else if (path == "/vr/search/searchAll") {
        Json body = works(false);
        // At most three users go with the works, whatever the page size.
        body["users"] = Slice(Users(keyword), 0, 3);
        answer = Ok(body);
    } else if (path == "/vr/search/searchUser") {
        int page = Number(query, "pageIndex", 1, 1, 1 << 20);
        // User pages count from 1, unlike curIndex, which is an item offset: page 3 of 20 starts
        // at item 40.
        answer = Ok({{"users", Slice(Users(keyword), static_cast<size_t>((page - 1) * pageSize),
                                     static_cast<size_t>(pageSize))}});
    } else {
        return std::nullopt;
    }
    std::string text = answer.dump();
    ReplaceAll(text, "{{BASE}}", base);
    return text;
}

} // namespace vidro::server
