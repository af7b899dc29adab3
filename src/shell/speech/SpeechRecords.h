// What the dictation service answers, field by field as its JSON names them, and one decoded result.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vr {

struct Cw {
    int32_t sc{0};
    std::string w;
};

struct Ws {
    std::vector<Cw> cw;
    int32_t bg{0};
    int32_t ed{0};
};

struct Text {
    int32_t sn{0};
    int32_t bg{0};
    int32_t ed{0};
    std::string text;
    std::string pgs;
    std::array<int32_t, 2> rg{0, 0};
    bool deleted{false};
    bool ls{false};
    nlohmann::json vad;
};

struct Result {
    int32_t bg{0};
    int32_t ed{0};
    // "rpl": replaces the results rg[0]..rg[1]; anything else appends.
    std::string pgs;
    std::array<int32_t, 2> rg{0, 0};
    int32_t sn{0};
    std::vector<Ws> ws;
    bool ls{false};
    nlohmann::json vad;

    // The first candidate word of each entry, joined.
    Text getText() const;
};

struct Data {
    // 2 marks the last result.
    int32_t status{0};
    std::optional<Result> result;
};

struct ResponseData {
    int32_t code{0};
    std::string message;
    std::string sid;
    std::optional<Data> data;

    // Null for a message that is not a JSON object; fields of the wrong type read as absent.
    static std::optional<ResponseData> Parse(const std::string& text);
};

} // namespace vr
