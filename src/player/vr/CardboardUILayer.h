// What the stereo view draws over both eyes: the centre line that the viewer's divider lines up with.
// Drawn as a screen-space canvas (a line in pixels from the screen's dpi), so a still picture costs no
// redraw.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Matrix4.h"

namespace vr {

class CardboardUILayer final : public engine::Component {
public:
    static constexpr float Angles[5] = {0, 12, 20, 40, 48};

    float centerWidthPx{0};
    float buttonWidthPx{0};
    float xScale{0};
    float yScale{0};
    engine::Mat4 xfm;

    // Shows the marker as the stereo component says, for this frame's screen.
    void Draw(bool alignmentMarker);
    void Hide();

    void Awake() override;

private:
    void ComputeMetrics();
    engine::Ref<engine::SceneObject> m_marker;
};

} // namespace vr
