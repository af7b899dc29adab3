/*
 * Decides which links may be opened, and imitates opening them by keeping lists of opened
 * addresses and launched packages. OpenUrl records only what IsOpenableUrl passes, and LaunchApp
 * only packages listed in installedApps.
 */
#include "platform/Share.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace platform {

bool Share::IsOpenableUrl(const std::string& url) {
    // Links reach us from server texts too; only pages a browser or a market app shows may leave the app.
    static constexpr std::array<std::string_view, 8> kSchemes{
        "http", "https", "market", "vivomarket", "appmarket", "mimarket", "oppomarket", "samsungapps"};
    auto colon = url.find("://");
    if (colon == std::string::npos || colon + 3 == url.size())
        return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The unsigned type matters: as signed chars, UTF-8 bytes would be negative and count as below
    // a space.
    bool printable =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return printable && std::find(kSchemes.begin(), kSchemes.end(), scheme) != kSchemes.end();
}

bool RecordingShare::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url))
        return false;
    // Recorded before the outcome is known, so a market link stays in the list even when
    // marketInstalled is false and the call returns false.
    m_opened.push_back(url);
    std::string scheme = url.substr(0, url.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https" || marketInstalled;
}

bool RecordingShare::LaunchApp(const std::string& packageName) {
    if (std::find(installedApps.begin(), installedApps.end(), packageName) == installedApps.end())
        return false;
    m_launched.push_back(packageName);
    return true;
}

} // namespace platform
