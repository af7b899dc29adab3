// The hand controllers' sticks in a viewer's live room: a flick up or down steps to the previous or next
// room; with the grip held the stick moves the picture nearer or farther.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace vr {

class LiveVRInputControl final : public engine::Component {
public:
    static constexpr float kDeadZone = 0.05f;
    static constexpr int kMaxMoves = 60;
    static constexpr double kStepLock = 0.5;

    engine::Ref<engine::SceneObject> MediaPlayerObj;
    float _moveValue{0};
    engine::Vec3 InitPosition{0, 0, 0};
    bool isCanSwitchVideo{true};
    engine::Vec2 Right_Joystick_XY{0, 0};
    engine::Vec2 Left_Joystick_XY{0, 0};
    bool isRightHandClickReady{false};
    bool isLeftHandClickReady{false};

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<LiveVRInputControl>& b) {
        b.Field("MediaPlayerObj", &LiveVRInputControl::MediaPlayerObj);
    }

private:
    void Hand(engine::Vec2 stick, float grip, bool& ready);
    void Step(bool up, bool& ready);
};

} // namespace vr
