// What the hand controllers' joysticks do in the player: up or down switches to the previous or next
// work, and with the grip held moves the video display nearer or farther.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VRInputController final : public engine::Component {
public:
    // the player's display object
    engine::Ref<engine::SceneObject> MediaPlayerObj;
    // display steps taken: negative towards the viewer's back, positive forward
    float moveValue{0};
    engine::Vec3 InitPosition{0, 0, 0};
    engine::Vec2 Right_Joystick_XY;
    engine::Vec2 Left_Joystick_XY;
    bool isRightHandClickReady{false};
    bool isLeftHandClickReady{false};
    // Set while a form that must keep its work is shown: the joysticks switch nothing then.
    static inline bool isCanSwitchVideo{false};

    static constexpr float kDeadZone = 0.05f;
    static constexpr float kMostSteps = 60;

    void MediaVideoStartPlayer();

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<VRInputController>& b);

private:
    void Hand(bool right, engine::Vec2& last, bool& ready);
    static bool SwitchBlocked();
    int m_started{0};
};

} // namespace vr
