/*
 * Multiplies the panel's local scale by a factor from its canvas's depth and scale.
 */
#include "widgets/IScalePanel.h"

#include "engine/ui/Canvas.h"

namespace vr {

ENGINE_COMPONENT(IScalePanel)

void IScalePanel::Start() {
    auto* canvas = GetComponentInParent<engine::Canvas>();
    if (!canvas)
        return;
    engine::Transform& ct = canvas->transform();
    float denominator = originalZ * ct.localScale().y;
    if (denominator == 0)
        return;
    // With the default fields, canvas depth 2.6 and y scale 0.0015 give a factor of 2.
    float factor = originalScale * ct.position().z / denominator;
    engine::Vec3 s = transform().localScale();
    transform().SetLocalScale({s.x * factor, s.y * factor, s.z * factor});
}

} // namespace vr
