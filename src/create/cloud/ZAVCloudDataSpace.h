// The records the cloud-space endpoints answer with, named as their JSON keys.
#pragma once

#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace vr::ZAVCloudDataSpace {

// One file of the user's cloud space.
struct CloudResItem {
    std::string resourceId;
    std::string name;
    std::int32_t resourceType{0};
    std::int32_t duration{0}; // seconds
    std::int64_t size{0};
    std::string poster;
    std::string playUrl;
    std::string imgUrl;
    std::string last_update_time;
    std::int32_t state{0}; // 1: ready to play

    // Pairs each JSON key with the member that holds its value. The key is a string of its own, so
    // renaming a member leaves the JSON alone, while a new member stays out of it until a Field is
    // added here.
    static constexpr auto Fields() {
        using C = CloudResItem;
        return std::tuple{Field("resourceId", &C::resourceId),
                          Field("name", &C::name),
                          Field("resourceType", &C::resourceType),
                          Field("duration", &C::duration),
                          Field("size", &C::size),
                          Field("poster", &C::poster),
                          Field("playUrl", &C::playUrl),
                          Field("imgUrl", &C::imgUrl),
                          Field("last_update_time", &C::last_update_time),
                          Field("state", &C::state)};
    }
};

struct CloudRes {
    std::int32_t fileType{0}; // 1: video, else a photo
    CloudResItem resourceDetails;

    static constexpr auto Fields() {
        return std::tuple{Field("fileType", &CloudRes::fileType),
                          Field("resourceDetails", &CloudRes::resourceDetails)};
    }
};

// total is read from its own key and nothing ties it to list.size(), so a loop over the entries
// has to go by the list.
struct CloudResList {
    std::int32_t total{0};
    std::vector<CloudRes> list;

    static constexpr auto Fields() {
        return std::tuple{Field("total", &CloudResList::total), Field("list", &CloudResList::list)};
    }
};

struct CloudStorage {
    std::int64_t storage{0};
    std::int64_t cap{0};

    static constexpr auto Fields() {
        return std::tuple{Field("storage", &CloudStorage::storage), Field("cap", &CloudStorage::cap)};
    }
};

// Temporary object-storage access for one transfer. The secret and the token are never logged or shown.
struct CloudNetInfo {
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string sessionToken;
    std::string bucket;
    std::string objectKey;
    std::string region;
    std::string endpoint;

    // Spelled out because declaring the copy constructor takes away the implicit default one. No
    // move is generated either: a std::move of this record copies it and leaves the source filled.
    CloudNetInfo() = default;
    CloudNetInfo(const CloudNetInfo&) = default;
    CloudNetInfo& operator=(const CloudNetInfo&) = default;
    // Virtual because CloudTaskData adds strings and a vector of its own: deleting one through a
    // CloudNetInfo pointer has to destroy those too.
    virtual ~CloudNetInfo() = default;

    // Empties the seven strings by assigning a fresh record. An override has to clear the fields
    // its own type adds; CloudUploadInfo has no override, so its taskId, posterObjectKey and
    // platform keep their values.
    virtual void Reset() { CloudNetInfo::CopyCredentials(CloudNetInfo{}); }
    // The cast picks the base assignment, so just the seven fields of this record are overwritten.
    // Called on a CloudTaskData, it leaves state, progress and filePosition as they were.
    void CopyCredentials(const CloudNetInfo& from) { static_cast<CloudNetInfo&>(*this) = from; }

    static constexpr auto Fields() {
        using C = CloudNetInfo;
        return std::tuple{
            Field("accessKeyId", &C::accessKeyId),   Field("accessKeySecret", &C::accessKeySecret),
            Field("sessionToken", &C::sessionToken), Field("bucket", &C::bucket),
            Field("objectKey", &C::objectKey),       Field("region", &C::region),
            Field("endpoint", &C::endpoint)};
    }
};

struct CloudUploadInfo : CloudNetInfo {
    std::string taskId;
    std::string posterObjectKey;
    std::int32_t platform{0};

    // The seven inherited keys come first, then the three own ones, all in one flat object.
    // Pointers to CloudNetInfo members work on a CloudUploadInfo as well, so the base list is
    // reused and a key added there appears here too.
    static constexpr auto Fields() {
        using C = CloudUploadInfo;
        return std::tuple_cat(CloudNetInfo::Fields(),
                              std::tuple{Field("taskId", &C::taskId),
                                         Field("posterObjectKey", &C::posterObjectKey),
                                         Field("platform", &C::platform)});
    }
};

struct CloudConfig {
    std::vector<std::int32_t> shareDays; // -1: without end

    static constexpr auto Fields() { return std::tuple{Field("shareDays", &CloudConfig::shareDays)}; }
};

struct CloudShareLink {
    std::string passcode; // empty when the link needs none
    std::string url;

    static constexpr auto Fields() {
        return std::tuple{Field("passcode", &CloudShareLink::passcode), Field("url", &CloudShareLink::url)};
    }
};

// Both flags are numbers that the share panel tests with == 1, so 0, their starting value, and any
// other number count as no.
struct CloudShareInfo {
    std::string shareId;
    std::int32_t needPasscode{0};
    std::int32_t isExpired{0};

    static constexpr auto Fields() {
        return std::tuple{Field("shareId", &CloudShareInfo::shareId),
                          Field("needPasscode", &CloudShareInfo::needPasscode),
                          Field("isExpired", &CloudShareInfo::isExpired)};
    }
};

struct Sharer {
    std::string userId;
    std::string avatar;
    std::string nickname;
    std::int32_t isFollowing{0};

    static constexpr auto Fields() {
        return std::tuple{Field("userId", &Sharer::userId), Field("avatar", &Sharer::avatar),
                          Field("nickname", &Sharer::nickname), Field("isFollowing", &Sharer::isFollowing)};
    }
};

// Every file of a received share starts selected.
struct ShareRes : CloudRes {
    // Left out of Fields below, so the JSON mapping does not touch it: it is local to the app and
    // stays true until code changes it.
    bool select{true};

    static constexpr auto Fields() { return CloudRes::Fields(); }
};

struct CloudShareRes {
    Sharer owner;
    std::int32_t origin{0};
    std::int32_t total{0};
    std::vector<ShareRes> resourceList;

    static constexpr auto Fields() {
        using C = CloudShareRes;
        return std::tuple{Field("owner", &C::owner), Field("origin", &C::origin), Field("total", &C::total),
                          Field("resourceList", &C::resourceList)};
    }
};

} // namespace vr::ZAVCloudDataSpace
