// Turns (and places) its object by the device's head pose, at most once a frame.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace vr {

class CardboardHead final : public engine::Component {
public:
    bool trackRotation{true};
    bool trackPosition{true};
    engine::Ref<engine::SceneObject> target;
    bool updateEarly{false};
    bool updated{false};

    // After updating: from the head's position along its forward axis.
    engine::Ray Gaze();
    void UpdateHead();

    void Update() override;
    void LateUpdate() override;

    static void Describe(engine::TypeBuilder<CardboardHead>& b);
};

} // namespace vr
