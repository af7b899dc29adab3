// Scales its object by its own depth against its canvas's depth, when it first runs.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class IScaleZ final : public engine::Component {
public:
    void AdjustScale();

    void Start() override { AdjustScale(); }
};

} // namespace vr
