// The phone's VR rig ("VRRig", with the stereo component beside it): normal mode shows one view turned by
// the gyroscope (or, without motion, by a dragging pointer and the arrow keys), VR mode the stereo pair
// with the chosen glasses' lens profile and the gaze reticle.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace vr {

class Cardboard;

class PlayerController final : public engine::Component {
public:
    // The layers of the two eyes' pictures (the two children of a stereo display); every other layer is seen
    // by both eyes. One view (normal mode) shows the left eye's picture.
    static constexpr int kLeftEyeLayer = 8;
    static constexpr int kRightEyeLayer = 9;

    static PlayerController* instence();

    bool gyroEnabled{true};
    bool VrModeEnabled{true};
    // The transform turned by the gyroscope and the view controls (this object unless set).
    engine::Ref<engine::SceneObject> HeadTransfrom;
    engine::Ref<engine::SceneObject> gaze;
    bool isSlidingScollView{false};
    float orbitSpeed{30};
    float downEulerLimit{85};
    float upEulerLimit{85};
    float upLimit{5};
    float downLimit{5};
    // Degrees a dragged pointer turns the view per pixel (0: the main camera's vertical field per screen
    // height, so the picture follows the pointer).
    float dragDegreesPerPixel{0};

    void SetToVRMode();
    void SetToNormalMode();
    void UpdateCardboardData();
    void SetGazeActivity(bool show);
    void ChangeGyroEnabled();
    bool IsGyroEnabled() const { return gyroEnabled; }
    void OnUpBtnDown() { cameraRotationControl({0, -1}); }
    void OnDownBtnDown() { cameraRotationControl({0, 1}); }
    void OnLeftBtnDown() { cameraRotationControl({1, 0}); }
    void OnRightBtnDown() { cameraRotationControl({-1, 0}); }
    // One step of the view controls: the frame's time of turning unless told how long.
    void cameraRotationControl(engine::Vec2 axis, float seconds = -1);
    // Whether the gyroscope turns the head: switched on and it has reported motion once.
    bool GyroDrives() const;
    // Whether the last press of the pointer dragged the view round (its release is then no click on the
    // picture).
    bool LookedByDrag() const;
    // The look of a dragged pointer or the view controls goes back to straight ahead.
    void ResetLook();
    engine::SceneObject* head() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<PlayerController>& b);

private:
    Cardboard* cardboard() const;
    void ApplyEyeLayers();
    void Drag();
    bool PressedOnControl(engine::Vec2 at) const;
    // A vertical swipe of one finger goes to the next (up) or previous (down) work.
    void CheckSwipe();
    void LimitToPicture();
    static constexpr float kClickSlop = 10; // pixels a press may move and still be a click
    bool m_gyroMoved{false};
    bool m_dragging{false};
    bool m_lookDragged{false};
    bool m_pressOnControl{false};
    engine::Vec2 m_pressAt;
};

} // namespace vr
