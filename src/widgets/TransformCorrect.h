// Holds its object's local rotation, scale and depth where they were authored, whatever else moves
// them (x and y stay free).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace vr {

class TransformCorrect final : public engine::Component {
public:
    engine::Vec3 angles{0, 0, 0};
    engine::Vec3 scales{1, 1, 1};
    float z{0};

    // After the per-frame updates, so a turn made by another component this frame is undone too.
    void LateUpdate() override;

    static void Describe(engine::TypeBuilder<TransformCorrect>& b) {
        b.Field("angles", &TransformCorrect::angles)
            .Field("scales", &TransformCorrect::scales)
            .Field("z", &TransformCorrect::z);
    }
};

} // namespace vr
