// Business answers: server configuration and version notice, agreements, activities and messages.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/Owned.h"
#include "net/records/UserRecords.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vr {

// An answer that lacks a key, or sends null for it, leaves that member at its default: an absent
// isUpgrade reads as 0.
struct VersionInfo {
    std::string uType;
    std::int32_t isUpgrade{0};
    std::string apkUrl;
    // Reading replaces the whole list, and items that cannot be read as text are dropped, so it
    // can be shorter than what the server sent.
    std::vector<std::string> adaptiveDevice;
    std::string upgradeTitle;

    static constexpr auto Fields() {
        using V = VersionInfo;
        // The strings are the JSON keys, matched with case, and their order is the order of
        // writing. A member left out of this table is neither read nor written.
        return std::tuple{Field("uType", &V::uType), Field("isUpgrade", &V::isUpgrade),
                          Field("apkUrl", &V::apkUrl), Field("adaptiveDevice", &V::adaptiveDevice),
                          Field("upgradeTitle", &V::upgradeTitle)};
    }
    friend bool operator==(const VersionInfo&, const VersionInfo&) = default;
};

struct QHServerConfigResult {
    // Starts at 1, so an answer without this key counts as 1 and not as 0.
    std::int32_t isReleaseNewVersion{1};
    // Empty until an answer carries an object for it, so test it before use. An empty one is
    // written as null, which reading treats as missing.
    Owned<VersionInfo> versionInfo;
    std::vector<std::string> grayscale; // names of features held back

    // Compares whole names with case: if only "chat" is listed, "chat" gives true while "Chat" and
    // "chatroom" give false. An empty list gives false for every name.
    bool IsGrayscale(std::string_view feature) const {
        return std::find(grayscale.begin(), grayscale.end(), feature) != grayscale.end();
    }

    static constexpr auto Fields() {
        using Q = QHServerConfigResult;
        return std::tuple{Field("isReleaseNewVersion", &Q::isReleaseNewVersion),
                          Field("versionInfo", &Q::versionInfo), Field("grayscale", &Q::grayscale)};
    }
    friend bool operator==(const QHServerConfigResult&, const QHServerConfigResult&) = default;
};

// The update notice's text: the new version's name and its release notes.
struct VersionPopUpModel {
    std::int32_t isReleaseNewVersion{1};
    std::string content;
    // Stays "0.0.0" when the key is missing or null, but an empty text from the server does
    // replace it.
    std::string updatedVersion{"0.0.0"};

    static constexpr auto Fields() {
        using V = VersionPopUpModel;
        return std::tuple{Field("isReleaseNewVersion", &V::isReleaseNewVersion),
                          Field("content", &V::content), Field("updatedVersion", &V::updatedVersion)};
    }
    friend bool operator==(const VersionPopUpModel&, const VersionPopUpModel&) = default;
};

struct QHAgreementResult {
    std::int32_t type{0};
    std::string content;

    static constexpr auto Fields() {
        return std::tuple{Field("type", &QHAgreementResult::type),
                          Field("content", &QHAgreementResult::content)};
    }
    friend bool operator==(const QHAgreementResult&, const QHAgreementResult&) = default;
};

struct ActivityInfo {
    std::string icon;
    std::string url;
    std::int32_t weight{0};

    static constexpr auto Fields() {
        return std::tuple{Field("icon", &ActivityInfo::icon), Field("url", &ActivityInfo::url),
                          Field("weight", &ActivityInfo::weight)};
    }
    friend bool operator==(const ActivityInfo&, const ActivityInfo&) = default;
};

// The list is expected inside an object, under activityList; a bare JSON array is refused with a
// note and the record stays as it was.
struct ActivityInfoList {
    std::vector<ActivityInfo> activityList;

    static constexpr auto Fields() {
        return std::tuple{Field("activityList", &ActivityInfoList::activityList)};
    }
    // The order counts: the same activities in another order compare as different.
    friend bool operator==(const ActivityInfoList&, const ActivityInfoList&) = default;
};

struct SystemMessage {
    std::int64_t messageId{0};
    std::string title;
    std::string content;
    // Needs 64 bits: a 32-bit field would clamp at 2,147,483,647 milliseconds, which is less than
    // 25 days.
    std::int64_t timeMs{0};
    std::string schema;
    Owned<User> user;

    // Suggest inherits this table as it is, since pointers to base members also work on a derived
    // object. A field added to Suggest itself would need a table of its own there.
    static constexpr auto Fields() {
        using S = SystemMessage;
        return std::tuple{Field("messageId", &S::messageId), Field("title", &S::title),
                          Field("content", &S::content),     Field("timeMs", &S::timeMs),
                          Field("schema", &S::schema),       Field("user", &S::user)};
    }
    friend bool operator==(const SystemMessage&, const SystemMessage&) = default;
};

// Listed with the same fields as a system message.
struct Suggest : SystemMessage {};

} // namespace vr
