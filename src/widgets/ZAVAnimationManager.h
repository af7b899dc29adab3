// The pop-in, pop-out and hover scale animations of forms and items.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace vr {

class ZAVAnimationManager final {
public:
    static ZAVAnimationManager& Instance();

    // From nothing to the scale in 0.2 s.
    void SetPushAnimationWithScale(engine::Transform& form, engine::Vec3 scale);
    void SetPopAnimationWithScale(engine::Transform& form);
    void EnterScaleAnimation(engine::Transform& item);
    void ExitScaleAnimation(engine::Transform& item);
};

} // namespace vr
