// On a masking layer: stereo 3D is off while the layer shows, and back on when it goes, as long as the
// user's 3D switch is on.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class ZAVLayerMask final : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::TypeBuilder<ZAVLayerMask>&) {}
};

} // namespace vr
