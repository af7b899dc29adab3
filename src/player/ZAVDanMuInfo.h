// One bullet comment as the server lists it; JSON keys equal the field names.
#pragma once

#include "engine/core/Math.h"
#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

namespace vr {

// A colour travels as {"r", "g", "b", "a"}, each from 0 to 1.
template <> struct FieldTable<engine::Color> {
    // Pairs each JSON key with a member pointer, which lets a record with a colour member map it
    // as a nested object.
    static constexpr auto Fields() {
        using C = engine::Color;
        return std::tuple{Field("r", &C::r), Field("g", &C::g), Field("b", &C::b), Field("a", &C::a)};
    }
};

namespace DanMuFunc {

// Default construction gives an empty white comment at time 0; the longer constructor fills six
// values and leaves the others, such as workId and id, at their defaults.
struct ZAVDanMuInfo {
    ZAVDanMuInfo() = default;
    // Time comes second and speed before posY; numeric arguments convert silently, so a swapped
    // order would still compile.
    ZAVDanMuInfo(std::string content_, std::int64_t time, engine::Color color_, std::int32_t speed_,
                 float posY_, std::int32_t scaleLevel_)
        : content(std::move(content_)), offsetTime(time), color(color_), speed(speed_), posY(posY_),
          scaleLevel(scaleLevel_) {}

    std::string content;
    std::int64_t offsetTime{0}; // milliseconds into the video
    engine::Color color{1, 1, 1, 1};
    std::int32_t speed{0};
    float posY{0};
    std::int32_t scaleLevel{0};
    std::int64_t workId{0};
    // Kept apart from offsetTime: the constructor sets only that one, and nothing here derives one
    // from the other.
    double offsetTimeMs{0};
    bool isADBarrage{false};
    std::string authorID;
    std::int32_t id{0};

    // This table decides which members are mapped to JSON, so a new member needs an entry here
    // too. Renaming a key string changes the data format, while renaming a member does not.
    static constexpr auto Fields() {
        using D = ZAVDanMuInfo;
        return std::tuple{Field("content", &D::content),
                          Field("offsetTime", &D::offsetTime),
                          Field("color", &D::color),
                          Field("speed", &D::speed),
                          Field("posY", &D::posY),
                          Field("scaleLevel", &D::scaleLevel),
                          Field("workId", &D::workId),
                          Field("offsetTimeMs", &D::offsetTimeMs),
                          Field("isADBarrage", &D::isADBarrage),
                          Field("authorID", &D::authorID),
                          Field("id", &D::id)};
    }
    // Compares every member, including id, and floating-point values exactly, so two comments with
    // equal text but different ids are unequal.
    friend bool operator==(const ZAVDanMuInfo&, const ZAVDanMuInfo&) = default;
};

// The same record without an id, made only with its six values.
struct ZAVNewDanMuInfo {
    // Declaring this constructor removes the implicit default one, so the six values must be
    // given. The remaining members keep their defaults until set directly.
    ZAVNewDanMuInfo(std::string content_, std::int64_t time, engine::Color color_, std::int32_t speed_,
                    float posY_, std::int32_t scaleLevel_)
        : content(std::move(content_)), offsetTime(time), color(color_), speed(speed_), posY(posY_),
          scaleLevel(scaleLevel_) {}

    std::string content;
    std::int64_t offsetTime{0};
    engine::Color color{1, 1, 1, 1};
    std::int32_t speed{0};
    float posY{0};
    std::int32_t scaleLevel{0};
    std::int64_t workId{0};
    double offsetTimeMs{0};
    bool isADBarrage{false};
    std::string authorID;
};

} // namespace DanMuFunc

} // namespace vr
