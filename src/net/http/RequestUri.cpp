/*
 * Splits a URI text into its parts, lets path and query be replaced, and joins them again. Parse
 * keeps path, query and fragment as written; escaping happens on the way out, in EncodedPath,
 * EncodedQuery and AbsoluteUri, through EscapeUnsafe. That function leaves valid escapes alone, so
 * text that went through EscapeQueryComponent or an earlier output is not encoded twice.
 * PercentDecode is the way back and shares the escape test with it.
 */
#include "net/http/RequestUri.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>

namespace vr {

namespace {

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Expects a character IsHex has accepted; others give meaningless numbers. "F" is lowered to "f"
// and yields 5 + 10 = 15.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

bool StartsEscape(std::string_view text, size_t i) {
    // Both digits must lie inside the text: in "%4" the index i + 2 equals the size, so the "%"
    // starts no escape.
    return i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
}

// The length of the UTF-8 sequence its first byte announces; 0 for a byte that starts none.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation bytes 0x80 to 0xBF and bytes from 0xF8 up end here. The lead byte alone does
    // not prove a sequence valid, so PercentDecode checks the whole of it as well.
    return 0;
}

void AppendEscape(std::string& out, unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    out += '%';
    // High half first, then low half: a space, 0x20, becomes "%20".
    out += digits[c >> 4];
    out += digits[c & 15];
}

// "%" is not listed, because whether it needs escaping depends on what follows it; both callers
// decide that themselves.
bool IsUnsafe(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '[':
    case ']':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool ValidHost(std::string_view host) {
    if (host.empty())
        return false;
    // A bracketed literal such as "[::1]" is checked only for its closing bracket.
    if (host.front() == '[')
        return host.back() == ']';
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
    });
}

} // namespace

std::string EscapeUnsafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // "100%" becomes "100%25" while "a%20b" stays as it is, so a second pass over the result
        // changes nothing.
        if (c == '%' ? !StartsEscape(text, i) : IsUnsafe(c))
            AppendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string EscapeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Each "%" is encoded, even one that starts a valid escape: "%20" becomes "%2520". Apply
        // this once, to raw text, and not to a query that is already encoded.
        if (IsUnsafe(c) || c == '&' || c == '=' || c == '#' || c == '+' || c == '%')
            AppendEscape(out, c);
        else
            out += ch;
    }
    return out;
}

std::string PercentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '%' && StartsEscape(text, i)) {
            // A run of escapes decodes where its bytes make UTF-8, as a whole character at a time.
            std::string bytes;
            size_t j = i;
            for (; j < text.size() && text[j] == '%' && StartsEscape(text, j); j += 3)
                bytes += static_cast<char>(HexValue(text[j + 1]) * 16 + HexValue(text[j + 2]));
            // Byte k of the run came from the three characters at i + 3 * k, which is how a byte
            // that does not decode gets its original escape back. "%E4%BD%A0" decodes to one
            // character; in "%E4%41" the first byte lacks its followers, so the result is "%E4A".
            for (size_t k = 0; k < bytes.size();) {
                size_t length = Utf8Length(static_cast<unsigned char>(bytes[k]));
                if (length && k + length <= bytes.size() &&
                    utf8::is_valid(bytes.begin() + static_cast<std::ptrdiff_t>(k),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(k + length))) {
                    out.append(bytes, k, length);
                    k += length;
                } else {
                    out.append(text.substr(i + 3 * k, 3));
                    // Only one byte is given up, so a valid character right behind a bad byte
                    // still decodes.
                    ++k;
                }
            }
            // The whole run is used up, so decoded bytes are not looked at again: "%2541" gives
            // "%41", not "A".
            i = j;
        } else {
            out += c == '+' && plusAsSpace ? ' ' : c;
            ++i;
        }
    }
    return out;
}

std::optional<RequestUri> RequestUri::Parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    RequestUri uri;
    std::string_view rest = text;
    if (auto sep = rest.find("://"); sep != std::string_view::npos) {
        std::string_view scheme = rest.substr(0, sep);
        bool ok = !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme.front())) &&
                  std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                      return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                  });
        if (!ok)
            return std::nullopt;
        uri.m_scheme = Lower(scheme);
        rest.remove_prefix(sep + 3);
    } else {
        uri.m_scheme = "http";
    }
    // The authority ends at the first of these, so a query may follow the host directly, without a
    // path.
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    // The last "@" counts, so an earlier one stays part of the user info.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        uri.m_userInfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
    }
    size_t colon = authority.rfind(':');
    // A colon with a "]" behind it belongs to a bracketed address: "[::1]" has no port,
    // "[::1]:8080" has port 8080.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        std::string_view port = authority.substr(colon + 1);
        // Limiting the port to five digits keeps stoi in range, as 99999 is the largest number it
        // can meet. An empty port, as in "host:/", is accepted and counts as none.
        if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            port.size() > 5)
            return std::nullopt;
        if (!port.empty() && std::stoi(std::string(port)) > 65535)
            return std::nullopt;
        uri.m_port = port;
        authority = authority.substr(0, colon);
    }
    if (!ValidHost(authority))
        return std::nullopt;
    uri.m_host = Lower(authority);
    if ((uri.m_scheme == "http" && uri.m_port == "80") || (uri.m_scheme == "https" && uri.m_port == "443"))
        uri.m_port.clear();

    // The fragment is cut off before the query is looked for, since a "?" after "#" belongs to the
    // fragment.
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        uri.m_fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        uri.m_query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    uri.SetPath(rest);
    return uri;
}

void RequestUri::SetPath(std::string_view path) {
    // Keeps the path starting with "/": an empty path becomes "/", and "a/b" becomes "/a/b".
    m_path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
}

std::string RequestUri::EncodedPath() const {
    return EscapeUnsafe(m_path);
}

std::string RequestUri::EncodedQuery() const {
    return m_query ? EscapeUnsafe(*m_query) : std::string();
}

void RequestUri::SetQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?')
        query.remove_prefix(1);
    // An empty query is stored as none, so a lone "?" disappears from the URI. Parse does keep
    // one, as a query that is present but empty.
    if (query.empty())
        m_query.reset();
    else
        m_query = std::string(query);
}

void RequestUri::ClearQueryAndFragment() {
    m_query.reset();
    m_fragment.reset();
}

std::string RequestUri::AbsoluteUri() const {
    std::string out = m_scheme + "://";
    if (!m_userInfo.empty())
        out += m_userInfo + "@";
    out += m_host;
    if (!m_port.empty())
        out += ":" + m_port;
    out += EncodedPath();
    if (m_query)
        out += "?" + EncodedQuery();
    if (m_fragment)
        out += "#" + EscapeUnsafe(*m_fragment);
    return out;
}

} // namespace vr
