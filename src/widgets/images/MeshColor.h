// The colour every vertex of a built mesh carries: four 8-bit channels, each clamped to 0..1 and rounded
// to the nearest step with ties to even.
#pragma once

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace vr {

inline engine::Color VertexColor(engine::Color c) {
    auto q = [](float v) { return std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

} // namespace vr
