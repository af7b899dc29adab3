// Scales a panel that floats in the 3D scene by its canvas's depth, once, when it first runs.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class IScalePanel final : public engine::Component {
public:
    // The reference depth and the scale a panel has at that depth.
    float originalZ{1.3f};
    float originalScale{0.0015f};

    void Start() override;

    static void Describe(engine::TypeBuilder<IScalePanel>& b) {
        b.Field("originalZ", &IScalePanel::originalZ).Field("originalScale", &IScalePanel::originalScale);
    }
};

} // namespace vr
