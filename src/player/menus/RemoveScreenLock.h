// Moves the stereo panel to where the screen-lock marker stands, then hides the marker.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace vr {

class RemoveScreenLock final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Panel3d;

    void Start() override;

    static void Describe(engine::TypeBuilder<RemoveScreenLock>& b) {
        b.Field("Panel3d", &RemoveScreenLock::Panel3d);
    }
};

} // namespace vr
