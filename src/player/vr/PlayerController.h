// The phone's VR camera rig: a head with a camera per eye side by side, each seeing its own eye's
// layer, so that the right-eye child of a display reaches only the right eye. It also carries the gaze
// reticle that forms are pointed at with.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Camera.h"

namespace vr {

class PlayerController final : public engine::Component {
public:
    // The layers of the two eyes' pictures; every other layer is seen by both.
    static constexpr int kLeftEyeLayer = 8;
    static constexpr int kRightEyeLayer = 9;

    static PlayerController* instence();

    void SetGazeActivity(bool active);

    engine::Ref<engine::Camera> leftEye;
    engine::Ref<engine::Camera> rightEye;
    engine::Ref<engine::SceneObject> gaze;

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<PlayerController>& b);
};

} // namespace vr
