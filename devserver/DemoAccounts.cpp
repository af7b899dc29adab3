/*
 * Answers the account endpoints from one JSON document held in memory, which logins, profile
 * changes and deletions alter for the rest of the run without writing the file back. Answer is the
 * single public entry: it takes the lock, parses the body, picks a branch by path and swaps the
 * base address into the finished text. The helpers below it take no lock themselves, so they must
 * run inside Answer. FindAccount and FindUser hand out pointers into the document, which adding or
 * erasing an account can invalidate.
 */
#include "DemoAccounts.h"
#include "DemoEnvelope.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vidro::server {

namespace {

using Json = nlohmann::ordered_json;

// A missing key and an empty value look the same to callers. When a key is repeated in the
// multimap, just one of its values is used.
std::string Param(const DemoAccounts::Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// Lets ids and codes be written as strings or as integers: 901 and "901" both give "901". A
// missing key, null, a boolean or a fraction gives an empty string.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return std::to_string(it->get<long long>());
    return {};
}

// The lower bound matters, since all_of is true for an empty string.
bool Digits(const std::string& s, size_t min, size_t max) {
    return s.size() >= min && s.size() <= max &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Moving on by to.size() skips the text just inserted, so a replacement that itself contains the
// searched text can't loop forever. The searched text must not be empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
}

} // namespace

DemoAccounts::DemoAccounts(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("missing " + file.string());
    // Malformed JSON throws here. A document that isn't an object fails the loop below, because
    // contains is false for it. Later code relies on these keys being present and doesn't test for
    // them again.
    m_data = Json::parse(in);
    for (const char* key : {"code", "accounts", "phoneAreas", "defaultHeads", "unregisterNotice", "blocked"})
        if (!m_data.contains(key))
            throw std::runtime_error(file.string() + " lacks \"" + key + "\"");
}

// The same name can exist once as a phone login and once as an e-mail login, so the type is part
// of the match. An entry without accountType counts as type 1.
Json* DemoAccounts::FindAccount(const std::string& account, int type) {
    for (auto& a : m_data["accounts"])
        if (Text(a, "account") == account && a.value("accountType", 1) == type)
            return &a;
    return nullptr;
}

Json* DemoAccounts::FindUser(const std::string& userId) {
    for (auto& a : m_data["accounts"])
        if (Text(a["user"], "userId") == userId)
            return &a;
    return nullptr;
}

// Compares as text, so a code sent as a JSON number fits too. The stored code has to be a string,
// or get throws.
bool DemoAccounts::CodeFits(const Json& body) const {
    return Text(body, "verificationCode") == m_data["code"].get<std::string>();
}

// Tokens are built from the user id, so the same user gets the same pair at every login: user 901
// gets "demo-access-token-901".
Json DemoAccounts::LoginAnswer(const Json& account, bool registered) const {
    std::string id = Text(account["user"], "userId");
    return Ok(Json{{"accessToken", "demo-access-token-" + id},
                   {"refreshToken", "demo-refresh-token-" + id},
                   {"user", account["user"]},
                   {"isRegister", registered ? 1 : 0},
                   {"accountType", account.value("accountType", 1)}});
}

Json DemoAccounts::Login(const Json& body) {
    // A missing type becomes 0, which is refused below. Type 5 is handled first because it carries
    // a token instead of a verification code.
    int type = body.value("type", 0);
    if (type == 5) {
        // the carrier vouched for the number: the demo's one-key account
        Json* account =
            Text(body, "token").empty() ? nullptr : FindAccount(m_data.value("oneKeyAccount", ""), 1);
        return account ? LoginAnswer(*account, false) : Refuse("20003", "一键登录失败");
    }
    if (type != 1 && type != 4)
        return Refuse("20004", "不支持的登录方式");
    if (!CodeFits(body))
        return Refuse("20002", "验证码错误");
    std::string name = Text(body, "account");
    if (Json* account = FindAccount(name, type))
        return LoginAnswer(*account, false);
    // a new account, as the server makes one: no nickname or avatar yet
    std::string id = std::to_string(++m_nextUserId);
    Json user{{"userId", id},
              {"userCode", "88" + id},
              {"nickName", ""},
              {"headPhoto", ""},
              {"gender", 1},
              {"bindPhone", type == 1 ? name : ""},
              {"email", type == 4 ? name : ""},
              {"areaCode", type == 1 ? Text(body, "areaCode") : ""}};
    m_data["accounts"].push_back(Json{{"account", name}, {"accountType", type}, {"user", user}});
    return LoginAnswer(m_data["accounts"].back(), true);
}

Json DemoAccounts::CancelUser(const Json& body, const std::string& userId) {
    if (!CodeFits(body))
        return Refuse("20002", "验证码错误");
    auto& accounts = m_data["accounts"];
    for (auto it = accounts.begin(); it != accounts.end(); ++it)
        if (Text((*it)["user"], "userId") == userId) {
            // Erasing invalidates the iterator, so the function returns at once instead of
            // continuing the loop.
            accounts.erase(it);
            return Ok();
        }
    return Refuse("20005", "账号不存在");
}

std::optional<std::string> DemoAccounts::Answer(const std::string& path, const Query& query,
                                                const std::string& body, const std::string& base) {
    std::lock_guard lock(m_mutex);
    // With exceptions off, bad JSON comes back as a discarded value. That, and valid JSON that
    // isn't an object, is treated as an empty object, because value() in Login throws on other
    // types.
    Json request = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        request = Json::object();
    std::string userId = Param(query, "curUserId");
    Json answer;
    if (path == "/vr/user/sendPhoneSmsCode") {
        answer = Digits(Param(query, "phone"), 7, 13) ? Ok() : Refuse("20001", "手机号格式不正确");
    } else if (path == "/vr/user/sendEmailCode") {
        answer =
            Param(query, "address").find('@') != std::string::npos ? Ok() : Refuse("20001", "邮箱格式不正确");
    } else if (path == "/vr/user/checkSmsCode" || path == "/vr/user/bindPhone") {
        answer = CodeFits(request) ? Ok() : Refuse("20002", "验证码错误");
    } else if (path == "/vr/user/login") {
        answer = Login(request);
    } else if (path == "/vr/user/logout") {
        answer = Ok();
    } else if (path == "/vr/user/cancelUser") {
        answer = CancelUser(request, userId);
    } else if (path == "/vr/user/getPersonalUserinfoHost" || path == "/vr/user/get_personal_userinfo") {
        // Both spellings of the parameter are accepted, and "userId" wins when it isn't empty.
        std::string asked = Param(query, "userId").empty() ? Param(query, "userid") : Param(query, "userId");
        Json* account = FindUser(asked);
        if (!account)
            return std::nullopt; // the demo's other users come from the answer files
        answer = Ok(Json{{"user", (*account)["user"]}, {"socialConnections", {{"status", "0"}}}});
    } else if (path == "/vr/user/updatePersonalUserInfo") {
        Json* account = FindUser(userId);
        if (!account)
            return Refuse("20005", "账号不存在").dump();
        Json& user = (*account)["user"];
        // Just these fields are copied, and one left out of the request keeps its old value. The
        // ids and the bound phone can't be changed this way.
        for (const char* key : {"nickName", "gender", "intro", "birthday"})
            if (request.contains(key))
                user[key] = request[key];
        if (request.contains("photoId"))
            for (const auto& head : m_data["defaultHeads"])
                if (Text(head, "photoId") == Text(request, "photoId"))
                    user["headPhoto"] = head["headPhoto"];
        // the profile's own store resolves photo ids it knows (DemoProfile)
        if (request.contains("headPhoto"))
            user["headPhoto"] = request["headPhoto"];
        answer = Ok();
    } else if (path == "/vr/user/getPhoneCodeList") {
        answer = Ok(m_data["phoneAreas"]);
    } else if (path == "/vr/user/getDefaultHeadPhotoList") {
        answer = Ok(Json{{"list", m_data["defaultHeads"]}});
    } else if (path == "/vr/user/getBlockList") {
        answer = Ok(Json{{"list", m_data["blocked"]}, {"total", m_data["blocked"].size()}});
    } else if (path == "/vr/business/contracts/getAgreement") {
        // in the language the app asks in; Chinese when it names none the server knows
        const Json& notices = m_data["unregisterNotice"];
        // The const reference makes the lookup read-only, so an unknown language can't add an
        // empty entry to the document. The file has to hold "zh_CN" for the fallback.
        std::string lang = Param(query, "lang");
        answer =
            Ok(Json{{"type", 1}, {"content", notices.contains(lang) ? notices[lang] : notices["zh_CN"]}});
    } else {
        return std::nullopt;
    }
    std::string text = answer.dump();
    // Replacing in the dumped text reaches the placeholder at any depth, while the stored data
    // keeps it for the next request. The base goes in unescaped, so it must not contain quotes or
    // backslashes.
    ReplaceAll(text, "{{BASE}}", base);
    return text;
}

} // namespace vidro::server
