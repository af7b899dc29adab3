// What the stereo view draws over both eyes: the centre line that the viewer's divider lines up with, and
// the gear of the viewer's settings button at the bottom centre when it is on.
// Drawn as a screen-space canvas (a line in pixels from the screen's dpi), so a still picture costs no
// redraw.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Matrix4.h"
#include "engine/ui/Graphic.h"

namespace vr {

// The gear as a strip of triangles in the layer's button frame (radius one button width).
// Also a button's icon: with no button width it fills half its rectangle's width.
class CardboardGear final : public engine::Graphic {
public:
    float buttonWidthPx{0};
    static void Describe(engine::TypeBuilder<CardboardGear>& b) { DescribeGraphic(b); }
    // The strip's vertices in the button frame: an inner ring point then an outer one per step.
    static std::vector<engine::Vec2> Strip();
    void PopulateMesh(engine::UIMesh& mesh) const override;
};

class CardboardUILayer final : public engine::Component {
public:
    static constexpr float Angles[5] = {0, 12, 20, 40, 48};

    float centerWidthPx{0};
    float buttonWidthPx{0};
    float xScale{0};
    float yScale{0};
    engine::Mat4 xfm;

    // Shows the marker and the gear as the stereo component says, for this frame's screen.
    void Draw(bool alignmentMarker, bool settingsButton = false);
    void Hide();

    void Awake() override;

private:
    void ComputeMetrics();
    engine::Ref<engine::SceneObject> m_marker;
    engine::Ref<CardboardGear> m_gear;
};

} // namespace vr
