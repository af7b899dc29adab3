// The phone-in-viewer device: the current viewer profile, the head and eye poses, and each eye's
// projections and screen viewport derived from the profile. One per process.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Matrix4.h"
#include "player/vr/CardboardProfile.h"
#include "player/vr/Pose3D.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct CardboardEnums {
    enum class Eye { Left = 0, Right = 1, Center = 2 };
    enum class Distortion { Distorted = 0, Undistorted = 1 };
};

class BaseVRDevice : public CardboardEnums {
public:
    // The one device, made (as the gyroscope device) on first use.
    static BaseVRDevice* GetDevice();
    virtual ~BaseVRDevice() = default;

    CardboardProfile Profile = CardboardProfile::Default();
    MutablePose3D headPose;
    MutablePose3D leftEyePose;
    MutablePose3D rightEyePose;
    engine::Mat4 leftEyeDistortedProjection, rightEyeDistortedProjection;
    engine::Mat4 leftEyeUndistortedProjection, rightEyeUndistortedProjection;
    engine::Rect leftEyeDistortedViewport, rightEyeDistortedViewport;
    engine::Rect leftEyeUndistortedViewport, rightEyeUndistortedViewport;
    bool triggered{false};
    bool tilted{false};

    virtual void Init() = 0;
    virtual bool SupportsNativeDistortionCorrection(std::vector<std::string>& diagnostics) = 0;
    virtual bool SupportsNativeUILayer(std::vector<std::string>& diagnostics) = 0;
    virtual void CreateStereoScreen() = 0;
    virtual void SetDistortionCorrectionEnabled(bool enabled) = 0;
    virtual void SetVRModeEnabled(bool enabled) = 0;
    virtual void SetAlignmentMarkerEnabled(bool enabled) = 0;
    virtual void SetSettingsButtonEnabled(bool enabled) = 0;
    virtual void SetNeckModelScale(float scale) = 0;
    virtual void SetAutoDriftCorrectionEnabled(bool enabled) = 0;
    virtual void SetStereoScreen() = 0;
    virtual void UpdateState() = 0;
    virtual void UpdateScreenData() = 0;
    virtual void UpdateScreenDataWithValue(float separation, float offset, float screenDis,
                                           float distortion_w, float distortion_h, float fov) = 0;
    virtual void Recenter() = 0;
    virtual void PostRender(bool vrMode) = 0;
    virtual void SetTouchCoordinates(int, int) {}
    virtual void OnPause(bool pause);
    virtual void OnFocus(bool) {}
    virtual void Reset() { Recenter(); }
    virtual void OnApplicationQuit() {}
    virtual void Destroy();

    const Pose3D* GetEyePose(Eye eye) const;
    engine::Mat4 GetProjection(Eye eye, Distortion distortion = Distortion::Distorted) const;
    engine::Rect GetViewport(Eye eye, Distortion distortion = Distortion::Distorted) const;

    // Both eyes from Profile.
    void ComputeEyesFromProfile();
    static engine::Mat4 MakeProjection(float l, float t, float r, float b, float n, float f);
    // Left-eye tan-angles (left, top, right, bottom) through the lens, and of the bare screen.
    std::array<float, 4> GetLeftEyeVisibleTanAngles() const;
    std::array<float, 4> GetLeftEyeNoLensTanAngles() const;
    engine::Rect GetLeftEyeVisibleScreenRect(const std::array<float, 4>& undistortedFrustum) const;
};

} // namespace vr
