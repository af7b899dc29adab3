// A bar of ranges, each given as a pair of fractions (0..1) of the bar's length: the buffered parts of the
// video under the seek slider.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

#include <vector>

namespace vr {

class SegmentsBufferedView final : public engine::Component {
public:
    engine::Color color{1, 1, 1, 0.35f};

    // Pairs (from, to); an empty array shows no segment.
    void SetSegments(const std::vector<float>& fractions);
    const std::vector<float>& segments() const { return m_segments; }

    static void Describe(engine::TypeBuilder<SegmentsBufferedView>& b) {
        b.Field("color", &SegmentsBufferedView::color);
    }

private:
    std::vector<float> m_segments;
};

} // namespace vr
