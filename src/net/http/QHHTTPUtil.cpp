/*
 * Turns a plain URL into a signed one. CreateRequestUri passes the URL through a chain of steps,
 * each working on the text the step before returned and adding its entries through UpdateQuery;
 * the first nullopt ends the chain. The signature is computed over the path, the query and the
 * salt, so it has to come last: an entry added after it would not be covered. Salt and digit
 * positions come from NetConfig, user id and language from their managers.
 */
#include "net/http/QHHTTPUtil.h"

#include "engine/core/Time.h"
#include "engine/ui/TextGenerator.h"
#include "net/http/NetConfig.h"
#include "net/http/RequestUri.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Crypto.h"
#include "shell/localization/LauguageMgr.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vr {

namespace {

std::string AsciiLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Character references as a server's HTML decoder reads them: named ones and &#N; / &#xN;, each with its ';'.
std::string HtmlDecode(const std::string& text) {
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    std::string out;
    // A single pass that never rescans its own output: "&amp;lt;" gives "&lt;", not "<".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            size_t semi = text.find(';', i + 1);
            // At most nine characters may stand between "&" and ";", so a number has no more than
            // eight digits and stoul cannot overflow.
            if (semi != std::string::npos && semi - i <= 10) {
                std::string ref = text.substr(i + 1, semi - i - 1);
                bool done = false;
                if (ref.size() > 1 && ref[0] == '#') {
                    bool hex = ref[1] == 'x' || ref[1] == 'X';
                    std::string digits = ref.substr(hex ? 2 : 1);
                    bool ok =
                        !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
                            return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
                        });
                    if (ok) {
                        unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
                        if (cp <= 0x10FFFF) {
                            out += engine::EncodeUtf8(std::u32string(1, static_cast<char32_t>(cp)));
                            done = true;
                        }
                    }
                } else {
                    for (const auto& [name, value] : named)
                        if (ref == name) {
                            out += value;
                            done = true;
                        }
                }
                if (done) {
                    // Moves to the ";", which the loop then steps past. An unknown or malformed
                    // reference does not get here, and its "&" is copied as plain text.
                    i = semi;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<std::string> AddOne(const std::string& url, const std::string& key, const std::string& value) {
    Json entry = Json::object();
    entry[key] = value;
    return QHHTTPUtil::UpdateQuery(url, entry);
}

} // namespace

std::string QHHTTPUtil::ServerSalt() {
    return NetConfig::Current().salt;
}

std::string QHHTTPUtil::ValueText(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "True" : "False";
    if (value.is_null())
        return {};
    // Numbers, arrays and objects go in as JSON text, so 5 becomes "5". Strings are handled above
    // because dump would put quotes around them.
    return value.dump();
}

std::optional<std::string> QHHTTPUtil::UpdateQuery(const std::string& url, const Json& parameters) {
    auto uri = RequestUri::Parse(url);
    if (!uri)
        return std::nullopt;
    // Adding b=2 to "a=1" goes "?a=1", "?a=1&", "?a=1&b=2". A lone "?" has size 1, so its first
    // entry gets no "&". Entries are only appended: a key already in the URL then appears twice.
    std::string q = uri->hasQuery() ? "?" + uri->EncodedQuery() : std::string();
    if (parameters.is_object()) {
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            if (q.empty())
                q += '?';
            if (q.size() > 1)
                q += '&';
            q += EscapeQueryComponent(it.key()) + "=" + EscapeQueryComponent(ValueText(it.value()));
        }
    }
    uri->SetQuery(q);
    return uri->AbsoluteUri();
}

std::int64_t QHHTTPUtil::TimeStamp() {
    return engine::Time::UtcSeconds();
}

// The value sent as "ts" lies 3600 seconds ahead of the current time.
std::int64_t QHHTTPUtil::VaildTimeStamp() {
    return TimeStamp() + VRRequestVaildSeconds;
}

std::optional<std::string> QHHTTPUtil::AddTimestampInQuery(const std::string& url) {
    return AddOne(url, VR_Timestamp, std::to_string(VaildTimeStamp()));
}

std::optional<std::string> QHHTTPUtil::AddCurserIdInQuery(const std::string& url) {
    // With nobody logged in the URL passes unchanged, so the entry is absent rather than empty.
    if (!ZAVUserSessionManager::IsLogin())
        return url;
    return AddOne(url, VR_CurrentUserId, ZAVUserSessionManager::CurUser().userId);
}

std::optional<std::string> QHHTTPUtil::AddLanguageInQuery(const std::string& url) {
    return AddOne(url, VR_CurrentLanguage, LauguageMgr::GetInstance().GetCurrentType());
}

std::optional<std::string> QHHTTPUtil::AddSignInQuery(const std::string& url) {
    return AddOne(url, VR_Sign, CreateMorventURLMd5Sign(url));
}

std::optional<std::string> QHHTTPUtil::CreateRequestUri(const std::string& url, Json* parameters,
                                                        bool insertParamInQuery) {
    // Removed before the query is built, since AddCurserIdInQuery adds the session's own id under
    // the same name.
    if (parameters && parameters->is_object())
        parameters->erase(CurUserId);
    std::optional<std::string> next = url;
    // Without this step the parameters stay out of the URL and therefore out of the signature.
    if (insertParamInQuery)
        next = UpdateQuery(*next, parameters ? *parameters : Json::object());
    if (next)
        next = AddTimestampInQuery(*next);
    if (next)
        next = AddCurserIdInQuery(*next);
    if (next)
        next = AddLanguageInQuery(*next);
    if (next)
        next = AddSignInQuery(*next);
    return next;
}

std::string QHHTTPUtil::CreateMorventURLMd5Sign(const std::string& url) {
    if (url.empty())
        return {};
    auto uri = RequestUri::Parse(url);
    if (!uri)
        return {};
    // Names meet without regard to case; the first spelling wins and the values gather in order.
    struct Entry {
        std::string name;
        std::string folded;
        std::string values;
    };
    std::vector<Entry> entries;
    // HTML references are decoded before the split, so "&amp;" separates two entries; percent
    // escapes are decoded after it, so a "%26" inside a value does not.
    std::string query = HtmlDecode(uri->EncodedQuery());
    size_t start = 0;
    while (start <= query.size()) {
        size_t amp = query.find('&', start);
        std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // Size + 1 ends the loop after the last part. Empty parts and parts without "=" are left
        // out of the signature.
        start = amp == std::string::npos ? query.size() + 1 : amp + 1;
        size_t eq = part.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = PercentDecode(part.substr(0, eq), true);
        std::string value = PercentDecode(part.substr(eq + 1), true);
        std::string folded = AsciiLower(name);
        // "A=1&b=2&a=3" gathers into A with "1,3" and b with "2", which is signed as "?A=1,3&b=2".
        auto it =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.folded == folded; });
        if (it == entries.end())
            entries.push_back({name, folded, value});
        else
            it->values += "," + value;
    }
    // Compares bytes of the kept spelling, so capitals come before small letters. The names are
    // distinct by now, so there are no ties.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    std::string s = "?";
    for (const auto& e : entries) {
        if (s.size() > 1)
            s += '&';
        s += e.name + "=" + e.values;
    }
    // Here "+" is left alone: a "%2B" in a value has already become "+", and reading it as a space
    // now would change the signed text.
    std::string digest = CalculateMD5Hash(PercentDecode(uri->EncodedPath() + s, false) + ServerSalt());
    const auto& d = NetConfig::Current().signDigits;
    // Takes 16 of the 32 hex digits: two single ones and a run of 14. The first two positions must
    // be below 32, and the run is complete only if the third is at most 18.
    return std::string(1, digest[d[0]]) + digest[d[1]] + digest.substr(d[2], 14);
}

std::string QHHTTPUtil::CalculateMD5Hash(const std::string& text) {
    return platform::crypto::Md5Hex(text);
}

} // namespace vr
