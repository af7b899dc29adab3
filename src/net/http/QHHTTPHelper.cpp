/*
 * Builds the header list for a request afresh on each call: fixed device and app values first,
 * then the access token if a login result exists, then the common headers. Device id and channel
 * are worked out once and reused, while time stamp and token are read anew, so a resend needs a
 * new list.
 */
#include "net/http/QHHTTPHelper.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "net/http/QHHTTPUtil.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Crypto.h"
#include "shell/state/AppConfig.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace vr {

namespace {

// Header names match whatever their case; the unsigned char parameters keep std::tolower defined
// for bytes above 127.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t first = 0;
    while (first < s.size() && std::isspace(static_cast<unsigned char>(s[first])))
        ++first;
    return s.substr(first);
}

} // namespace

QHHTTPHelper& QHHTTPHelper::sharedHelper() {
    return engine::Engine::Current().Service<QHHTTPHelper>();
}

std::string QHHTTPHelper::DeviceIdentifier() {
    // The static initialiser runs once, so even the random fallback id stays the same until the
    // process ends.
    static const std::string id = [] {
        std::string machine;
        for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            std::ifstream in(file);
            if (std::getline(in, machine) && !Trimmed(machine).empty())
                break;
            // Without this, a line of blanks from the last file would count as an id and keep the
            // UUID fallback from running.
            machine.clear();
        }
        // Hashed with the app's name, so no two apps (and no log) see the machine's own id.
        if (machine.empty())
            machine = platform::crypto::UuidV4();
        return platform::crypto::Md5Hex(Trimmed(machine) + ":" + engine::Application::identifier());
    }();
    return id;
}

std::string QHHTTPHelper::DistributionChannel() {
    if (!m_channelRead) {
        // Set before loading, so a missing resource yields an empty channel and is not looked up
        // again.
        m_channelRead = true;
        m_channel = Trimmed(engine::Resources::LoadText("app_store").value_or(std::string()));
    }
    return m_channel;
}

HeaderParams QHHTTPHelper::GetDefaultRequestHeaderParams() {
    HeaderParams headers{
        {VR_M_UUID, DeviceIdentifier()},
        {VR_M_TS, std::to_string(QHHTTPUtil::TimeStamp())},
        {VR_M_VR, engine::Application::version()},
        {VR_M_PT, "Android"},
        {VR_M_CH, "zq"},
        {VR_M_ST, DistributionChannel()},
        {VR_M_DV, AppConfig::DeviceKid},
        {"VR_M_OS", AppConfig::OS},
    };
    if (auto login = ZAVUserSessionManager::GetLoginResult())
        headers.emplace_back(VR_M_TK, login->accessToken);
    for (const auto& common : commomHeaderParams) {
        // Built-in headers win: a common "vr_m_ts" is dropped because VR_M_TS is already there.
        // Common headers added earlier in this loop count too, so of two differing only in case
        // the first stays.
        bool present = std::any_of(headers.begin(), headers.end(),
                                   [&](const auto& header) { return SameName(header.first, common.first); });
        if (!present)
            headers.push_back(common);
    }
    return headers;
}

void QHHTTPHelper::addCommonParam(const std::string& key, const std::string& value) {
    // Replacing in place keeps the header's position; this match is case-sensitive, unlike the one
    // used when building the list.
    for (auto& entry : commomHeaderParams)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    commomHeaderParams.emplace_back(key, value);
}

void QHHTTPHelper::removeCommonParam(const std::string& key) {
    std::erase_if(commomHeaderParams, [&](const auto& entry) { return entry.first == key; });
}

void QHHTTPHelper::removeAllCommonParam() {
    commomHeaderParams.clear();
}

HeaderParams QHHTTPHelper::GetDeviceParamsMap() {
    return {{VR_M_UUID, DeviceIdentifier()}};
}

} // namespace vr
