// The stereo view of the phone in a viewer: owns the device (profile, head pose, eye geometry) and the
// VR-mode and distortion switches that the eye cameras read. One per process.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/media/RenderTexture.h"
#include "player/vr/BaseVRDevice.h"

#include <functional>

namespace vr {

class CardboardUILayer;

class Cardboard final : public engine::Component, public CardboardEnums {
public:
    // The single component: found in the scene, else made on a new object "Cardboard".
    static Cardboard* SDK();

    bool distortionCorrection{true};
    bool vrModeEnabled{true};
    bool enableAlignmentMarker{true};
    bool enableSettingsButton{false};
    bool TapIsTrigger{true};
    float neckModelScale{0};
    bool autoDriftCorrection{true};
    bool autoUntiltHead{true};
    bool simulateDistortionCorrection{true};
    bool UseZentraRemoteInput{false};
    CardboardProfile::ScreenSizes screenSize{CardboardProfile::ScreenSizes::Nexus5};
    CardboardProfile::DeviceTypes deviceType{CardboardProfile::DeviceTypes::CardboardJun2014};
    engine::Vec2 defaultComfortableViewingRange{1, 100000};
    std::function<void()> onTrigger;
    std::function<void()> onTilt;

    bool NativeDistortionCorrectionSupported() const { return m_nativeDistortion; }
    bool NativeUILayerSupported() const { return m_nativeUILayer; }
    bool VRModeEnabled() const { return vrModeEnabled; }
    void SetVRModeEnabled(bool enabled);
    // The glasses road: a fresh profile of these values on the "other" screen.
    void UpdateScreenData(float separation, float offset, float screenDis, float distortion_w,
                          float distortion_h, float fov);

    const CardboardProfile& Profile() const;
    const Pose3D& HeadPose() const;
    const Pose3D* EyePose(Eye eye) const;
    engine::Mat4 Projection(Eye eye, Distortion distortion = Distortion::Distorted) const;
    engine::Rect Viewport(Eye eye, Distortion distortion = Distortion::Distorted) const;
    // Once a frame: the device's head pose and input flags.
    void UpdateState();
    bool UseDistortionEffect() const;
    // No texture with the gyroscope device: the eyes draw straight to the screen.
    std::shared_ptr<engine::RenderTexture> StereoScreen() const { return nullptr; }
    bool Triggered() const { return m_triggered; }
    bool Tilted() const { return m_tilted; }
    void Recenter();
    BaseVRDevice* device() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<Cardboard>& b);

private:
    engine::Coroutine EndOfFrame();
    void StartDevice();

    bool m_nativeDistortion{false};
    bool m_nativeUILayer{false};
    bool m_triggered{false};
    bool m_tilted{false};
    bool m_updated{false};
    engine::CoroutineHandle m_endOfFrame;
    engine::Ref<CardboardUILayer> m_uiLayer;
    int m_sceneLoaded{0};
};

} // namespace vr
