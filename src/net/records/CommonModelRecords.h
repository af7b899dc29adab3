// The small answers of the common model: live status, follow and collect queries.
#pragma once

#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace vr::Common {

struct LiveStatus {
    std::int32_t state{0}; // 0 and 2: the room is not live
    std::int32_t isPaused{0};

    static constexpr auto Fields() {
        return std::tuple{Field("state", &LiveStatus::state), Field("isPaused", &LiveStatus::isPaused)};
    }
};

struct IsFollowUser {
    std::string userId;
    std::int32_t isFollow{1};

    static constexpr auto Fields() {
        return std::tuple{Field("userId", &IsFollowUser::userId), Field("isFollow", &IsFollowUser::isFollow)};
    }
};

struct IsCollectWork {
    std::string workId;
    std::int32_t isCollect{1};

    static constexpr auto Fields() {
        return std::tuple{Field("workId", &IsCollectWork::workId), Field("isCollect", &IsCollectWork::isCollect)};
    }
};

} // namespace vr::Common
