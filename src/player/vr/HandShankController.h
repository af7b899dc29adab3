// Short vibrations of the hand controllers: the hover pulse the menus and album tiles ask for when the
// pointer enters a control.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class HandShankController final : public engine::Component {
public:
    // The one in the scene, made when the scene has none.
    static HandShankController* Instance();

    float vibrationDuration{0.1f};
    float vibrationStrength{0.2f};

    // The hover pulse.
    void VibrationOfHandle();
    // One pulse of vibrationStrength on every connected hand controller, ended after vibrationDuration.
    void Vibrate();

    void Awake() override;
    static void Describe(engine::TypeBuilder<HandShankController>& b);
};

} // namespace vr
