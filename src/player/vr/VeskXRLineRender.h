// Hides a controller's ray while the hand holds still for 2 s, and shows it again at the first move.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VeskXRLineRender final : public engine::Component {
public:
    // the ray's line visual
    engine::Ref<engine::SceneObject> line;
    static constexpr double kStillSeconds = 2;
    static constexpr float kStillDistance = 0.0001f;

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<VeskXRLineRender>& b);

private:
    engine::Vec3 m_lastPosition;
    double lastStopTime{-1};
};

} // namespace vr
