// The video settings of a display material: how the frame wraps the mesh (flat, or the front half or
// all of a sphere), how a stereo frame is packed, and which eye's half this material shows. They end
// up as the material's UV scale, offset, wrap and clip rectangle; the active layout and stereo mode
// are also enabled as keywords under the names below, so an owner can check what a material shows.
#pragma once

#include "engine/media/Material.h"

namespace engine::video {

enum class VideoMapping { Flat, Equirect180, Equirect360 };
enum class StereoPacking { None, TopBottom, LeftRight };
enum class StereoEye { Left, Right };

inline constexpr const char* kLayoutNone = "LAYOUT_NONE";
inline constexpr const char* kLayoutEquirect180 = "LAYOUT_EQUIRECT180";
inline constexpr const char* kStereoMono = "MONOSCOPIC";
inline constexpr const char* kStereoTopBottom = "STEREO_TOP_BOTTOM";
inline constexpr const char* kStereoLeftRight = "STEREO_LEFT_RIGHT";

void SetMapping(Material& m, VideoMapping mapping);
void SetStereoPacking(Material& m, StereoPacking packing);
void SetEye(Material& m, StereoEye eye);

VideoMapping MappingOf(const Material& m);
StereoPacking PackingOf(const Material& m);
StereoEye EyeOf(const Material& m);

} // namespace engine::video
