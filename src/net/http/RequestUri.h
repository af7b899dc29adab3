// An absolute http(s) URI taken apart and put together again, with the percent-encoding the request layer
// needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vr {

class RequestUri final {
public:
    // A text without a scheme is taken as an http URI; nullopt when no URI can be formed from it.
    static std::optional<RequestUri> Parse(std::string_view text);

    // Scheme and host in lower case, the default port left out, path and query percent-encoded where a
    // URI cannot carry a character as it is; escapes already present stay as they are.
    std::string AbsoluteUri() const;

    const std::string& path() const { return m_path; }
    // Encoded form, starting with "/".
    std::string EncodedPath() const;
    void SetPath(std::string_view path);
    bool hasQuery() const { return m_query.has_value(); }
    // Without the leading "?"; empty when there is none.
    std::string EncodedQuery() const;
    // One leading "?" is dropped.
    void SetQuery(std::string_view query);
    void ClearQueryAndFragment();

private:
    std::string m_scheme;
    std::string m_userInfo;
    std::string m_host;
    std::string m_port;
    std::string m_path{"/"};
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

// Percent-encodes spaces, controls, non-ASCII bytes and the characters no URI carries unescaped; keeps
// valid escapes and encodes a "%" that starts none.
std::string EscapeUnsafe(std::string_view text);
// A key or value put into a query: also "&", "=", "#", "+" and "%", so the text arrives as it was.
std::string EscapeQueryComponent(std::string_view text);
// Decodes valid %XX escapes whose bytes make UTF-8; escapes of bytes that make no UTF-8 stay as written, as a
// server's UTF-8 decoding keeps them. With plusAsSpace "+" becomes " ".
std::string PercentDecode(std::string_view text, bool plusAsSpace);

} // namespace vr
