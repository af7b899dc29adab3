/*
 * Sets a uniform scale from two world depths: an object at 3 under a canvas at 2 gets 1.5.
 */
#include "widgets/IScaleZ.h"

#include "engine/ui/Canvas.h"

namespace vr {

ENGINE_COMPONENT(IScaleZ)

void IScaleZ::AdjustScale() {
    auto* canvas = GetComponentInParent<engine::Canvas>();
    if (!canvas)
        return;
    float canvasZ = canvas->transform().position().z;
    if (canvasZ == 0)
        return;
    float s = transform().position().z / canvasZ;
    transform().SetLocalScale({s, s, s});
}

} // namespace vr
