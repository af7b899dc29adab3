/*
 * Builds the head pose each frame from one of two sources, the gyroscope attitude or the angles
 * gathered from the mouse, and derives the button flags from input released in that frame. The
 * lens profile is handled apart from this: it comes from the SDK's screen and device settings or
 * from six explicit values, which are remembered so that a resume can apply them again.
 */
#include "player/vr/ZentraEditorDevice.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "player/vr/Cardboard.h"
#include "player/vr/GyroscopeInput.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {
bool Finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}
} // namespace

// Negating z and w is the same rotation as negating x and y, since q and -q turn alike. The
// quarter turn about x is multiplied on the left, so it applies after the attitude.
engine::Quat ZentraEditorDevice::ConvertAttitude(engine::Quat a) {
    return engine::Quat::AngleAxis(90, {1, 0, 0}) * engine::Quat{a.x, a.y, -a.z, -a.w};
}

void ZentraEditorDevice::Init() {
    GyroscopeInput::Connect();
    engine::Input::gyro().SetEnabled(true);
}

bool ZentraEditorDevice::RemoteCommunicating() {
    // The sum is a squared rate, so the threshold corresponds to a rate of about 0.22. Once
    // latched, the rate is no longer read.
    if (!remoteCommunicating) {
        engine::Vec3 r = engine::Input::gyro().rotationRate();
        remoteCommunicating = double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z > 0.05;
    }
    return remoteCommunicating;
}

void ZentraEditorDevice::UpdateState() {
    Cardboard* sdk = Cardboard::SDK();
    engine::Quat rotation;
    if (sdk->UseZentraRemoteInput && RemoteCommunicating()) {
        rotation = ConvertAttitude(engine::Input::gyro().attitude() * initialRotation);
    } else {
        using engine::Input;
        using engine::KeyCode;
        bool ctrl = false;
        if (Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt)) {
            mouseX += Input::GetAxis("Mouse X") * 5;
            // Keeps yaw within -180 to 180: 178 plus a step of 5 gives 183, stored as -177.
            if (mouseX <= -180)
                mouseX += 360;
            else if (mouseX > 180)
                mouseX -= 360;
            mouseY = std::clamp(mouseY + Input::GetAxis("Mouse Y") * -2.4f, -85.0f, 85.0f);
        } else if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl)) {
            ctrl = true;
            mouseZ = std::clamp(mouseZ + Input::GetAxis("Mouse X") * 5, -85.0f, 85.0f);
        }
        // Roll eases back to level unless Ctrl is held. The share removed grows with frame time:
        // half of it at 0.1 s, about a seventh at 1/60 s.
        if (!ctrl && sdk->autoUntiltHead) {
            float dt = float(engine::Time::deltaTime());
            mouseZ += (0 - mouseZ) * std::clamp(dt / (dt + 0.1f), 0.0f, 1.0f);
        }
        rotation = engine::Quat::Euler(mouseY, mouseX, mouseZ);
    }
    // Subtracting the upright neck height puts a level head at (0, 0, -0.08) times the scale, so
    // only turning the head moves it from there.
    engine::Vec3 position =
        (rotation * neckOffset - engine::Vec3{0, 1, 0} * neckOffset.y) * sdk->neckModelScale;
    headPose.Set(position, rotation);
    triggered = engine::Input::GetMouseButtonUp(0);
    tilted = engine::Input::GetKeyUp(engine::KeyCode::Escape);
}

void ZentraEditorDevice::UpdateScreenData() {
    Cardboard* sdk = Cardboard::SDK();
    Profile = CardboardProfile::GetKnownProfile(sdk->screenSize, sdk->deviceType);
    ComputeEyesFromProfile();
}

void ZentraEditorDevice::UpdateScreenDataWithValue(float separation, float offset, float screenDis,
                                                   float distortion_w, float distortion_h, float fov) {
    // A lens on the screen, a field of view of nothing or of half the sphere makes no eye: the view keeps
    // the profile it has.
    if (!Finite({separation, offset, screenDis, distortion_w, distortion_h, fov}) || screenDis <= 0 ||
        fov <= 0 || fov >= 90) {
        engine::Log::Warning("[Cardboard]: glasses values left unused (screen distance " +
                             std::to_string(screenDis) + ", field of view " + std::to_string(fov) + ")");
        return;
    }
    CardboardProfile p;
    p.screen = CardboardProfile::KnownScreen(CardboardProfile::ScreenSizes::other);
    p.device.lenses = {separation, offset, screenDis, CardboardProfile::Lenses::AlignBottom};
    p.device.maxFOV = {fov, fov, fov, fov};
    p.device.distortion = {distortion_w, distortion_h};
    // If no inverse can be fitted, the profile keeps its default one.
    if (auto inverse = CardboardProfile::ApproximateInverse(distortion_w, distortion_h, 1, 10))
        p.device.inverse = *inverse;
    Profile = p;
    ComputeEyesFromProfile();
    // Stored only after the checks above have passed, so OnPause() never replays rejected values.
    m_glasses = std::array{separation, offset, screenDis, distortion_w, distortion_h, fov};
}

void ZentraEditorDevice::OnPause(bool pause) {
    if (pause)
        return;
    if (auto g = m_glasses)
        UpdateScreenDataWithValue((*g)[0], (*g)[1], (*g)[2], (*g)[3], (*g)[4], (*g)[5]);
    else
        UpdateScreenData();
}

// Yaw and roll return to zero while pitch stays. The last call is made for its side effect, as it
// may latch the gyroscope.
void ZentraEditorDevice::Recenter() {
    mouseX = 0;
    mouseZ = 0;
    RemoteCommunicating();
}

} // namespace vr
