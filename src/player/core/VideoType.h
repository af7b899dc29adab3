// The nine video type codes a work carries (its "quality") and what each asks of the displays: the
// sphere or the flat screen, the sphere's mapping, the stereo packing and the names the display material
// reports for them.
#pragma once

#include "engine/video/VideoMaterial.h"

#include <cstdint>
#include <string>

namespace vr {

enum class VideoType : std::int32_t {
    NONE_180 = 110,
    LEFT_RIGHT_180 = 111,
    TOP_BOTTOM_180 = 112,
    NONE_360 = 120,
    LEFT_RIGHT_360 = 121,
    TOP_BOTTOM_360 = 122,
    NONE_2D = 130,
    LEFT_RIGHT_3D = 131,
    TOP_BOTTOM_3D = 132,
};

// Which display a code uses: the inside of a sphere or a flat screen (each with a right-eye child).
enum class MediaType : std::int32_t { SPHERE = 0, PLANE = 1 };

struct VideoTypeInfo {
    VideoType code;
    const char* name;
    MediaType display;
    engine::video::VideoMapping mapping; // Flat for the flat codes
    engine::video::StereoPacking packing;
    const char* stereoText;
    // Null for the flat codes, which leave the layout as it was.
    const char* layoutText;
};

// The table entry of a code; null for any other value.
const VideoTypeInfo* FindVideoType(std::int32_t code);
// 110 <= code <= 132 and code - 110 one of 0, 1, 2, 10, 11, 12, 20, 21, 22.
bool IsKnownVideoType(std::int32_t code);
bool Is360VideoType(std::int32_t code);
// The code's name, or its number for a code outside the table.
std::string VideoTypeName(std::int32_t code);

} // namespace vr
