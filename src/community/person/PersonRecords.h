// The person pages' records: a user's works and their pages, and the system messages.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/WorkRecords.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

struct ZAVUserWork : UserWork {
    std::int32_t vtype{0};
    std::int64_t collectTime{0};

    static constexpr auto Fields() {
        return std::tuple_cat(
            UserWork::Fields(),
            std::tuple{Field("vtype", &ZAVUserWork::vtype), Field("collectTime", &ZAVUserWork::collectTime)});
    }
};

struct ZAVUserWorkResp {
    // 1 until the first page arrives, so the first page is always asked for
    std::int32_t total{1};
    std::vector<ZAVUserWork> list;

    static constexpr auto Fields() {
        return std::tuple{Field("total", &ZAVUserWorkResp::total), Field("list", &ZAVUserWorkResp::list)};
    }
};

struct ZAVUserMsg {
    std::int64_t sendTime{0}; // seconds since 1970-01-01 00:00 UTC
    std::string content;
    std::string sendUser;
    std::string img;
    std::string avatar;

    static constexpr auto Fields() {
        using M = ZAVUserMsg;
        return std::tuple{Field("sendTime", &M::sendTime), Field("content", &M::content),
                          Field("sendUser", &M::sendUser), Field("img", &M::img),
                          Field("avatar", &M::avatar)};
    }
};

struct ZAVUserMsgResp {
    std::int32_t total{0};
    std::vector<ZAVUserMsg> list;

    static constexpr auto Fields() {
        return std::tuple{Field("total", &ZAVUserMsgResp::total), Field("list", &ZAVUserMsgResp::list)};
    }
};

} // namespace vr
