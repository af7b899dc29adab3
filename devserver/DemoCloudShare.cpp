/*
 * Keeps share links in a map and answers the share endpoints from it. Answer takes the lock,
 * parses the request and hands it to Generate, Details, Content or Save, which count on that lock
 * being held. A viewer starts with the tinyId from the link's address; Details trades it for the
 * shareId that Content and Save look up. Files pass through the hooks filesOf and addFiles, which
 * run under the lock, so a hook must not call Answer or Add on the same object.
 */
#include "DemoCloudShare.h"
#include "DemoCloud.h"
#include "DemoEnvelope.h"

#include <fmt/core.h>

#include <chrono>
#include <random>

namespace vidro::server {

namespace {

std::string Param(const DemoCloudShare::Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

bool HasParam(const DemoCloudShare::Query& query, const std::string& key) {
    return query.find(key) != query.end();
}

// Elements that are not strings are skipped and repeats are kept: ["a", 5, "a"] gives a, a. A
// missing or non-array field gives no ids.
std::vector<std::string> Ids(const DemoCloudShare::Json& request) {
    std::vector<std::string> ids;
    auto it = request.find("resources");
    if (it == request.end() || !it->is_array())
        return ids;
    for (const auto& id : *it)
        if (id.is_string())
            ids.push_back(id.get<std::string>());
    return ids;
}

// The engine is static and has no lock of its own; Generate calls this under m_mutex. The alphabet
// has no i, l, o, 0 or 1, which are easily misread.
std::string RandomCode(size_t length) {
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    static std::mt19937 random{std::random_device{}()};
    // sizeof counts the closing zero: 31 characters make 32, so the last index is 30.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    std::string code;
    for (size_t i = 0; i < length; ++i)
        code += alphabet[pick(random)];
    return code;
}

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

void ConnectCloudShares(DemoCloudShare& shares, DemoCloud& cloud) {
    // An id without a resource is left out, so a result shorter than ids tells Generate that a
    // file is missing. Both hooks hold cloud by reference: it must outlive their use.
    shares.filesOf = [&cloud](const std::string& userId, const std::vector<std::string>& ids) {
        std::vector<DemoCloudShare::Json> entries;
        for (const auto& id : ids)
            if (auto entry = cloud.Resource(userId, id))
                entries.push_back(std::move(*entry));
        return entries;
    };
    shares.addFiles = [&cloud](const std::string& userId, const std::vector<DemoCloudShare::Json>& entries,
                               const std::string& base) {
        // A space is given its demo files when first listed: that comes first, so the saved files lead it.
        cloud.Answer("/vr/cloudisk/resource/by_user",
                     {{"curUserId", userId}, {"page", "1"}, {"pageCap", "1"}}, "", base);
        for (const auto& entry : entries)
            cloud.AddCopy(userId, entry);
    };
    // created stays 0, so the seven days ended 604800 seconds after the epoch and a present-day
    // clock finds the link expired. Add derives the shareId Sold7.
    DemoCloudShare::Link old;
    old.tinyId = "old7";
    old.ownerId = "demo";
    old.validDays = 7;
    shares.Add(std::move(old));
}

DemoCloudShare::DemoCloudShare(Now now) : m_now(now ? std::move(now) : Now(SystemNow)) {}

void DemoCloudShare::Add(Link link) {
    std::lock_guard lock(m_mutex);
    if (link.shareId.empty())
        link.shareId = "S" + link.tinyId;
    // The key is read before the assignment moves the strings out. A link with the same tinyId is
    // replaced.
    m_links[link.tinyId] = std::move(link);
}

bool DemoCloudShare::Expired(const Link& link) const {
    // Zero or negative days never expire. Created at 1000 for 1 day, a link is expired from 87400
    // on. The product is taken in 64 bits, as an int would overflow above 24855 days.
    return link.validDays > 0 && m_now() >= link.created + std::int64_t{link.validDays} * 86400;
}

// The pointer leads into m_links, so use it only while m_mutex is held.
DemoCloudShare::Link* DemoCloudShare::ByShareId(const std::string& shareId) {
    for (auto& [tiny, link] : m_links)
        if (link.shareId == shareId)
            return &link;
    return nullptr;
}

std::optional<std::string> DemoCloudShare::Answer(const std::string& path, const Query& query,
                                                  const std::string& body, const std::string& base) {
    static const std::string prefix = "/vr/cloudisk/share/";
    if (path != "/vr/cloudisk/config" && path.rfind(prefix, 0) != 0)
        return std::nullopt;
    // With exceptions off, broken text parses to a discarded value. That and any other non-object
    // become an empty object, so the methods below can look fields up and refuse what is absent.
    Json request = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    if (!request.is_object())
        request = Json::object();
    std::string user = Param(query, "curUserId");
    std::lock_guard lock(m_mutex);
    Json answer;
    // The config needs no user. For share paths the login check comes before the endpoint's name,
    // so an unknown one gives 10003 without a user and no answer with one.
    if (path == "/vr/cloudisk/config")
        answer = Ok({{"shareDays", Json::array({1, 7, 30, -1})}});
    else if (user.empty())
        answer = Refuse("10003", "Please log in");
    else if (path == prefix + "gen")
        answer = Generate(user, request, base);
    else if (path == prefix + "details")
        answer = Details(Param(query, "tinyId"));
    else if (path == prefix + "url_items")
        answer = Content(user, query);
    else if (path == prefix + "save")
        answer = Save(user, request, base);
    else
        return std::nullopt;
    return answer.dump();
}

DemoCloudShare::Json DemoCloudShare::Generate(const std::string& userId, const Json& request,
                                              const std::string& base) {
    auto ids = Ids(request);
    auto days = request.find("validDays");
    auto code = request.find("needPasscode");
    if (ids.empty() || days == request.end() || !days->is_number_integer() || code == request.end() ||
        !code->is_number_integer())
        return Refuse("40005", "Bad share request");
    int validDays = days->get<int>();
    // -1 means no end. Positive numbers other than the offered ones pass too, such as 5.
    if (validDays == 0 || validDays < -1)
        return Refuse("40005", "Bad validity");
    std::vector<Json> entries = filesOf ? filesOf(userId, ids) : std::vector<Json>{};
    // One missing file refuses the whole share, and so does an unset filesOf, as ids is not empty
    // here.
    if (entries.size() != ids.size())
        return Refuse("40404", "No such file in your cloud");
    Link link;
    // The counter alone keeps generated ids apart: k9 and k10 differ in length, k1 and k2 in the
    // digit.
    link.tinyId = fmt::format("k{}{}", m_next++, RandomCode(5));
    link.shareId = "S" + link.tinyId;
    link.ownerId = userId;
    link.passcode = code->get<int>() == 1 ? RandomCode(4) : std::string();
    link.entries = std::move(entries);
    link.created = m_now();
    link.validDays = validDays;
    std::string url = base + "/s/" + link.tinyId + "?b=1";
    std::string passcode = link.passcode;
    fmt::print("share {} by {}: {} file(s), passcode \"{}\", {} day(s)\n", link.tinyId, userId,
               link.entries.size(), passcode, validDays);
    m_links[link.tinyId] = std::move(link);
    return Ok({{"passcode", passcode}, {"url", url}});
}

DemoCloudShare::Json DemoCloudShare::Details(const std::string& tinyId) {
    auto it = m_links.find(tinyId);
    if (it == m_links.end())
        return Refuse("40404", "No such share link");
    const Link& link = it->second;
    return Ok({{"shareId", link.shareId},
               {"needPasscode", link.passcode.empty() ? 0 : 1},
               {"isExpired", Expired(link) ? 1 : 0}});
}

DemoCloudShare::Json DemoCloudShare::Content(const std::string& viewerId, const Query& query) {
    Link* link = ByShareId(Param(query, "shareId"));
    if (!link)
        return Refuse("40404", "No such share link");
    if (Expired(*link))
        return Refuse("40410", "This share link has expired");
    if (!link->passcode.empty() &&
        (!HasParam(query, "passcode") || Param(query, "passcode") != link->passcode))
        return Refuse("40301", "Wrong passcode");
    Json owner = ownerAs ? ownerAs(link->ownerId, viewerId)
                         : Json{{"userId", link->ownerId},
                                {"avatar", ""},
                                {"nickname", "User " + link->ownerId},
                                {"isFollowing", 0}};
    // Made an array up front, so a link without entries gives [] and not null.
    Json list = Json::array();
    for (const auto& entry : link->entries)
        list.push_back(entry);
    return Ok({{"owner", std::move(owner)},
               {"origin", 0},
               {"total", static_cast<int>(link->entries.size())},
               {"resourceList", std::move(list)}});
}

DemoCloudShare::Json DemoCloudShare::Save(const std::string& userId, const Json& request,
                                          const std::string& base) {
    auto shareId = request.find("shareId");
    Link* link =
        shareId != request.end() && shareId->is_string() ? ByShareId(shareId->get<std::string>()) : nullptr;
    if (!link)
        return Refuse("40404", "No such share link");
    if (Expired(*link))
        return Refuse("40410", "This share link has expired");
    std::vector<Json> chosen;
    // The order is that of the request. An id the link does not hold is dropped without an error,
    // and one asked twice is chosen twice.
    for (const auto& id : Ids(request))
        for (const auto& entry : link->entries)
            if (entry.contains("resourceDetails") && entry["resourceDetails"].value("resourceId", "") == id)
                chosen.push_back(entry);
    if (addFiles && !chosen.empty())
        addFiles(userId, chosen, base);
    fmt::print("share {} saved by {}: {} file(s)\n", link->tinyId, userId, chosen.size());
    return Ok();
}

} // namespace vidro::server
