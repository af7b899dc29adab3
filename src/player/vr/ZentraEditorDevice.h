// The device of a phone without a vendor VR service: the head turns with the gyroscope once it has
// reported motion, else with the pointer while Alt (look) or Ctrl (tilt) is held; a neck model places
// the head.
#pragma once

#include "player/vr/BaseVRDevice.h"

#include <array>
#include <optional>

namespace vr {

class ZentraEditorDevice final : public BaseVRDevice {
public:
    static constexpr engine::Vec3 neckOffset{0, 0.075f, -0.08f};

    float mouseX{0}; // yaw, degrees
    float mouseY{0}; // pitch
    float mouseZ{0}; // roll
    engine::Quat initialRotation;

    // Latched: true from the first frame the gyroscope turns fast enough.
    bool RemoteCommunicating();
    // The head orientation of a gyroscope attitude (the phone held in landscape looks ahead).
    static engine::Quat ConvertAttitude(engine::Quat attitude);

    void Init() override;
    bool SupportsNativeDistortionCorrection(std::vector<std::string>&) override { return false; }
    bool SupportsNativeUILayer(std::vector<std::string>&) override { return false; }
    void CreateStereoScreen() override {}
    void SetDistortionCorrectionEnabled(bool) override {}
    void SetVRModeEnabled(bool) override {}
    void SetAlignmentMarkerEnabled(bool) override {}
    void SetSettingsButtonEnabled(bool) override {}
    void SetNeckModelScale(float) override {}
    void SetAutoDriftCorrectionEnabled(bool) override {}
    void SetStereoScreen() override {}
    void UpdateState() override;
    void UpdateScreenData() override;
    void UpdateScreenDataWithValue(float separation, float offset, float screenDis, float distortion_w,
                                   float distortion_h, float fov) override;
    void Recenter() override;
    void PostRender(bool) override {}
    // A resume keeps the user's glasses: the values applied last come back, not the built-in profile.
    void OnPause(bool pause) override;

private:
    bool remoteCommunicating{false};
    std::optional<std::array<float, 6>> m_glasses;
};

} // namespace vr
