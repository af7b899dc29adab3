// Answers of the publishing flow's credential and title requests, handed on unread by the upload facade.
#pragma once

#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace vr {

// Three plain records for server answers, two with upload credentials and one with a title
// verdict. Each lists its members under their JSON names in Fields(), so the record mapper can
// handle them without code of their own. They hold no logic and check nothing: a member that is
// not filled keeps its default, an empty string or 0.
struct GetAliTokenResults {
    std::string endpoint;
    std::string bucket;
    std::string fileUri;
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string expiration;
    std::string securityToken;
    std::string callbackUrl;
    std::string videoId;

    static constexpr auto Fields() {
        using G = GetAliTokenResults;
        return std::tuple{Field("endpoint", &G::endpoint), Field("bucket", &G::bucket),
                          Field("fileUri", &G::fileUri), Field("accessKeyId", &G::accessKeyId),
                          Field("accessKeySecret", &G::accessKeySecret), Field("expiration", &G::expiration),
                          Field("securityToken", &G::securityToken), Field("callbackUrl", &G::callbackUrl),
                          Field("videoId", &G::videoId)};
    }
};

// Names the poster and the video by separate object keys, where the record above has a single
// fileUri, and has no expiration member.
struct GetAWSTokenResults {
    std::string taskID;
    std::int32_t platform{0};
    std::string bucket;
    std::string region;
    std::string posterObjectKey;
    std::string videoObjectKey;
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string sessionToken;

    static constexpr auto Fields() {
        using G = GetAWSTokenResults;
        return std::tuple{Field("taskID", &G::taskID), Field("platform", &G::platform), Field("bucket", &G::bucket),
                          Field("region", &G::region), Field("posterObjectKey", &G::posterObjectKey),
                          Field("videoObjectKey", &G::videoObjectKey), Field("accessKeyId", &G::accessKeyId),
                          Field("accessKeySecret", &G::accessKeySecret), Field("sessionToken", &G::sessionToken)};
    }
};

struct CheckWorkTitle {
    std::int32_t isPass{0}; // 1: the title is accepted

    // isPass starts at 0, so a record that was never filled does not read as an accepted title.
    static constexpr auto Fields() { return std::tuple{Field("isPass", &CheckWorkTitle::isPass)}; }
};

} // namespace vr
