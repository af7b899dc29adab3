// The envelope of every server answer, {"code", "msg", "body"}, and the bodies shared by many answers.
#pragma once

#include "net/records/JsonMapper.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vr {

// T is a record, a plain value, or Json for answers read as a generic tree. A "code" sent as a
// number reads as its text, so 0 is as successful as "0".
template <typename T> struct QHHTTPResult {
    std::string code;
    std::string msg;
    T body{};

    bool isSuccess(std::string_view expected = "0") const { return code == expected; }
    bool tokenExpired() const { return code == "00001"; }
    bool tokenInvaild() const { return code == "00002"; }

    static constexpr auto Fields() {
        return std::tuple{Field("code", &QHHTTPResult::code), Field("msg", &QHHTTPResult::msg),
                          Field("body", &QHHTTPResult::body)};
    }
};

// The body of answers that carry no data.
struct QHEmptyBody {
    static constexpr auto Fields() { return std::tuple{}; }
    friend bool operator==(const QHEmptyBody&, const QHEmptyBody&) = default;
};

template <typename T> struct QHListResult {
    std::vector<T> list;

    static constexpr auto Fields() { return std::tuple{Field("list", &QHListResult::list)}; }
    friend bool operator==(const QHListResult&, const QHListResult&) = default;
};

} // namespace vr
