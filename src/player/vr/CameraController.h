// An orbit control for any camera: each step turns the camera's own local rotation by the axis times the
// orbit speed (no frame time), its pitch held short of straight up and down as the rig's is.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace vr {

class CameraController final : public engine::Component {
public:
    float orbitSpeed{1};
    float downEulerLimit{85};
    float upEulerLimit{85};

    void cameraRotationControl(engine::Vec2 axis);

    static void Describe(engine::TypeBuilder<CameraController>& b);
};

// The rig's pitch clamp: a pitch in degrees 0..360 held within the two limits.
float ClampOrbitPitch(float pitch, float downEulerLimit, float upEulerLimit);

} // namespace vr
