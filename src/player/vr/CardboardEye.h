// One eye camera of the stereo pair: before each render it takes the main camera's settings, moves to its
// side, and takes the device's projection and viewport for its eye.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Camera.h"
#include "player/vr/BaseVRDevice.h"

namespace vr {

class StereoController;
class CardboardHead;

class CardboardEye final : public engine::Component, public CardboardEnums {
public:
    Eye eye{Eye::Left};
    int toggleCullingMask{0};

    StereoController* Controller();
    CardboardHead* Head();
    engine::Camera* camera() const;

    // The main camera's settings, this eye's side of it and its half of the viewport.
    void CopyCameraAndMakeSideBySide(StereoController& controller, float parallaxX = 0, float parallaxY = 0);
    void Setup();
    void Render();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<CardboardEye>& b);

private:
    // Near and far planes of the main camera, and the width scale of the viewport.
    void FixProjection(engine::Mat4& projection, float ipdScale) const;
    engine::Ref<StereoController> m_controller;
};

} // namespace vr
