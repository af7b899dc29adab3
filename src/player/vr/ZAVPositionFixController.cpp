/*
 * Moves the canvas onto the camera by copying the camera's world position and rotation. The first
 * FixCurrentPosition() call does so unconditionally and clears isFirstFix; later calls copy only
 * once pitch or yaw has drifted past kMostTurn.
 */
#include "player/vr/ZAVPositionFixController.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(ZAVPositionFixController)

void ZAVPositionFixController::Describe(engine::TypeBuilder<ZAVPositionFixController>& b) {
    b.Field("CurrentCamera", &ZAVPositionFixController::CurrentCamera)
        .Field("CurrentCanvasTransform", &ZAVPositionFixController::CurrentCanvasTransform)
        .Field("isFirstFix", &ZAVPositionFixController::isFirstFix);
}

// The reference is kept between calls, and the scene is searched again whenever it tests empty.
ZAVPositionFixController* ZAVPositionFixController::Instance() {
    static engine::Ref<ZAVPositionFixController> found;
    if (!found)
        found = engine::SceneObject::FindObjectOfType<ZAVPositionFixController>();
    return found.get();
}

// The sign tells the direction: 359 against 1 gives 358, folded to -2, while 1 against 359 gives
// 2.
float ZAVPositionFixController::AngleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

void ZAVPositionFixController::NoLimitFixPosition() {
    if (!CurrentCamera || !CurrentCanvasTransform)
        return;
    engine::Transform& camera = CurrentCamera->transform();
    engine::Transform& canvas = CurrentCanvasTransform->transform();
    canvas.SetPosition(camera.position());
    canvas.SetRotation(camera.rotation());
}

void ZAVPositionFixController::FixCurrentPositionForMobile() {
    NoLimitFixPosition();
    isFirstFix = false;
}

void ZAVPositionFixController::FixCurrentPosition() {
    if (isFirstFix) {
        FixCurrentPositionForMobile();
        return;
    }
    if (!CurrentCamera || !CurrentCanvasTransform)
        return;
    // Only x and y are compared, so a difference in z alone leaves the canvas where it is.
    engine::Vec3 cam = CurrentCamera->transform().eulerAngles();
    engine::Vec3 cv = CurrentCanvasTransform->transform().eulerAngles();
    // headings either side of north are near each other, not 358 degrees apart
    if (std::fabs(AngleBetween(cam.x, cv.x)) > kMostTurn || std::fabs(AngleBetween(cam.y, cv.y)) > kMostTurn)
        NoLimitFixPosition();
}

} // namespace vr
