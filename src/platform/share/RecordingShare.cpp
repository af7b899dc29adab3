#include "platform/Share.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool RecordingShare::OpenUrl(const std::string& url) {
    // A scheme is letters, digits, '+', '-' or '.', before ':'; anything else is not an address.
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    bool scheme = std::all_of(url.begin(), url.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    if (!scheme)
        return false;
    m_opened.push_back(url);
    return true;
}

bool RecordingShare::LaunchApp(const std::string& packageName) {
    if (std::find(installedApps.begin(), installedApps.end(), packageName) == installedApps.end())
        return false;
    m_launched.push_back(packageName);
    return true;
}

} // namespace platform
