/*
 * Runs the stereo view's life cycle around one device. Awake claims the singleton and starts the
 * device, OnEnable starts a coroutine that closes each frame, and OnDestroy takes the device down.
 * Input flags gather on the device during the frame; the coroutine moves them into this component,
 * fires the callbacks and opens the next frame's update. The accessors pass straight through to
 * the current device.
 */
#include "player/vr/Cardboard.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "player/vr/CardboardUILayer.h"

namespace vr {

ENGINE_COMPONENT(Cardboard)

namespace {
engine::Ref<Cardboard> g_sdk;

std::string Joined(const std::vector<std::string>& causes) {
    std::string out;
    for (const auto& c : causes)
        out += (out.empty() ? "" : "; ") + c;
    return out;
}
} // namespace

void Cardboard::Describe(engine::TypeBuilder<Cardboard>& b) {
    b.Field("distortionCorrection", &Cardboard::distortionCorrection)
        .Field("vrModeEnabled", &Cardboard::vrModeEnabled)
        .Field("enableAlignmentMarker", &Cardboard::enableAlignmentMarker)
        .Field("enableSettingsButton", &Cardboard::enableSettingsButton)
        .Field("TapIsTrigger", &Cardboard::TapIsTrigger)
        .Field("neckModelScale", &Cardboard::neckModelScale)
        .Field("autoDriftCorrection", &Cardboard::autoDriftCorrection)
        .Field("autoUntiltHead", &Cardboard::autoUntiltHead)
        .Field("simulateDistortionCorrection", &Cardboard::simulateDistortionCorrection)
        .Field("UseZentraRemoteInput", &Cardboard::UseZentraRemoteInput)
        .Field("screenSize", &Cardboard::screenSize)
        .Field("deviceType", &Cardboard::deviceType);
}

// Awake also sets g_sdk, so the scene search is needed only when a caller comes before the
// component has woken.
Cardboard* Cardboard::SDK() {
    if (!g_sdk)
        g_sdk = engine::SceneObject::FindObjectOfType<Cardboard>();
    if (!g_sdk) {
        engine::Log::Info("Creating Cardboard object");
        auto* o = engine::SceneObject::Create("Cardboard");
        g_sdk = o->AddComponent<Cardboard>();
    }
    return g_sdk.get();
}

BaseVRDevice* Cardboard::device() const {
    return BaseVRDevice::GetDevice();
}

void Cardboard::Awake() {
    // A second component switches itself off and leaves g_sdk alone; the g_sdk checks in the other
    // handlers then keep it from pausing or destroying the first one's device.
    if (g_sdk && g_sdk.get() != this) {
        engine::Log::Warning("Cardboard SDK object should be a singleton.");
        SetEnabled(false);
        return;
    }
    g_sdk = this;
    StartDevice();
    // the screen is cleared before the eyes draw into their viewports
    engine::SceneObject* holder = sceneObject();
    // An object that already has a camera keeps it untouched; the clearing camera goes on a child
    // instead.
    if (holder->GetComponent<engine::Camera>())
        holder = engine::SceneObject::Create("CardboardDummy", holder);
    auto* dummy = holder->AddComponent<engine::Camera>();
    dummy->clearFlags = engine::CameraClearFlags::SolidColor;
    dummy->backgroundColor = {0, 0, 0, 1};
    // An empty mask draws no objects, so this camera does nothing but clear.
    dummy->cullingMask = 0;
    dummy->depth = -100;
    // Looks the component up through g_sdk at call time rather than holding on to this one. Reset
    // recentres the view unless the device overrides it.
    m_sceneLoaded = engine::SceneManager::sceneLoaded().Add(this, [](engine::Scene*) {
        if (g_sdk)
            g_sdk->device()->Reset();
    });
}

void Cardboard::StartDevice() {
    // a device left from an earlier start goes; the new one starts from the built-in profile
    BaseVRDevice::GetDevice()->Destroy();
    // Must be fetched again, because Destroy has just deleted the object the previous call
    // returned.
    BaseVRDevice* d = BaseVRDevice::GetDevice();
    d->Init();
    std::vector<std::string> causes;
    m_nativeDistortion = d->SupportsNativeDistortionCorrection(causes);
    if (!causes.empty())
        engine::Log::Warning("Built-in distortion correction disabled. Causes: [" + Joined(causes) + "]");
    // The list is shared by both queries; without this the distortion causes would show up again
    // in the UI layer warning.
    causes.clear();
    m_nativeUILayer = d->SupportsNativeUILayer(causes);
    if (!causes.empty())
        engine::Log::Warning("Built-in UI layer disabled. Causes: [" + Joined(causes) + "]");
    // Goes to the device directly, since SetVRModeEnabled returns early when the value equals the
    // field and a new device would never be told.
    d->SetVRModeEnabled(vrModeEnabled);
    if (m_nativeDistortion)
        d->SetDistortionCorrectionEnabled(distortionCorrection);
    if (m_nativeUILayer) {
        d->SetAlignmentMarkerEnabled(enableAlignmentMarker);
        d->SetSettingsButtonEnabled(enableSettingsButton);
    }
    d->SetNeckModelScale(neckModelScale);
    d->SetAutoDriftCorrectionEnabled(autoDriftCorrection);
    d->UpdateScreenData();
}

void Cardboard::OnEnable() {
    if (g_sdk.get() != this)
        return;
    device()->OnPause(false);
    m_endOfFrame = StartCoroutine(EndOfFrame());
}

// Ending the coroutine also ends the drawing and hiding of the UI layer, so the layer has to be
// hidden here.
void Cardboard::OnDisable() {
    StopCoroutine(m_endOfFrame);
    if (g_sdk.get() == this)
        device()->OnPause(true);
    if (m_uiLayer)
        m_uiLayer->Hide();
}

void Cardboard::OnApplicationPause(bool pause) {
    if (g_sdk.get() == this)
        device()->OnPause(pause);
}

void Cardboard::OnApplicationFocus(bool focus) {
    if (g_sdk.get() == this)
        device()->OnFocus(focus);
}

void Cardboard::OnDestroy() {
    engine::SceneManager::sceneLoaded().Remove(m_sceneLoaded);
    // The layer sits on a root object of its own, so it does not go away with this component's
    // object.
    if (m_uiLayer)
        engine::Destroy(m_uiLayer->sceneObject());
    if (g_sdk.get() == this) {
        // Device first, then the reference. A later call to device() would create a fresh device,
        // so nothing here may ask for it afterwards.
        device()->Destroy();
        g_sdk = {};
    }
}

void Cardboard::SetVRModeEnabled(bool enabled) {
    if (enabled == vrModeEnabled)
        return;
    device()->SetVRModeEnabled(enabled);
    vrModeEnabled = enabled;
}

void Cardboard::UpdateScreenData(float separation, float offset, float screenDis, float distortion_w,
                                 float distortion_h, float fov) {
    device()->UpdateScreenDataWithValue(separation, offset, screenDis, distortion_w, distortion_h, fov);
}

// The reference points into the device and dies with it, so it must not be kept across StartDevice
// or OnDestroy.
const CardboardProfile& Cardboard::Profile() const {
    return device()->Profile;
}
const Pose3D& Cardboard::HeadPose() const {
    return device()->headPose;
}
const Pose3D* Cardboard::EyePose(Eye eye) const {
    return device()->GetEyePose(eye);
}
engine::Mat4 Cardboard::Projection(Eye eye, Distortion distortion) const {
    return device()->GetProjection(eye, distortion);
}
engine::Rect Cardboard::Viewport(Eye eye, Distortion distortion) const {
    return device()->GetViewport(eye, distortion);
}

void Cardboard::UpdateState() {
    // The first call in a frame does the work; later ones, including the coroutine's own, return
    // at once until EndOfFrame clears m_updated.
    if (m_updated)
        return;
    m_updated = true;
    BaseVRDevice* d = device();
    d->UpdateState();
    if (TapIsTrigger) {
        // Releasing the button or finger counts as the trigger and Escape as the tilt. The flags
        // are only ever set here, so one raised by the device itself is kept.
        if (engine::Input::GetMouseButtonUp(0))
            d->triggered = true;
        if (engine::Input::GetKeyUp(engine::KeyCode::Escape))
            d->tilted = true;
    }
}

void Cardboard::Recenter() {
    device()->Recenter();
}

// The image effect stands in only where the device cannot correct distortion itself, and only with
// both switches on.
bool Cardboard::UseDistortionEffect() const {
    return !m_nativeDistortion && distortionCorrection && vrModeEnabled;
}

engine::Coroutine Cardboard::EndOfFrame() {
    for (;;) {
        co_await engine::EndOfFrame{};
        // Covers frames in which nobody asked for the state earlier, so input is still polled.
        UpdateState();
        BaseVRDevice* d = device();
        d->PostRender(vrModeEnabled);
        if (vrModeEnabled && !m_nativeUILayer) {
            if (!m_uiLayer) {
                // a root of its own: the rig it belongs to turns with the head, the screen does not
                auto* o = engine::SceneObject::Create("CardboardUILayer");
                m_uiLayer = o->AddComponent<CardboardUILayer>();
            }
            if (m_uiLayer)
                m_uiLayer->Draw(enableAlignmentMarker, enableSettingsButton);
        } else if (m_uiLayer) {
            m_uiLayer->Hide();
        }
        // The flags are copied and cleared before the callbacks run, so Triggered() and Tilted()
        // already give the new values inside them and hold until the next end of frame.
        m_triggered = d->triggered;
        m_tilted = d->tilted;
        d->triggered = d->tilted = false;
        if (m_tilted && onTilt)
            onTilt();
        if (m_triggered && onTrigger)
            onTrigger();
        // Cleared last: an UpdateState call made from onTilt or onTrigger still belongs to the
        // finished frame and does nothing.
        m_updated = false;
    }
}

} // namespace vr
