// One page of a user list (fans, follows, or the users who liked a work).
#pragma once

#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

struct ZAVUserFans {
    std::int32_t followStatus{0}; // above 0: the logged-in user follows this user
    std::string userId;
    std::string nickName;
    std::string headPhoto;

    static constexpr auto Fields() {
        using Z = ZAVUserFans;
        return std::tuple{Field("followStatus", &Z::followStatus), Field("userId", &Z::userId),
                          Field("nickName", &Z::nickName), Field("headPhoto", &Z::headPhoto)};
    }
};

struct ZAVUserFansResp {
    // 1 until the first page arrives, so the first page is always asked for
    std::int32_t total{1};
    std::vector<ZAVUserFans> list;

    static constexpr auto Fields() {
        return std::tuple{Field("total", &ZAVUserFansResp::total), Field("list", &ZAVUserFansResp::list)};
    }
};

} // namespace vr
