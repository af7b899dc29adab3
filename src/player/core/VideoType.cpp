/*
 * Translates a work's numeric type code into display settings through one constant table, which
 * the name and validity checks also search.
 */
#include "player/core/VideoType.h"

#include <array>

namespace vr {

namespace {

using engine::video::StereoPacking;
using engine::video::VideoMapping;
namespace vm = engine::video;

// The tens digit picks the family (1 for 180 degrees, 2 for 360, 3 for flat) and the last digit
// the packing: 121 is a 360 sphere packed left-right. A new type needs an enum value, a row and a
// larger array size; a size beyond the rows would leave a zeroed entry that matches code 0 and has
// no name.
constexpr std::array<VideoTypeInfo, 9> kTypes{{
    {VideoType::NONE_180, "NONE_180", MediaType::SPHERE, VideoMapping::Equirect180, StereoPacking::None,
     vm::kStereoMono, vm::kLayoutEquirect180},
    {VideoType::LEFT_RIGHT_180, "LEFT_RIGHT_180", MediaType::SPHERE, VideoMapping::Equirect180,
     StereoPacking::LeftRight, vm::kStereoLeftRight, vm::kLayoutEquirect180},
    {VideoType::TOP_BOTTOM_180, "TOP_BOTTOM_180", MediaType::SPHERE, VideoMapping::Equirect180,
     StereoPacking::TopBottom, vm::kStereoTopBottom, vm::kLayoutEquirect180},
    {VideoType::NONE_360, "NONE_360", MediaType::SPHERE, VideoMapping::Equirect360, StereoPacking::None,
     vm::kStereoMono, vm::kLayoutNone},
    {VideoType::LEFT_RIGHT_360, "LEFT_RIGHT_360", MediaType::SPHERE, VideoMapping::Equirect360,
     StereoPacking::LeftRight, vm::kStereoLeftRight, vm::kLayoutNone},
    {VideoType::TOP_BOTTOM_360, "TOP_BOTTOM_360", MediaType::SPHERE, VideoMapping::Equirect360,
     StereoPacking::TopBottom, vm::kStereoTopBottom, vm::kLayoutNone},
    {VideoType::NONE_2D, "NONE_2D", MediaType::PLANE, VideoMapping::Flat, StereoPacking::None,
     vm::kStereoMono, nullptr},
    {VideoType::LEFT_RIGHT_3D, "LEFT_RIGHT_3D", MediaType::PLANE, VideoMapping::Flat,
     StereoPacking::LeftRight, vm::kStereoLeftRight, nullptr},
    {VideoType::TOP_BOTTOM_3D, "TOP_BOTTOM_3D", MediaType::PLANE, VideoMapping::Flat,
     StereoPacking::TopBottom, vm::kStereoTopBottom, nullptr},
}};

} // namespace

const VideoTypeInfo* FindVideoType(std::int32_t code) {
    // The result points into the constant table, so it stays valid for the whole run. 115 matches
    // no row and gives null.
    for (const auto& t : kTypes)
        if (static_cast<std::int32_t>(t.code) == code)
            return &t;
    return nullptr;
}

bool IsKnownVideoType(std::int32_t code) {
    return FindVideoType(code) != nullptr;
}

bool Is360VideoType(std::int32_t code) {
    // The three 360 codes have no gap between them, so a range is enough: 119 and 123 are outside.
    return code >= 120 && code <= 122;
}

std::string VideoTypeName(std::int32_t code) {
    const VideoTypeInfo* t = FindVideoType(code);
    // 121 gives "LEFT_RIGHT_360", 99 gives "99".
    return t ? t->name : std::to_string(code);
}

} // namespace vr
