// The stereo rig as drawn: the two eyes in the device's viewports with their own projections, the lens
// pass that puts each scene direction where the radial polynomial says, the normal mode's single view;
// and the head pose from a scripted gyroscope and from the pointer.
#include "support/FeedScene.h"
#include "support/Pixels.h"

#include "create/editor/ZAVVideoEditorBridge.h"
#include "engine/app/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/video/VideoPlayer.h"
#include "live/room/LiveFacade.h"
#include "live/room/LiveMediaController.h"
#include "live/room/LiveRecommendWorkManager.h"
#include "platform/Services.h"
#include "player/vr/CameraController.h"
#include "player/vr/Cardboard.h"
#include "player/vr/CardboardEye.h"
#include "player/vr/PlayerController.h"
#include "player/vr/StereoController.h"
#include "player/vr/ZentraEditorDevice.h"
#include "shell/PanelName.h"
#include "shell/phone/HomeFacade.h"
#include "shell/state/StateManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrtest {
namespace {

using engine::Color;
using engine::Vec3;
using Eye = vr::CardboardEnums::Eye;
using Dist = vr::CardboardEnums::Distortion;

const Color kBlack{0, 0, 0, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

engine::MeshDisplay* Quad(const std::string& name, Vec3 at, float size, Color c, int layer) {
    auto* o = engine::SceneObject::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    auto* d = o->AddComponent<engine::MeshDisplay>();
    d->mesh = engine::Mesh::Quad(size, size);
    d->material->color = c;
    d->doubleSided = true;
    return d;
}

// The rig as the main scene has it: the stereo component and the rig on "VRRig", the main camera below.
struct Rig {
    vr::Cardboard* cardboard;
    vr::PlayerController* player;
    engine::Camera* main;
    vr::StereoController* controller;
    explicit Rig(bool vrMode = true) {
        auto* rig = engine::SceneObject::Create("VRRig");
        cardboard = rig->AddComponent<vr::Cardboard>();
        cardboard->SetVRModeEnabled(vrMode);
        player = rig->AddComponent<vr::PlayerController>();
        auto* cam = engine::SceneObject::Create("Main Camera", rig);
        cam->SetTag("MainCamera");
        main = cam->AddComponent<engine::Camera>();
        main->clearFlags = engine::CameraClearFlags::SolidColor;
        main->backgroundColor = kBlack;
        main->fieldOfView = 60;
        controller = cam->AddComponent<vr::StereoController>();
    }
    vr::CardboardEye* eye(Eye e) {
        for (auto* x : controller->Eyes())
            if (x->eye == e)
                return x;
        return nullptr;
    }
};

class StereoPixels : public ::testing::Test {
protected:
    static constexpr int kWidth = 480, kHeight = 270;
    void SetUp() override {
        engine::Screen::SetResolution(kWidth, kHeight);
        std::string why;
        renderer = engine::Renderer::Create({}, &why);
        if (!renderer) {
            if (engine::testing::HasMesa() || std::getenv("CI"))
                FAIL() << "the headless renderer does not start: " << why;
            GTEST_SKIP() << "no Mesa driver on this machine: " << why;
        }
    }
    void Draw(int frames = 1) {
        world.RunFrames(frames);
        shot = renderer->Capture();
        ASSERT_TRUE(shot);
    }
    Color At(float x, float y) const {
        int px = std::clamp(int(x), 0, kWidth - 1), py = std::clamp(int(y), 0, kHeight - 1);
        return shot->GetPixel(px, shot->height() - 1 - py);
    }
    static bool Near(Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.1f && std::fabs(a.g - b.g) < 0.1f && std::fabs(a.b - b.b) < 0.1f;
    }
    engine::testing::World world;
    std::unique_ptr<engine::Renderer> renderer;
    std::shared_ptr<engine::Texture2D> shot;
};

// Where a point of an eye's viewport looks once the lens bends it: the bare screen's tan-angle through the
// lens-free projection, pushed out by r (1 + k1 r^2 + k2 r^4).
engine::Vec2 SeenThroughLens(vr::Cardboard& sdk, Eye eye, engine::Vec2 uv) {
    engine::Mat4 u = sdk.Projection(eye, Dist::Undistorted);
    // the vertical centre of a side-by-side eye is the lens axis (its offset is dropped for both pictures)
    double tx = ((uv.x * 2 - 1) + u(0, 2)) / u(0, 0), ty = (uv.y * 2 - 1) / u(1, 1);
    double r2 = tx * tx + ty * ty;
    const auto& k = sdk.Profile().device.distortion;
    double f = 1 + k.k1 * r2 + k.k2 * r2 * r2;
    return {float(tx * f), float(ty * f)};
}

TEST_F(StereoPixels, EachSceneDirectionLandsWhereTheLensPolynomialPutsIt) {
    Rig rig;
    rig.eye(Eye::Left)->toggleCullingMask = 1 << 9;
    rig.eye(Eye::Right)->toggleCullingMask = 1 << 8;
    vr::Cardboard& sdk = *rig.cardboard;
    ASSERT_FLOAT_EQ(sdk.Profile().device.distortion.k1, 0.441f); // the strongest built-in lens
    const float kDepth = 10;
    const engine::Vec2 samples[] = {{0.5f, 0.5f}, {0.2f, 0.5f}, {0.8f, 0.55f}, {0.5f, 0.2f}, {0.3f, 0.78f}};
    struct Mark {
        Eye eye;
        engine::Vec2 uv;
        engine::Vec2 bare; // where the mark would sit without the lens pass
    };
    std::vector<Mark> marks;
    for (Eye eye : {Eye::Left, Eye::Right}) {
        float eyeX = sdk.EyePose(eye)->Position().x;
        int i = 0;
        for (engine::Vec2 uv : samples) {
            engine::Vec2 t = SeenThroughLens(sdk, eye, uv);
            Quad("Mark", {eyeX + t.x * kDepth, t.y * kDepth, kDepth}, 0.3f, i++ % 2 ? kGreen : kRed,
                 eye == Eye::Left ? 8 : 9);
            marks.push_back({eye, uv, {}});
        }
    }
    Draw(3);
    for (const Mark& m : marks) {
        engine::Rect v = sdk.Viewport(m.eye, Dist::Distorted);
        float x = (v.x + m.uv.x * v.width) * kWidth, y = (v.y + m.uv.y * v.height) * kHeight;
        Color c = At(x, y);
        SCOPED_TRACE(::testing::Message() << (m.eye == Eye::Left ? "left" : "right") << " eye at (" << m.uv.x
                                          << ", " << m.uv.y << ") = pixel (" << x << ", " << y << ")");
        EXPECT_TRUE(Near(c, kRed) || Near(c, kGreen)) << c;
    }
    // Without the pass the marks off the centre sit elsewhere: the lens pass is what put them there.
    sdk.distortionCorrection = false;
    Draw(2);
    int moved = 0;
    for (const Mark& m : marks) {
        engine::Rect v = sdk.Viewport(m.eye, Dist::Distorted);
        Color c = At((v.x + m.uv.x * v.width) * kWidth, (v.y + m.uv.y * v.height) * kHeight);
        moved += !(Near(c, kRed) || Near(c, kGreen));
    }
    EXPECT_GE(moved, 6) << "of the 10 marks";
}

TEST_F(StereoPixels, EachEyeDrawsOnlyIntoItsViewportAndNormalModeFillsTheScreen) {
    Rig rig;
    // a wall ahead of each eye, its own colour
    Quad("LeftWall", {0, 0, 2}, 40, kRed, 8);
    Quad("RightWall", {0, 0, 2}, 40, kBlue, 9);
    Draw(3);
    vr::Cardboard& sdk = *rig.cardboard;
    engine::Rect l = sdk.Viewport(Eye::Left), r = sdk.Viewport(Eye::Right);
    ASSERT_LT(l.xMax(), r.x + 1e-3f);
    EXPECT_TRUE(Near(At((l.x + l.width / 2) * kWidth, kHeight / 2), kRed));
    EXPECT_TRUE(Near(At((r.x + r.width / 2) * kWidth, kHeight / 2), kBlue));
    // below the viewports the screen stays black
    ASSERT_GT(l.y * kHeight, 3);
    EXPECT_TRUE(Near(At((l.x + l.width / 2) * kWidth, 1), kBlack));
    // the eye cameras use the device's projections, sized for their eye
    auto* left = rig.eye(Eye::Left)->camera();
    EXPECT_NEAR(left->projectionMatrix()(1, 1), sdk.Projection(Eye::Left)(1, 1), 1e-5);
    EXPECT_NEAR(left->rect.x, l.x, 1e-5);
    EXPECT_NEAR(left->rect.width, l.width, 1e-5);

    // Normal mode: the main camera alone over the whole screen, no centre line.
    rig.player->SetToNormalMode();
    Draw(2);
    EXPECT_TRUE(rig.main->isActiveAndEnabled());
    EXPECT_TRUE(Near(At(kWidth / 2.0f, kHeight / 2.0f), kRed)) << "one view shows the left eye's picture";
    EXPECT_TRUE(Near(At(2, 2), kRed));
    auto* marker = engine::SceneObject::Find("AlignmentMarker");
    EXPECT_TRUE(!marker || !marker->activeInHierarchy());
    // and back
    rig.player->SetToVRMode();
    Draw(2);
    EXPECT_TRUE(Near(At((l.x + l.width / 2) * kWidth, kHeight / 2), kRed));
    marker = engine::SceneObject::Find("AlignmentMarker");
    ASSERT_TRUE(marker && marker->activeInHierarchy());
    EXPECT_TRUE(Near(At(kWidth / 2.0f, kHeight / 2.0f), Color{0.8f, 0.8f, 0.8f, 1})) << "the centre line";
}

// The settings button's gear: teeth out to one button width at 0, 60, 120... degrees from straight up,
// valleys at three quarters between them, a hole of 0.3125 in the middle; centred at half the screen's
// width, one button width above its bottom.
TEST_F(StereoPixels, TheSettingsGearHasItsTeethWhereTheAnglesPutThem) {
    engine::Screen::SetDpi(160);
    Rig rig;
    rig.cardboard->enableSettingsButton = true;
    Draw(3);
    float bw = 160 * 0.175f / 2; // 14 pixels
    engine::Vec2 centre{kWidth / 2.0f, bw};
    const Color kGear{0.8f, 0.8f, 0.8f, 1};
    // the angle from straight up, clockwise, and the radius in button widths
    auto at = [&](float fromUp, float radius) {
        float a = (90 - fromUp) * engine::kDeg2Rad;
        return At(centre.x + radius * bw * std::cos(a), centre.y + radius * bw * std::sin(a));
    };
    for (float tooth : {0.0f, 60.0f, 120.0f, 240.0f}) {
        SCOPED_TRACE(tooth);
        EXPECT_TRUE(Near(at(tooth + 4, 0.88f), kGear)) << "a tooth";
        EXPECT_TRUE(Near(at(tooth + 30, 0.88f), kBlack)) << "between two teeth";
        EXPECT_TRUE(Near(at(tooth + 30, 0.55f), kGear)) << "the ring below the valley";
    }
    EXPECT_TRUE(Near(At(centre.x, centre.y), kBlack)) << "the hole";
    rig.cardboard->enableSettingsButton = false;
    Draw(2);
    EXPECT_TRUE(Near(at(4, 0.88f), kBlack)) << "off, no gear";
}

// A rotation step of the view controls (and of the stand-alone orbit control): pitch by 0.9 x axis x speed
// x seconds, held at 85 degrees down and up; yaw the other way round for the rig.
TEST(RotationStep, PitchStopsShortOfStraightUpAndDown) {
    engine::testing::World world;
    Rig rig(false);
    auto* camera = engine::SceneObject::Create("OrbitCamera")->AddComponent<vr::CameraController>();
    world.RunFrames(1);
    auto pitchOf = [](const engine::Transform& t) {
        float p = t.localEulerAngles().x;
        return p > 180 ? p - 360 : p;
    };
    struct Case {
        float pitch;
        engine::Vec2 axis;
        float rigPitch, rigYaw;     // after one second of the rig's step (speed 30)
        float orbitPitch, orbitYaw; // after one step of the orbit control (speed 1)
    };
    for (const Case& c : {Case{0, {0, 1}, 27, 0, -1, 0}, Case{80, {0, 1}, 85, 0, 79, 0},
                          Case{-80, {0, -1}, -85, 0, -79, 0}, Case{70, {0, -20}, -85, 0, 85, 0},
                          Case{0, {1, 0}, 0, -27, 0, 1}, Case{10, {-2, 0}, 10, 54, 10, -2}}) {
        SCOPED_TRACE(::testing::Message() << c.pitch << " " << c.axis.x << "," << c.axis.y);
        engine::Transform& head = rig.player->head()->transform();
        head.SetEulerAngles({c.pitch, 0, 0});
        rig.player->cameraRotationControl(c.axis, 1);
        EXPECT_NEAR(pitchOf(head), c.rigPitch, 1e-3);
        float yaw = head.eulerAngles().y;
        EXPECT_NEAR(yaw > 180 ? yaw - 360 : yaw, c.rigYaw, 1e-3);
        engine::Transform& t = camera->sceneObject()->transform();
        t.SetLocalEulerAngles({c.pitch, 0, 0});
        camera->cameraRotationControl(c.axis);
        EXPECT_NEAR(pitchOf(t), c.orbitPitch, 1e-3);
        yaw = t.localEulerAngles().y;
        EXPECT_NEAR(yaw > 180 ? yaw - 360 : yaw, c.orbitYaw, 1e-3);
    }
}

TEST(HeadPose, AScriptedRotationRateTurnsTheHeadByItsIntegral) {
    engine::testing::World world;
    Rig rig(false);
    auto& gyro = dynamic_cast<platform::SimGyroscope&>(platform::Services::gyroscope());
    // the stereo device reads the gyroscope too once it has moved
    rig.cardboard->UseZentraRemoteInput = true;
    world.RunFrames(2);
    engine::Transform& head = rig.player->head()->transform();
    EXPECT_NEAR(head.forward().z, 1, 1e-5) << "at rest, before any motion, the view looks ahead";

    // 90 degrees a second about the phone's y axis, for one second: a quarter turn to the right
    gyro.AddRotationRate({0, -90, 0}, 1);
    world.Advance(1);
    world.RunFrames(20); // the rig's smoothing settles
    Vec3 f = head.forward();
    double yaw = std::atan2(f.x, f.z) * 180 / M_PI;
    EXPECT_NEAR(yaw, 90, 1);
    EXPECT_NEAR(f.y, 0, 0.02);
    // and half a second at 60 degrees a second about x: the head pitches by 30
    gyro.AddRotationRate({60, 0, 0}, 0.5);
    world.Advance(0.5);
    world.RunFrames(20);
    f = head.forward();
    EXPECT_NEAR(std::asin(std::fabs(f.y)) * 180 / M_PI, 30, 1);

    // the same conversion of the attitude
    engine::Quat device = rig.cardboard->HeadPose().Orientation();
    Vec3 df = device * Vec3{0, 0, 1};
    EXPECT_NEAR(Vec3::Dot(df, f), 1, 1e-3);
}

TEST(HeadPose, LongRunsOfSmallTurnsKeepTheAttitudeAUnitQuaternion) {
    platform::SimGyroscope gyro;
    for (int i = 0; i < 2000; ++i)
        gyro.AddRotationRate({float(37 + i % 7), float(-53 + i % 11), float(29 - i % 5)}, 0.013);
    for (int i = 0; i < 2000 * 13 / 7; ++i) {
        auto r = gyro.Sample(0.007);
        double n = std::sqrt(double(r.attitude.x) * r.attitude.x + double(r.attitude.y) * r.attitude.y +
                             double(r.attitude.z) * r.attitude.z + double(r.attitude.w) * r.attitude.w);
        ASSERT_NEAR(n, 1, 1e-6) << "after " << i << " samples";
    }
    // script lines: what they take and what they refuse
    EXPECT_EQ(gyro.Command("0 90 0 1"), "");
    EXPECT_EQ(gyro.Command("stop"), "");
    EXPECT_EQ(gyro.Command("reset"), "");
    EXPECT_EQ(gyro.attitude(), platform::SimGyroscope::Upright());
    for (const char* bad :
         {"", "1 2", "a b c", "1 2 3 -1", "1 2 3 0", "nan 0 0", "1e9 0 0", "1 2 3 4 5", "stop now"})
        EXPECT_NE(gyro.Command(bad), "") << bad;
}

TEST(HeadPose, ThePointerLooksAroundWithinItsLimitsWithoutGyroscopeMotion) {
    engine::testing::World world;
    Rig rig(false);
    auto& input = engine::InputSystem::Get();
    auto* device = dynamic_cast<vr::ZentraEditorDevice*>(rig.cardboard->device());
    ASSERT_TRUE(device);
    // Alt and the pointer: yaw five degrees a unit, wrapping at 180; pitch -2.4 a unit, stopping at 85
    input.PressKey(engine::KeyCode::LeftAlt);
    input.SetAxis("Mouse X", 30);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(device->mouseX, -60) << "300 degrees wrap to -60";
    input.SetAxis("Mouse X", 0);
    input.SetAxis("Mouse Y", -100);
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(device->mouseY, 85);
    input.ReleaseKey(engine::KeyCode::LeftAlt);
    // Ctrl tilts and holds the tilt; released, the tilt returns to level
    input.PressKey(engine::KeyCode::LeftControl);
    input.SetAxis("Mouse Y", 0);
    input.SetAxis("Mouse X", 4);
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(device->mouseZ, 20);
    input.SetAxis("Mouse X", 0);
    world.RunFrames(5);
    EXPECT_FLOAT_EQ(device->mouseZ, 20);
    input.ReleaseKey(engine::KeyCode::LeftControl);
    world.Advance(2);
    EXPECT_NEAR(device->mouseZ, 0, 0.05);
    rig.cardboard->Recenter();
    EXPECT_EQ(device->mouseX, 0);
    EXPECT_FLOAT_EQ(device->mouseY, 85) << "a recentre keeps the pitch";

    // A drag turns the rig; its pitch stops at straight up or down whatever the drag.
    engine::Transform& head = rig.player->head()->transform();
    input.SetAxis("Mouse Y", 0);
    input.PressPointer(0);
    world.RunFrames(1);
    input.SetAxis("Mouse X", -20); // 200 pixels to the left: the view turns right
    input.SetPointerPosition({100, 100});
    world.RunFrames(1);
    EXPECT_TRUE(rig.player->LookedByDrag()) << "its release will be no click on the picture";
    input.SetAxis("Mouse X", 0);
    double yaw = std::atan2(head.forward().x, head.forward().z) * 180 / M_PI;
    EXPECT_GT(yaw, 5);
    for (int i = 0; i < 10; ++i) {
        input.SetAxis("Mouse Y", 500);
        world.RunFrames(1);
    }
    input.SetAxis("Mouse Y", 0);
    input.ReleasePointer(0);
    world.RunFrames(1);
    EXPECT_TRUE(rig.player->LookedByDrag()) << "in the frame of the release";
    world.RunFrames(1);
    EXPECT_FALSE(rig.player->LookedByDrag());
    EXPECT_NEAR(head.forward().y, -1, 1e-3) << "looking straight down, not over the top";
    EXPECT_GT(head.up().z, -1e-3) << "and not upside down";
}

// One finger's vertical swipe switches works: up the next, down the previous; not a short one, not a
// sideways one, not two fingers, not one that began on a slider.
TEST(Swipe, AVerticalSwipeOfOneFingerSwitchesWorks) {
    playertest::FeedScene s({playertest::Work("a", 110, "/a.mp4"), playertest::Work("b", 110, "/b.mp4"),
                             playertest::Work("c", 110, "/c.mp4")});
    ASSERT_TRUE(s.world.RunUntil([&] { return s.queue().Items().size() == 3; }));
    s.ui().CloseUIForms(vr::PanelName::ZAV_MAIN_MENU_PANEL);
    s.world.RunFrames(2);
    auto& input = engine::InputSystem::Get();
    auto swipe = [&](engine::Vec2 from, engine::Vec2 to, bool twoFingers = false) {
        input.SetTouch(0, from);
        if (twoFingers)
            input.SetTouch(1, from + engine::Vec2{50, 0});
        s.world.RunFrames(1);
        input.SetTouch(0, to);
        input.EndTouch(0);
        if (twoFingers) {
            input.SetTouch(1, to + engine::Vec2{50, 0});
            input.EndTouch(1);
        }
        s.world.RunFrames(1);
        s.world.RunFrames(2);
        return s.queue().PlaylistIndex();
    };
    EXPECT_EQ(swipe({600, 300}, {600, 400}), 1) << "up: the next work";
    EXPECT_EQ(swipe({600, 400}, {600, 300}), 0) << "down: the previous one";
    EXPECT_EQ(swipe({600, 300}, {600, 305}), 0) << "five pixels are not a swipe";
    EXPECT_EQ(swipe({600, 300}, {700, 380}), 0) << "more sideways than up";
    EXPECT_EQ(swipe({600, 300}, {600, 400}, true), 0) << "two fingers";
    // a slider over the left of the screen: a swipe that starts on it slides, wherever it ends
    auto* canvas = engine::SceneObject::Create("SliderCanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 200;
    auto* slider = engine::SceneObject::Create("Slider", canvas);
    auto* rt = slider->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetSizeDelta({300, 0});
    slider->AddComponent<engine::Image>();
    slider->AddComponent<engine::Slider>();
    s.world.RunFrames(1);
    EXPECT_EQ(swipe({100, 300}, {120, 500}), 0) << "began on the slider";
    EXPECT_EQ(swipe({600, 300}, {600, 400}), 1) << "began beside it";
}

// In a live room a swipe steps along the live list, never the feed; while the editor is open nothing
// switches.
TEST(Swipe, ALiveRoomStepsItsRoomsAndTheEditorHoldsTheWork) {
    playertest::FeedScene s(std::vector<nlohmann::json>{playertest::Work("a", 110, "/a.mp4"),
                                                        playertest::Work("b", 110, "/b.mp4")});
    ASSERT_TRUE(s.world.RunUntil([&] { return s.queue().Items().size() == 2; }));
    s.ui().CloseUIForms(vr::PanelName::ZAV_MAIN_MENU_PANEL);
    s.world.RunFrames(2);
    auto& input = engine::InputSystem::Get();
    auto swipe = [&](float dy) {
        input.SetTouch(0, {600, 300});
        s.world.RunFrames(1);
        input.SetTouch(0, {600, 300 + dy});
        input.EndTouch(0);
        s.world.RunFrames(3);
    };
    auto* liveObject = engine::SceneObject::Create("LivePlayer");
    auto* livePlayer = liveObject->AddComponent<engine::video::VideoPlayer>();
    livePlayer->autoStart = false;
    liveObject->AddComponent<vr::LiveMediaController>()->MediaPlayerObj = livePlayer;
    s.world.RunFrames(2);
    auto* rooms = vr::LiveRecommendWorkManager::Instance();
    std::vector<vr::LiveRecommendWorkFeedInfo> list;
    for (const char* id : {"R0", "R1", "R2"}) {
        vr::LiveRecommendWorkInfo room;
        room.liveId = id;
        list.push_back({2, room});
    }
    rooms->_storeAllRecomWorkInfo = list;
    rooms->currentLiveIndex = 0;
    vr::StateManager::GetInstance()->ChangeState(vr::States::Liveing);
    swipe(100);
    EXPECT_EQ(rooms->currentLiveIndex, 1) << "up: the next room";
    ASSERT_TRUE(vr::LiveFacade::GetInstance()->CurrentLiveInfo);
    EXPECT_EQ(vr::LiveFacade::GetInstance()->CurrentLiveInfo->liveId, "R1");
    swipe(-100);
    EXPECT_EQ(rooms->currentLiveIndex, 0) << "down: the previous room";
    EXPECT_EQ(s.queue().PlaylistIndex(), 0) << "the feed never moved";

    vr::StateManager::GetInstance()->ChangeState(vr::States::VideoPlaying);
    livePlayer->Close();
    auto* editor = engine::SceneObject::Create("Editor")->AddComponent<vr::ZAVVideoEditorBridge>();
    s.world.RunFrames(1);
    editor->isEditorState = true;
    swipe(100);
    EXPECT_EQ(s.queue().PlaylistIndex(), 0) << "the editor's work stays";
    editor->isEditorState = false;
    swipe(100);
    EXPECT_EQ(s.queue().PlaylistIndex(), 1) << "closed, the feed moves again";
}

} // namespace
} // namespace vrtest
