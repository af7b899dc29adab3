/*
 * Recomputes the signature a request target must carry and compares it with the one sent.
 * CheckSignature cuts the trailing "sign" entry off and hands the rest to ExpectedSignature, which
 * decodes the query, merges and sorts its entries, joins them to the path and picks characters
 * from the MD5 of that text plus the salt. The order of the decoding steps decides the digest, so
 * a change in the helpers changes what is accepted. The functions share no state; the salt and
 * positions come in a SigningKey, which ReadSigningKey fills and range-checks.
 */
#include "RequestSignature.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace vidro::server {

namespace {

// Gives the digit's value in either letter case, or -1, which the callers use to recognise
// malformed escapes and references.
int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent escapes decode as UTF-8; an escape whose byte is no part of a well-formed character is kept as it
// was written.
std::string UrlDecode(std::string_view text, bool plusIsSpace) {
    // Remembers where each byte came from, so that an escape which cannot be decoded can be copied
    // back from the source text.
    struct Piece {
        char byte;
        bool escaped;
        size_t at;
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it, as in "%zz" or a final "%4", is taken as a plain
        // character.
        if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            pieces.push_back({static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])), true, i});
            i += 2;
        } else {
            pieces.push_back({plusIsSpace && text[i] == '+' ? ' ' : text[i], false, i});
        }
    }
    std::string out;
    for (size_t i = 0; i < pieces.size();) {
        if (!pieces[i].escaped) {
            out += pieces[i++].byte;
            continue;
        }
        // the longest well-formed character made of escapes only, else this one escape as written
        size_t taken = 0;
        // Tries four bytes down to one, the lengths UTF-8 allows. "%E4%BD%A0" is taken at n = 3;
        // "%41%42" is valid at n = 2 but holds two characters, so it goes one escape at a time.
        for (size_t n = 4; n >= 1 && !taken; --n) {
            if (i + n > pieces.size())
                continue;
            std::string candidate;
            bool allEscaped = true;
            for (size_t k = i; k < i + n; ++k) {
                allEscaped = allEscaped && pieces[k].escaped;
                candidate += pieces[k].byte;
            }
            if (allEscaped && utf8::is_valid(candidate.begin(), candidate.end()) &&
                utf8::distance(candidate.begin(), candidate.end()) == 1) {
                out += candidate;
                taken = n;
            }
        }
        // Copies the three source characters, so "%ff" keeps its lower case, and moves on by one
        // piece.
        if (!taken) {
            out += text.substr(pieces[i].at, 3);
            taken = 1;
        }
        i += taken;
    }
    return out;
}

// Character references, as the server's HTML decoding reads them before it takes the query apart.
std::string HtmlDecode(std::string_view text) {
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t semi = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // At most nine characters may stand between "&" and ";", so an ordinary "&" separator with
        // a distant semicolon is copied as it is.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += text[i++];
            continue;
        }
        std::string_view ref = text.substr(i + 1, semi - i - 1);
        std::string decoded;
        if (ref.size() > 1 && ref[0] == '#') {
            bool hex = ref[1] == 'x' || ref[1] == 'X';
            std::string_view digits = ref.substr(hex ? 2 : 1);
            unsigned long cp = 0;
            bool ok = !digits.empty();
            for (char d : digits) {
                int v = hex ? Hex(d) : (std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : -1);
                // Checked before each multiplication; the test after the loop covers the last
                // digit.
                ok = ok && v >= 0 && cp <= 0x10FFFF;
                cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(std::max(v, 0));
            }
            if (ok && cp <= 0x10FFFF)
                utf8::unchecked::append(static_cast<uint32_t>(cp), std::back_inserter(decoded));
        } else {
            for (const auto& [name, value] : kNamed)
                if (ref == name)
                    decoded = value;
        }
        // For an unknown reference only the "&" is copied and scanning resumes right after it, so
        // "&foo;" comes out unchanged.
        if (decoded.empty()) {
            out += text[i++];
            continue;
        }
        out += decoded;
        i = semi + 1;
    }
    return out;
}

// Lower-case hex, high half of each byte first: 16 digest bytes give 32 characters, the length the
// digit positions are checked against.
std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* kDigits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string ExpectedSignature(std::string_view target, const SigningKey& key) {
    size_t question = target.find('?');
    std::string_view path = target.substr(0, question);
    // References are decoded before the split, so "a=1&amp;b=2" yields the two entries a and b.
    std::string query =
        question == std::string_view::npos ? std::string() : HtmlDecode(target.substr(question + 1));
    // names meet without regard to letter case: the first spelling stays and the values gather in order
    std::vector<std::pair<std::string, std::string>> names;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = std::min(query.find('&', start), query.size());
        std::string_view part = std::string_view(query).substr(start, end - start);
        start = end + 1;
        size_t eq = part.find('=');
        // A part without "=" does not enter the signature; this also skips the empty parts of an
        // empty query or a doubled "&".
        if (eq == std::string_view::npos)
            continue;
        // Decoded only after the split, so an escaped "%26" or "%3D" stays inside its name or
        // value.
        std::string name = UrlDecode(part.substr(0, eq), true);
        std::string value = UrlDecode(part.substr(eq + 1), true);
        // "a=1&A=2&a=3" becomes the single entry "a=1,2,3".
        auto same = std::find_if(names.begin(), names.end(),
                                 [&](const auto& entry) { return Lower(entry.first) == Lower(name); });
        if (same == names.end())
            names.emplace_back(std::move(name), std::move(value));
        else
            same->second += "," + value;
    }
    // Compares unsigned bytes: "B" sorts before "a", and bytes from 0x80 up come after ASCII even
    // where char is signed.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    std::string digested(path);
    // Added even without a query, so "/x" is digested as "/x?".
    digested += '?';
    for (size_t i = 0; i < names.size(); ++i)
        digested += (i ? "&" : "") + names[i].first + "=" + names[i].second;
    // A second decoding for the query, the first for the path: "%2541" in a value became "%41"
    // above and becomes "A" here. Plus signs stay, since those left in the query came from
    // escapes. The salt is appended afterwards and is never decoded.
    std::string digest = Md5Hex(UrlDecode(digested, false) + key.salt);
    // With digits 0, 1, 2 the signature is the digest's first sixteen characters.
    const auto& d = key.digits;
    return digest.substr(static_cast<size_t>(d[0]), 1) + digest.substr(static_cast<size_t>(d[1]), 1) +
           digest.substr(static_cast<size_t>(d[2]), 14);
}

std::optional<std::string> CheckSignature(std::string_view target, const SigningKey& key) {
    // the signature is the last entry; the rest is what was signed
    size_t at = target.rfind("sign=");
    // The character before must be a separator, so "design=" does not count, and no "&" may
    // follow.
    bool entry = at != std::string_view::npos && at > 0 && (target[at - 1] == '&' || target[at - 1] == '?') &&
                 target.find('&', at) == std::string_view::npos;
    if (!entry)
        return "the request carries no signature";
    std::string_view sign = target.substr(at + 5);
    // Drops the separator too: "/a?x=1&sign=…" leaves "/a?x=1", and "/a?sign=…" leaves "/a".
    std::string_view rest = target.substr(0, at - 1);
    if (sign != ExpectedSignature(rest, key))
        return "the request signature does not match";
    return std::nullopt;
}

// The code is sent as a string, not a number. dump() throws on text that is not valid UTF-8, so
// the reason must be.
std::string RefusalBody(const std::string& why) {
    return nlohmann::json{{"code", "40100"}, {"msg", why}, {"body", nullptr}}.dump();
}

bool ReadSigningKey(const std::string& file, SigningKey& key, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    // Parsing with exceptions off turns malformed text into a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file + " is not a JSON object";
        return false;
    }
    auto signing = j.find("signing");
    if (signing == j.end())
        return true;
    if (!signing->is_object()) {
        error = file + ": \"signing\" is not an object";
        return false;
    }
    if (auto salt = signing->find("salt"); salt != signing->end()) {
        if (!salt->is_string()) {
            error = file + ": \"salt\" is not a text";
            return false;
        }
        key.salt = salt->get<std::string>();
    }
    if (auto digits = signing->find("digits"); digits != signing->end()) {
        bool ok = digits->is_array() && digits->size() == 3;
        for (size_t i = 0; ok && i < 3; ++i)
            ok = (*digits)[i].is_number_integer();
        if (ok)
            for (size_t i = 0; i < 3; ++i)
                key.digits[i] = (*digits)[i].get<int>();
        // Positions must rise and the run of fourteen must end within the 32 digest characters, so
        // the last may be at most 18. ExpectedSignature relies on this, as substr throws when it
        // starts past the end.
        ok = ok && key.digits[0] >= 0 && key.digits[0] < key.digits[1] && key.digits[1] < key.digits[2] &&
             key.digits[2] + 14 <= 32;
        if (!ok) {
            error = file + ": \"digits\" is not a valid selection";
            return false;
        }
    }
    return true;
}

} // namespace vidro::server
