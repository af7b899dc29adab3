// The two displays a player draws on, the inside of a sphere and a flat screen, each with a right-eye
// child, and the four materials through which a video type lays the picture out.
#pragma once

#include "engine/media/Material.h"
#include "engine/video/VideoDisplay.h"
#include "player/core/VideoType.h"

#include <memory>

namespace vr {

struct PlayerDisplays {
    engine::Ref<engine::video::VideoDisplay> sphere;
    engine::Ref<engine::video::VideoDisplay> plane;
    std::shared_ptr<engine::Material> sphereLeft, sphereRight, planeLeft, planeRight;

    // Activates each display's first child (its right eye) and takes the four materials.
    void TakeMaterials();
    // The code's mapping and packing on its display's left material, then on its right one.
    void Apply(const VideoTypeInfo& type) const;
    void SetLeftEyes(engine::video::StereoEye eye) const;
    void SetRightEyes(engine::video::StereoEye eye) const;
    bool HasMainMaterials() const { return planeLeft && sphereLeft; }
};

} // namespace vr
