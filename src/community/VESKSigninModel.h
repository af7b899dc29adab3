// The points system's requests: whether today's sign-in reminder is due.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace vr {

struct IsCheckInModel {
    static constexpr std::int32_t kRemindNow = 3;
    std::int32_t status{0};

    static constexpr auto Fields() { return std::tuple{Field("status", &IsCheckInModel::status)}; }
};

class VESKSigninModel final {
public:
    static inline const std::string IS_CHECKIN = "/vr/points/isCheckin";

    static void IsCheckIn(OnRequestSuccessDelegate<IsCheckInModel> success, OnRequestFailDelegate failure);
};

} // namespace vr
