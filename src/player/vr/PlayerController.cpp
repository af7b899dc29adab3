/*
 * Turns the viewer's head and switches between the two-eyed VR view and the single view. Each
 * Update takes the gyroscope's attitude once the sensor has shown movement and gyroEnabled is set,
 * otherwise the pointer drag and arrow keys; then it looks for a swipe that changes the work or
 * live room, and last keeps the view on a half-sphere picture. The joystick turns the same head
 * through cameraRotationControl. The mode setters change VrModeEnabled first, since the eye layers
 * are worked out from it.
 */
#include "player/vr/PlayerController.h"

#include "create/editor/ZAVVideoEditorBridge.h"
#include "engine/app/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "live/room/LiveFacade.h"
#include "player/core/MediaController.h"
#include "player/vr/CameraController.h"
#include "player/vr/Cardboard.h"
#include "player/vr/CardboardEye.h"
#include "player/vr/GyroscopeInput.h"
#include "player/vr/JoyStickController.h"
#include "player/vr/RokidStationMouseRaycaster.h"
#include "player/vr/StereoController.h"
#include "player/vr/ZentraEditorDevice.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/state/StateManager.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(PlayerController)

namespace {
engine::Ref<PlayerController> g_instance;

// Degrees in -180..180.
float Signed(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    // After fmod one correction is enough: 270 becomes -90 and -190 becomes 170, while -180 comes
    // out as 180.
    if (degrees > 180)
        degrees -= 360;
    if (degrees <= -180)
        degrees += 360;
    return degrees;
}
} // namespace

void PlayerController::Describe(engine::TypeBuilder<PlayerController>& b) {
    b.Field("gyroEnabled", &PlayerController::gyroEnabled)
        .Field("VrModeEnabled", &PlayerController::VrModeEnabled)
        .Field("HeadTransfrom", &PlayerController::HeadTransfrom)
        .Field("gaze", &PlayerController::gaze)
        .Field("orbitSpeed", &PlayerController::orbitSpeed)
        .Field("downEulerLimit", &PlayerController::downEulerLimit)
        .Field("upEulerLimit", &PlayerController::upEulerLimit)
        .Field("dragDegreesPerPixel", &PlayerController::dragDegreesPerPixel);
}

PlayerController* PlayerController::instence() {
    // The search, inactive objects included, runs only while no controller is kept, for instance
    // when a caller comes before Awake.
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<PlayerController>(true);
    return g_instance.get();
}

engine::SceneObject* PlayerController::head() const {
    // Without a separate head the controller's own object is turned.
    return HeadTransfrom ? HeadTransfrom.get() : sceneObject();
}

Cardboard* PlayerController::cardboard() const {
    return sceneObject()->GetComponent<Cardboard>();
}

void PlayerController::Awake() {
    g_instance = this;
    GyroscopeInput::Connect();
    engine::Input::gyro().SetEnabled(true);
}

void PlayerController::Start() {
    ApplyEyeLayers();
}

// In VR mode the main camera sees every layer (so a change to either eye's picture is drawn) and each eye
// leaves out the other's layer; one view leaves out the right eye's.
void PlayerController::ApplyEyeLayers() {
    auto* stereo = sceneObject()->GetComponentInChildren<StereoController>(true);
    engine::Camera* main = stereo ? stereo->camera() : nullptr;
    // With no stereo controller or camera the eyes' masks stay untouched too.
    if (!main)
        return;
    if (VrModeEnabled)
        main->cullingMask |= 1 << kRightEyeLayer;
    else
        main->cullingMask &= ~(1 << kRightEyeLayer);
    for (CardboardEye* eye : stereo->Eyes())
        eye->toggleCullingMask = 1 << (eye->eye == Cardboard::Eye::Right ? kLeftEyeLayer : kRightEyeLayer);
}

void PlayerController::OnDestroy() {
    // A controller that woke later may already have taken the place; only the current one clears
    // it.
    if (g_instance == this)
        g_instance.reset();
}

void PlayerController::SetToVRMode() {
    VrModeEnabled = true;
    HomeFacade::instence().isVRModel = true;
    if (Cardboard* c = cardboard()) {
        c->SetVRModeEnabled(true);
        UpdateCardboardData();
    }
    // Both modes start with the gyroscope driving, even if ChangeGyroEnabled had turned it off
    // before.
    gyroEnabled = true;
    SetGazeActivity(true);
    ApplyEyeLayers();
}

void PlayerController::SetToNormalMode() {
    VrModeEnabled = false;
    HomeFacade::instence().isVRModel = false;
    if (Cardboard* c = cardboard())
        c->SetVRModeEnabled(false);
    gyroEnabled = true;
    SetGazeActivity(false);
    ApplyEyeLayers();
}

void PlayerController::UpdateCardboardData() {
    Cardboard* c = cardboard();
    GlassViewSeting* g = HomeFacade::instence().CurrentGlassViewSeting();
    // With no Cardboard or no current glasses setting, the screen data stays as it was.
    if (c && g)
        c->UpdateScreenData(g->separation, g->offset, g->screenDis, g->distortionDis_w, g->distortionDis_h,
                            g->fov);
}

void PlayerController::SetGazeActivity(bool show) {
    if (gaze)
        gaze->SetActive(show);
}

void PlayerController::ChangeGyroEnabled() {
    gyroEnabled = !gyroEnabled;
    // The shorter interval is asked for only when switching on; switching off leaves the sensor
    // running at its rate and merely stops the head from following it.
    if (gyroEnabled)
        engine::Input::gyro().SetUpdateInterval(0.015f);
}

bool PlayerController::GyroDrives() const {
    return gyroEnabled && m_gyroMoved;
}

bool PlayerController::LookedByDrag() const {
    // On the frame of a new press the flag may still stem from the previous drag, so it does not
    // count until that frame is over.
    return m_lookDragged && !engine::Input::GetMouseButtonDown(0);
}

void PlayerController::ResetLook() {
    head()->transform().SetLocalRotation({});
}

void PlayerController::cameraRotationControl(engine::Vec2 axis, float seconds) {
    upLimit = 90 - downEulerLimit;
    downLimit = 90 - upEulerLimit;
    engine::Transform& t = head()->transform();
    engine::Vec3 e = t.eulerAngles();
    // A negative time stands for the length of the current frame; the key tap passes its own 0.5.
    float dt = seconds >= 0 ? seconds : float(engine::Time::deltaTime());
    // With an orbitSpeed of 100, a full axis held for half a second turns 45 degrees. Roll is set
    // to zero below, so the horizon stays level.
    float pitch = e.x + 0.9f * axis.y * orbitSpeed * dt;
    float yaw = e.y - 0.9f * axis.x * orbitSpeed * dt;
    t.SetEulerAngles({ClampOrbitPitch(pitch, downEulerLimit, upEulerLimit), yaw, 0});
}

bool PlayerController::PressedOnControl(engine::Vec2 at) const {
    engine::EventSystem* es = engine::EventSystem::current();
    // Without an event system nothing can be hit and the drag is free to turn the view.
    if (!es)
        return false;
    for (const engine::RaycastHit& hit : es->RaycastAll(at))
        if (hit.object && (hit.object->GetComponentInParent<JoyStickController>() ||
                           hit.object->GetComponentInParent<engine::ScrollRect>() ||
                           hit.object->GetComponentInParent<engine::Slider>()))
            return true;
    return false;
}

void PlayerController::Drag() {
    using engine::Input;
    if (!Input::GetMouseButton(0)) {
        m_dragging = false;
        return;
    }
    engine::Vec3 at = Input::mousePosition();
    // the press itself does not turn; the moves while it is held do
    if (!m_dragging) {
        m_dragging = true;
        m_lookDragged = false;
        m_pressAt = {at.x, at.y};
        // Decided once at the press, so a drag that starts on the joystick and leaves it still
        // does not turn the view.
        m_pressOnControl = PressedOnControl({at.x, at.y});
        return;
    }
    // the joystick, a slider or a list takes the drag itself
    if (m_pressOnControl)
        return;
    // The distance is measured from the press, and the flag stays set even if the pointer comes
    // back. The view itself turns from the first moved pixel; the slop only decides what
    // LookedByDrag says about the release.
    if ((engine::Vec2{at.x, at.y} - m_pressAt).Length() >= kClickSlop)
        m_lookDragged = true;
    float dx = Input::GetAxis("Mouse X") * 10, dy = Input::GetAxis("Mouse Y") * 10; // pixels
    if (dx == 0 && dy == 0)
        return;
    float perPixel = dragDegreesPerPixel;
    if (perPixel <= 0) {
        engine::Camera* main = engine::Camera::main();
        float fov = main ? main->fieldOfView : 60;
        // A drag over the whole screen height turns by one field of view: 60 degrees on 1080
        // pixels is about 0.056 degrees per pixel. The lower bound of 1 prevents a division by
        // zero.
        perPixel = fov / float(std::max(engine::Screen::height(), 1));
    }
    engine::Transform& t = head()->transform();
    engine::Vec3 e = t.eulerAngles();
    // the picture follows the pointer: dragging right looks left, dragging up looks down
    float pitch = std::clamp(Signed(e.x) + dy * perPixel, -90.0f, 90.0f);
    float yaw = e.y - dx * perPixel;
    t.SetEulerAngles({pitch, yaw, 0});
}

// A 180-degree work in normal mode has nothing behind it: the view's edges stay on the picture.
void PlayerController::LimitToPicture() {
    MediaController* player = MediaController::Instance();
    engine::Camera* main = engine::Camera::main();
    // In VR mode the head may turn freely, as nothing is limited there.
    if (VrModeEnabled || !player || !main)
        return;
    int type = player->currentVideoType();
    if (type < 110 || type > 112)
        return;
    // The camera's field of view is vertical, so half the horizontal one comes from the aspect: 60
    // degrees at 16:9 gives about 45.7, which leaves the yaw a limit of about 44.3 degrees to
    // either side.
    float halfWidth =
        std::atan(std::tan(main->fieldOfView * engine::kDeg2Rad / 2) * main->aspect()) * engine::kRad2Deg;
    float limit = std::max(0.0f, 90 - halfWidth);
    engine::Transform& t = head()->transform();
    engine::Vec3 e = t.eulerAngles();
    // Euler angles may come as 0 to 360, where 350 means 10 degrees to the left; clamped unsigned,
    // it would jump to the right edge.
    float yaw = Signed(e.y);
    if (std::fabs(yaw) > limit)
        t.SetEulerAngles({e.x, std::clamp(yaw, -limit, limit), e.z});
}

void PlayerController::CheckSwipe() {
    using engine::Input;
    bool touchBegan = Input::touchCount() > 0 && Input::GetTouch(0).phase == engine::TouchPhase::Began;
    if (Input::GetMouseButtonDown(0) || touchBegan) {
        // a touch that begins on a list or a slider scrolls or slides, wherever it ends
        isSlidingScollView = false;
        if (engine::EventSystem* es = engine::EventSystem::current()) {
            engine::Vec3 mouse = Input::mousePosition();
            engine::Vec2 at = touchBegan ? Input::GetTouch(0).position : engine::Vec2{mouse.x, mouse.y};
            for (const engine::RaycastHit& hit : es->RaycastAll(at))
                if (hit.object && (hit.object->GetComponentInParent<engine::ScrollRect>() ||
                                   hit.object->GetComponentInParent<engine::Slider>()))
                    isSlidingScollView = true;
        }
    }
    // Exactly one finger makes a swipe, and none counts while a form has the video paused.
    if (isSlidingScollView || UIManager::GetInstance()->UIPanelPauseVideo || Input::touchCount() != 1)
        return;
    engine::Touch touch = Input::GetTouch(0);
    float dx = touch.deltaPosition.x, dy = touch.deltaPosition.y;
    // The movement tested is that of the touch's final update, not the whole path. A delta of 12
    // up and 4 across passes; 12 and 12 does not, because the vertical part must be larger.
    if (std::fabs(dy) < 5 || std::fabs(dy) <= std::fabs(dx) || touch.phase != engine::TouchPhase::Ended)
        return;
    // five pixels exactly are no swipe either way
    if (dy <= 5 && dy >= -5)
        return;
    // Sent before the state is examined, so listeners get it even when no step follows.
    EventDispatcher::Instance().dispatchEvent(EventName::FILTER_CLICK_EVENT, true);
    States state = StateManager::GetInstance()->GetCurrentState();
    ZAVVideoEditorBridge* editor = ZAVVideoEditorBridge::instance.get();
    if (state == States::SuspendPlaying || (editor && editor->isEditorState))
        return;
    // a live room steps along the live list, never the feed
    if (state == States::Liveing) {
        // Deltas from -5 to 5 have been turned away above, so the other branch is always a
        // downward swipe.
        dy > 5 ? LiveFacade::GetInstance()->NextLive() : LiveFacade::GetInstance()->LastLive();
        return;
    }
    if (MediaController* player = MediaController::Instance())
        dy > 5 ? player->Next() : player->Prev();
}

void PlayerController::Update() {
    using engine::Input;
    using engine::KeyCode;
    // a drag's look lasts until its release has been seen (the click it would make)
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0))
        m_lookDragged = false;
    if (!m_gyroMoved) {
        engine::Vec3 r = Input::gyro().rotationRate();
        // The squared length passes 0.05 at a rate of about 0.22. Once set, the flag is not tested
        // again, so a device whose sensor never reports movement keeps the drag and the keys.
        m_gyroMoved = double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z > 0.05;
    }
    if (GyroDrives()) {
        engine::Quat target = ZentraEditorDevice::ConvertAttitude(Input::gyro().attitude());
        engine::Transform& t = head()->transform();
        // The head is set halfway between this object's rotation and the sensor's. When both are
        // the same object, a resting phone's remaining angle halves each frame, 40 to 20 to 10
        // degrees, which smooths the jitter.
        t.SetRotation(engine::Quat::Slerp(sceneObject()->transform().rotation(), target, 0.5f));
    } else {
        Drag();
        // a held arrow turns as the on-screen arrows do; a tap (pressed and released within one frame, as a
        // script's key line is) turns as half a second of holding
        const std::pair<KeyCode, engine::Vec2> arrows[] = {{KeyCode::UpArrow, {0, -1}},
                                                           {KeyCode::DownArrow, {0, 1}},
                                                           {KeyCode::LeftArrow, {1, 0}},
                                                           {KeyCode::RightArrow, {-1, 0}}};
        // while the station remote's cursor is on, its arrows move the cursor instead
        for (const auto& [key, axis] : arrows) {
            if (RokidStationMouseRaycaster::active())
                break;
            // A held key turns by frame time; the second branch is reached only when the key is
            // already up again in the frame of its press.
            if (Input::GetKey(key))
                cameraRotationControl(axis);
            else if (Input::GetKeyDown(key))
                cameraRotationControl(axis, 0.5f);
        }
    }
    CheckSwipe();
    // Has to follow the turning above, so that the yaw set by gyroscope, drag or keys is limited
    // within the same Update.
    LimitToPicture();
}

} // namespace vr
