// A hand controller's place in the scene: the object follows where the hand is and points, and its visual
// shows only while the hand is connected.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class XrHandPose final : public engine::Component {
public:
    // 0 the left hand, 1 the right
    int hand{1};
    // what shows while the hand is connected (the ray under it)
    engine::Ref<engine::SceneObject> visual;

    void Update() override;
    static void Describe(engine::TypeBuilder<XrHandPose>& b);
};

} // namespace vr
