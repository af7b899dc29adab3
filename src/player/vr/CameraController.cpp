/*
 * Turns a camera by an input axis: the current local angles are read back, changed by the axis
 * times orbitSpeed, and the pitch is clamped before they are written. Roll is reset to 0 at each
 * step.
 */
#include "player/vr/CameraController.h"

#include "engine/core/SceneObject.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(CameraController)

void CameraController::Describe(engine::TypeBuilder<CameraController>& b) {
    b.Field("orbitSpeed", &CameraController::orbitSpeed)
        .Field("downEulerLimit", &CameraController::downEulerLimit)
        .Field("upEulerLimit", &CameraController::upEulerLimit);
}

float ClampOrbitPitch(float pitch, float downEulerLimit, float upEulerLimit) {
    float upLimit = 90 - downEulerLimit, downLimit = 90 - upEulerLimit;
    float p = std::fmod(pitch, 360.0f);
    if (p < 0)
        p += 360;
    // With both limits at 85, a pitch of 90 comes back as 85, while -90 wraps to 270 and is raised
    // to 275, which is -85.
    if (90 - upLimit < p && p < 200)
        p = 90 - upLimit;
    if (200 < p && p < downLimit + 270)
        p = downLimit + 270;
    return p;
}

void CameraController::cameraRotationControl(engine::Vec2 axis) {
    engine::Transform& t = sceneObject()->transform();
    engine::Vec3 e = t.localEulerAngles();
    float pitch = ClampOrbitPitch(e.x - axis.y * orbitSpeed, downEulerLimit, upEulerLimit);
    t.SetLocalEulerAngles({pitch, e.y + axis.x * orbitSpeed, 0});
}

} // namespace vr
