#include "engine/video/VideoMaterial.h"

namespace engine::video {

namespace {

// Kept as named floats so the three settings travel with the material.
constexpr const char* kMappingKey = "videoMapping";
constexpr const char* kPackingKey = "stereoPacking";
constexpr const char* kEyeKey = "stereoEye";

// Sphere UVs run once around with u = 0.5 straight ahead, so a 180-degree frame covers u 0.25..0.75.
void Apply(Material& m) {
    auto mapping = MappingOf(m);
    auto packing = PackingOf(m);
    bool right = EyeOf(m) == StereoEye::Right;

    Vec2 scale{1, 1}, offset{0, 0};
    if (mapping == VideoMapping::Equirect180) {
        scale.x = 2;
        offset.x = -0.5f;
    }
    // The eye's part of the frame; the left eye is the left or the top half.
    Rect eye{0, 0, 1, 1};
    if (packing == StereoPacking::LeftRight)
        eye = {right ? 0.5f : 0.f, 0, 0.5f, 1};
    else if (packing == StereoPacking::TopBottom)
        eye = {0, right ? 0.f : 0.5f, 1, 0.5f};
    m.mainTextureScale = {scale.x * eye.width, scale.y * eye.height};
    m.mainTextureOffset = {offset.x * eye.width + eye.x, offset.y * eye.height + eye.y};
    m.clipRect = eye;
    m.wrap = mapping == VideoMapping::Equirect180 ? TextureWrap::Black : TextureWrap::Clamp;

    for (auto* k : {kLayoutNone, kLayoutEquirect180, kStereoMono, kStereoTopBottom, kStereoLeftRight})
        m.DisableKeyword(k);
    m.EnableKeyword(mapping == VideoMapping::Equirect180 ? kLayoutEquirect180 : kLayoutNone);
    m.EnableKeyword(packing == StereoPacking::LeftRight   ? kStereoLeftRight
                    : packing == StereoPacking::TopBottom ? kStereoTopBottom
                                                          : kStereoMono);
}

} // namespace

void SetMapping(Material& m, VideoMapping mapping) {
    m.SetFloat(kMappingKey, static_cast<float>(mapping));
    Apply(m);
}

void SetStereoPacking(Material& m, StereoPacking packing) {
    m.SetFloat(kPackingKey, static_cast<float>(packing));
    Apply(m);
}

void SetEye(Material& m, StereoEye eye) {
    m.SetFloat(kEyeKey, static_cast<float>(eye));
    Apply(m);
}

VideoMapping MappingOf(const Material& m) {
    return static_cast<VideoMapping>(static_cast<int>(m.GetFloat(kMappingKey)));
}
StereoPacking PackingOf(const Material& m) {
    return static_cast<StereoPacking>(static_cast<int>(m.GetFloat(kPackingKey)));
}
StereoEye EyeOf(const Material& m) {
    return static_cast<StereoEye>(static_cast<int>(m.GetFloat(kEyeKey)));
}

} // namespace engine::video
