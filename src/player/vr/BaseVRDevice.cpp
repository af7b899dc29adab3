/*
 * Derives what each eye needs for drawing from the viewer profile: a pose, projections and
 * viewports. ComputeEyesFromProfile works out the left eye from tan-angles and mirrors it for the
 * right, and the getters hand out the stored results. A change to Profile has no effect on them
 * until ComputeEyesFromProfile runs again. GetDevice makes the process's one device when there is
 * none, and Destroy drops it.
 */
#include "player/vr/BaseVRDevice.h"

#include "player/vr/ZentraEditorDevice.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {
std::unique_ptr<BaseVRDevice> g_device;

double Tan(double degrees) {
    return std::tan(degrees * M_PI / 180.0);
}
} // namespace

// Does not call Init, which is left to the caller. After Destroy the next call returns a new
// object, so an older pointer must not be kept.
BaseVRDevice* BaseVRDevice::GetDevice() {
    if (!g_device)
        g_device = std::make_unique<ZentraEditorDevice>();
    return g_device.get();
}

void BaseVRDevice::OnPause(bool pause) {
    if (!pause)
        UpdateScreenData();
}

void BaseVRDevice::Destroy() {
    if (g_device.get() == this)
        g_device.reset(); // deletes this: nothing may follow
}

// Center gives null, so callers must check; for the same value GetProjection answers with the
// identity and GetViewport with a default rectangle.
const Pose3D* BaseVRDevice::GetEyePose(Eye eye) const {
    switch (eye) {
    case Eye::Left:
        return &leftEyePose;
    case Eye::Right:
        return &rightEyePose;
    default:
        return nullptr;
    }
}

engine::Mat4 BaseVRDevice::GetProjection(Eye eye, Distortion distortion) const {
    bool d = distortion == Distortion::Distorted;
    switch (eye) {
    case Eye::Left:
        return d ? leftEyeDistortedProjection : leftEyeUndistortedProjection;
    case Eye::Right:
        return d ? rightEyeDistortedProjection : rightEyeUndistortedProjection;
    default:
        return engine::Mat4::Identity();
    }
}

engine::Rect BaseVRDevice::GetViewport(Eye eye, Distortion distortion) const {
    bool d = distortion == Distortion::Distorted;
    switch (eye) {
    case Eye::Left:
        return d ? leftEyeDistortedViewport : leftEyeUndistortedViewport;
    case Eye::Right:
        return d ? rightEyeDistortedViewport : rightEyeUndistortedViewport;
    default:
        return {};
    }
}

// Off-centre perspective matrix from edges on the near plane; tan-angles fit unscaled because the
// callers here pass n = 1. For l = -1 and r = 0.5, m(0,0) is 2 / 1.5 = 1.33 and m(0,2) is -0.5 /
// 1.5 = -0.33. Opposite edges must differ, as must n and f, or it divides by zero.
engine::Mat4 BaseVRDevice::MakeProjection(float l, float t, float r, float b, float n, float f) {
    engine::Mat4 m = engine::Mat4::Zero();
    m(0, 0) = 2 * n / (r - l);
    m(1, 1) = 2 * n / (t - b);
    m(0, 2) = (r + l) / (r - l);
    m(1, 2) = (t + b) / (t - b);
    m(2, 2) = (n + f) / (n - f);
    m(2, 3) = 2 * n * f / (n - f);
    m(3, 2) = -1;
    return m;
}

// Every edge of the left eye's half of the screen, as tan-angles from the left lens centre (without the
// lens). The bottom edge is half the screen's height below the centre, as the top one is above it.
static std::array<float, 4> LeftEyeScreenEdges(const CardboardProfile& p) {
    // A quarter of the width, since one eye has half the screen. With width 0.11, separation 0.06
    // and screenDistance 0.04, centerX is 0.0025 and the edges are -0.025 / 0.04 = -0.625 and 0.03
    // / 0.04 = 0.75.
    float halfWidth = p.screen.width / 4;
    float halfHeight = p.screen.height / 2;
    float centerX = p.device.lenses.separation / 2 - halfWidth;
    float centerY = -p.VerticalLensOffset();
    float centerZ = p.device.lenses.screenDistance;
    return {(centerX - halfWidth) / centerZ, (centerY + halfHeight) / centerZ,
            (centerX + halfWidth) / centerZ, (centerY - halfHeight) / centerZ};
}

static std::array<float, 4> NearerToAxis(const std::array<float, 4>& fov,
                                         const std::array<float, 4>& screen) {
    return {std::max(fov[0], screen[0]), std::min(fov[1], screen[1]), std::min(fov[2], screen[2]),
            std::max(fov[3], screen[3])};
}

std::array<float, 4> BaseVRDevice::GetLeftEyeVisibleTanAngles() const {
    const auto& fov = Profile.device.maxFOV;
    std::array<float, 4> fovAngles{float(Tan(-fov.outer)), float(Tan(fov.upper)), float(Tan(fov.inner)),
                                   float(Tan(-fov.lower))};
    auto edges = LeftEyeScreenEdges(Profile);
    // The view limits are compared as seen through the lens, so the bare screen edges must be
    // distorted first; GetLeftEyeNoLensTanAngles instead takes the limits back through the
    // inverse.
    for (float& e : edges)
        e = Profile.device.distortion.distort(e);
    return NearerToAxis(fovAngles, edges);
}

std::array<float, 4> BaseVRDevice::GetLeftEyeNoLensTanAngles() const {
    const auto& fov = Profile.device.maxFOV;
    const auto& inv = Profile.device.inverse;
    std::array<float, 4> fovAngles{inv.distort(float(Tan(-fov.outer))), inv.distort(float(Tan(fov.upper))),
                                   inv.distort(float(Tan(fov.inner))), inv.distort(float(Tan(-fov.lower)))};
    return NearerToAxis(fovAngles, LeftEyeScreenEdges(Profile));
}

// Gives fractions of the screen, measured from its bottom left corner. It undoes
// LeftEyeScreenEdges: with the same 0.11, 0.06 and 0.04, eyeX is 0.025, so -0.625 becomes 0 and
// 0.75 becomes 0.055 / 0.11 = 0.5.
engine::Rect BaseVRDevice::GetLeftEyeVisibleScreenRect(const std::array<float, 4>& t) const {
    float d = Profile.device.lenses.screenDistance;
    float eyeX = (Profile.screen.width - Profile.device.lenses.separation) / 2;
    float eyeY = Profile.VerticalLensOffset() + Profile.screen.height / 2;
    float left = (eyeX + t[0] * d) / Profile.screen.width;
    float top = (eyeY + t[1] * d) / Profile.screen.height;
    float right = (eyeX + t[2] * d) / Profile.screen.width;
    float bottom = (eyeY + t[3] * d) / Profile.screen.height;
    return {left, bottom, right - left, top - bottom};
}

void BaseVRDevice::ComputeEyesFromProfile() {
    float separation = Profile.device.lenses.separation;
    leftEyePose.Set(engine::Mat4::Translate({-separation / 2, 0, 0}));
    auto visible = GetLeftEyeVisibleTanAngles();
    auto noLens = GetLeftEyeNoLensTanAngles();
    leftEyeDistortedProjection = MakeProjection(visible[0], visible[1], visible[2], visible[3], 1, 1000);
    leftEyeUndistortedProjection = MakeProjection(noLens[0], noLens[1], noLens[2], noLens[3], 1, 1000);
    leftEyeUndistortedViewport = GetLeftEyeVisibleScreenRect(noLens);
    leftEyeDistortedViewport = leftEyeUndistortedViewport;

    rightEyePose.Set(engine::Mat4::Translate({separation / 2, 0, 0}));
    rightEyeDistortedProjection = leftEyeDistortedProjection;
    // Mirroring swaps and negates the left and right edges: their difference stays, their sum
    // changes sign, so only this term flips.
    rightEyeDistortedProjection(0, 2) = -rightEyeDistortedProjection(0, 2);
    rightEyeUndistortedProjection = leftEyeUndistortedProjection;
    rightEyeUndistortedProjection(0, 2) = -rightEyeUndistortedProjection(0, 2);
    engine::Rect r = leftEyeUndistortedViewport;
    // Mirrored about the screen's middle: x 0.05 with width 0.4 becomes 0.55.
    r.x = 1 - (r.x + r.width);
    rightEyeUndistortedViewport = r;
    rightEyeDistortedViewport = r;
}

} // namespace vr
