/*
 * Exercises small interface behaviours one at a time: screen insets, a transform held in place, a
 * layout switched on a timer, a permission switch, pointer reactions, a window set at eye level
 * and a fade. Each test builds its own world, or one per case where there is a table, then drives
 * it with frames, seconds or pointer events and reads the result off the scene objects. Where a
 * component needs its fields when it wakes, its object is kept inactive until they are filled in.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "widgets/JumpWebUrlController.h"
#include "widgets/ReflashLayout.h"
#include "widgets/SafeAreaRect.h"
#include "widgets/SwitchControl.h"
#include "widgets/TransformCorrect.h"
#include "widgets/VESKLightUtil.h"
#include "widgets/VESKPositionUtil.h"
#include "widgets/VESKWindowAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::ScreenOrientation;
using engine::Vec2;

TEST(SafeAreaRect, InsetsTheSidesInLandscapeAndTheEndsInPortraitAndFollowsChanges) {
    // One screen set-up with the anchors the panel should end up with.
    struct Case {
        const char* name;
        ScreenOrientation orientation;
        engine::Rect safeArea;
        Vec2 min, max;
    };
    // Half of the safe area's left offset goes into the anchors, on both sides. In landscape 80
    // gives 40/2400 along x; upside down 60 gives 30/1080 along y.
    const std::vector<Case> cases = {
        {"landscape, 80 px from the left of 2400",
         ScreenOrientation::LandscapeLeft,
         {80, 0, 2240, 1080},
         {40.0f / 2400, 0},
         {1 - 40.0f / 2400, 1}},
        {"portrait without an inset", ScreenOrientation::Portrait, {0, 0, 1080, 2400}, {0, 0}, {1, 1}},
        {"portrait upside down, 60 px in",
         ScreenOrientation::PortraitUpsideDown,
         {60, 0, 960, 2400},
         {0, 30.0f / 1080},
         {1, 1 - 30.0f / 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::World world;
        engine::Screen::SetResolution(2400, 1080);
        engine::Screen::SetOrientation(c.orientation);
        world.RunFrames(1);
        // Set before the panel exists, so the first computation already sees it.
        engine::Screen::SetSafeArea(c.safeArea);
        auto* panel = engine::testing::MakeRect("Panel", engine::testing::MakeCanvas(), {0, 0, 10, 10});
        panel->AddComponent<vr::SafeAreaRect>();
        auto* rt = RectTransform::Of(panel);
        // No frame has run since the component was added, so the anchors must be set while it is
        // being added.
        EXPECT_NEAR(rt->anchorMin().x, c.min.x, 1e-5);
        EXPECT_NEAR(rt->anchorMin().y, c.min.y, 1e-5);
        EXPECT_NEAR(rt->anchorMax().x, c.max.x, 1e-5);
        EXPECT_NEAR(rt->anchorMax().y, c.max.y, 1e-5);

        // A display change (the app turned, a notch came into play) is followed on the next frame,
        // and panels made later start from what was computed last.
        engine::Screen::SetSafeArea({0, 0, 100, 100});
        world.RunFrames(1);
        EXPECT_EQ(rt->anchorMin(), (Vec2{0, 0}));
        EXPECT_EQ(rt->anchorMax(), (Vec2{1, 1}));
        engine::Screen::SetSafeArea(c.safeArea);
        world.RunFrames(1);
        auto* later = engine::testing::MakeRect("Later", engine::testing::MakeCanvas(), {0, 0, 10, 10});
        later->AddComponent<vr::SafeAreaRect>();
        // Again without a frame in between: the later panel has to take over the computed anchors
        // as it is added.
        EXPECT_EQ(RectTransform::Of(later)->anchorMin(), rt->anchorMin());
    }
}

// Turns, grows and pushes its object every frame, as a misbehaving animation would.
class Wobble final : public engine::Component {
public:
    void Update() override {
        transform().SetLocalEulerAngles({0, 0, 15});
        transform().SetLocalScale({2, 2, 2});
        // Adds to the current position instead of setting one. Axes left alone therefore build up
        // frame by frame, which tells them from an axis that is held.
        engine::Vec3 p = transform().localPosition();
        transform().SetLocalPosition({p.x + 1, p.y + 2, p.z + 3});
    }
};

TEST(TransformCorrect, TurnsScalesAndSetsDepthBackEveryFrameLeavingXAndYFree) {
    engine::testing::World world;
    auto* o = SceneObject::Create("Window");
    o->AddComponent<Wobble>();
    // The checks follow directly after each frame, so the correction has to come after Wobble's
    // Update within that frame.
    auto* fix = o->AddComponent<vr::TransformCorrect>();
    fix->angles = {0, 30, 0};
    fix->z = 5;
    for (int f = 1; f <= 3; ++f) {
        world.RunFrames(1);
        engine::Vec3 e = o->transform().localEulerAngles();
        EXPECT_NEAR(e.y, 30, 1e-3);
        EXPECT_NEAR(e.z, 0, 1e-3);
        EXPECT_EQ(o->transform().localScale(), (engine::Vec3{1, 1, 1}));
        // After frame 2 this is {2, 4, 5}: x and y carry two pushes, while z is back at 5 instead
        // of drifting by 3 a frame.
        EXPECT_EQ(o->transform().localPosition(), (engine::Vec3{1.0f * f, 2.0f * f, 5}));
    }
}

TEST(ReflashLayout, SwitchesTheLayoutOffAndOnEveryFifthOfASecond) {
    engine::testing::World world;
    auto* row = engine::testing::MakeRect("Row", engine::testing::MakeCanvas(), {0, 0, 300, 40});
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    row->AddComponent<vr::ReflashLayout>()->horizontal = layout;
    world.RunFrames(1);
    EXPECT_TRUE(layout->enabled());
    // The first switch falls within this short step and doesn't wait a full fifth of a second.
    // Each later step of 0.2 then contains one switch.
    world.Advance(0.05);
    EXPECT_FALSE(layout->enabled());
    world.Advance(0.2);
    EXPECT_TRUE(layout->enabled());
    world.Advance(0.2);
    EXPECT_FALSE(layout->enabled());
}

TEST(SwitchControl, ShowsThePermissionAsksForItWhenTurnedOnAndSendsToSettingsWhenTurnedOff) {
    // held tells whether the permission is granted before the switch appears, and with it whether
    // the click turns the switch off or on.
    struct Case {
        const char* name;
        vr::SwitchType type;
        const char* permission;
        bool held;
    };
    const std::vector<Case> cases = {
        {"microphone held", vr::SwitchType::microphone, "android.permission.RECORD_AUDIO", true},
        {"microphone not held", vr::SwitchType::microphone, "android.permission.RECORD_AUDIO", false},
        {"storage not held", vr::SwitchType::rightstorage, "android.permission.READ_EXTERNAL_STORAGE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::World world;
        auto* es = engine::testing::MakeEventSystem();
        if (c.held)
            world.permissions().Grant(c.permission);
        auto* canvas = engine::testing::MakeCanvas();
        auto* o = engine::testing::MakeRect("Switch", canvas, {0, 0, 120, 60});
        // Inactive until the images are in place, because the switch picks its look when it is
        // shown.
        o->SetActive(false);
        auto* sw = o->AddComponent<vr::SwitchControl>();
        sw->switchtype = c.type;
        sw->Background = o->AddComponent<engine::RawImage>();
        auto* knob = engine::testing::MakeImage("Knob", o, {0, 0, 60, 60});
        // The animator belongs to the knob, not to the switch object, and the switch has to find
        // it there.
        auto* animator = knob->AddComponent<engine::Animator>();
        sw->checkImage = knob->GetComponent<engine::Image>();
        sw->CheckedIMG = std::make_shared<engine::Texture2D>(1, 1);
        sw->UnCheckedIMG = std::make_shared<engine::Texture2D>(1, 1);
        std::vector<std::pair<bool, SceneObject*>> told;
        // The event is static, shared by all switches, so the handler is given the object that
        // changed as well as the new state.
        vr::SwitchControl::OnCheckStatusChanged().Add(
            o, [&](bool on, SceneObject* from) { told.emplace_back(on, from); });
        o->SetActive(true);

        EXPECT_EQ(sw->isChecked, c.held);
        // Off has two states: UnCheckStillAnima when the switch is first shown and UnCheckAnima
        // after a click. On uses CheckAnima for both.
        EXPECT_EQ(animator->currentState(), c.held ? "CheckAnima" : "UnCheckStillAnima");
        EXPECT_EQ(sw->Background->texture, c.held ? sw->CheckedIMG : sw->UnCheckedIMG);

        es->ClickOn(*o);
        // The switch flips at the click, before the system dialog is answered, so until it is
        // shown again it can differ from the permission.
        EXPECT_EQ(sw->isChecked, !c.held);
        EXPECT_EQ(animator->currentState(), c.held ? "UnCheckAnima" : "CheckAnima");
        EXPECT_EQ(sw->Background->texture, c.held ? sw->UnCheckedIMG : sw->CheckedIMG);
        // The two ways exclude each other: turning off opens the settings once and requests
        // nothing, turning on makes one request and opens no settings.
        EXPECT_EQ(world.share().settingsOpened(), c.held ? 1 : 0) << "turning off goes to the settings page";
        EXPECT_EQ(world.permissions().requests().size(), c.held ? 0u : 1u) << "turning on asks";
        if (!c.held) {
            EXPECT_EQ(world.permissions().requests()[0], std::vector<std::string>{c.permission});
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], std::make_pair(!c.held, o));

        // The user answered in the system dialog; the switch reads the truth when shown again.
        world.RunFrames(2);
        o->SetActive(false);
        o->SetActive(true);
        // Compared with the permission itself and not with what the click left behind, since
        // showing the switch again reads it afresh.
        EXPECT_EQ(sw->isChecked, world.permissions().Has(c.permission));
    }
}

TEST(SwitchControl, ReadsStoredSwitchesAsOnAboveZero) {
    engine::testing::World world;
    engine::Settings::SetInt("DanMuSwitch", 0);
    engine::Settings::SetInt("3DSwitch", 2);
    // The second argument counts only when nothing is stored: a stored 0 beats a default of 1, and
    // a stored 2 beats a default of 0.
    EXPECT_FALSE(vr::SwitchControl::ReadStorageSwitchStatus("DanMuSwitch", 1));
    EXPECT_TRUE(vr::SwitchControl::ReadStorageSwitchStatus("3DSwitch", 0));
    EXPECT_TRUE(vr::SwitchControl::ReadStorageSwitchStatus("NotStored", 1));
    EXPECT_FALSE(vr::SwitchControl::ReadStorageSwitchStatus("NotStored", 0));
}

TEST(PointerUtilities, HoverColoursAndALinkThatOpensOnRelease) {
    engine::testing::World world;
    auto* es = engine::testing::MakeEventSystem();
    auto* canvas = engine::testing::MakeCanvas();
    auto* button = engine::testing::MakeImage("Light", canvas, {0, 0, 100, 100});
    // The exit colour is applied on activation, so both colours are set beforehand.
    button->SetActive(false);
    auto* light = button->AddComponent<vr::VESKLightUtil>();
    light->EnterColor = {1, 0, 0, 1};
    light->ExitColor = {0, 0, 1, 1};
    button->SetActive(true);
    auto* image = button->GetComponent<engine::Image>();
    EXPECT_EQ(image->color, light->ExitColor);
    // The image covers 0 to 100 on both axes, so {50, 50} lies inside it and {500, 500} outside.
    es->PointerMove({50, 50});
    EXPECT_EQ(image->color, light->EnterColor);
    es->PointerMove({500, 500});
    EXPECT_EQ(image->color, light->ExitColor);

    auto* linkObject = engine::testing::MakeImage("Link", canvas, {300, 0, 100, 100});
    auto* link = linkObject->AddComponent<vr::JumpWebUrlController>();
    // The list of opened addresses belongs to the application, not to this test's objects, so the
    // checks count from its present size.
    size_t before = engine::Application::openedUrls().size();
    es->PointerDown({350, 50});
    EXPECT_EQ(engine::Application::openedUrls().size(), before) << "a press opens nothing";
    es->PointerUp({350, 50});
    EXPECT_EQ(engine::Application::openedUrls().size(), before) << "no address, nothing to open";
    link->url = "https://www.example.com/agreement";
    es->Click({350, 50});
    ASSERT_EQ(engine::Application::openedUrls().size(), before + 1);
    EXPECT_EQ(engine::Application::openedUrls().back(), link->url);
}

// The viewer looks 30 degrees down and 45 to the side. Of that the window should take the 45 and
// the eye height, and nothing else.
TEST(VESKPositionUtil, PutsAWindowAtTheViewersEyeHeightTurnedToTheirHeadingOnly) {
    engine::testing::World world;
    auto* eye = SceneObject::Create("Eye");
    // The call below receives just the window, so the viewer must be found in the scene; hence the
    // tag and the camera.
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    eye->transform().SetPosition({3, 1.6f, -2});
    eye->transform().SetEulerAngles({30, 45, 0}); // looking down
    auto* window = SceneObject::Create("Window");
    window->transform().SetPosition({0, 0.2f, 4});
    window->transform().SetEulerAngles({5, 200, 0});

    vr::VESKPositionUtil::FixPositionWithMainCamera(window->transform());
    // Only y changes, from 0.2 to 1.6. The window keeps its own x and z and isn't drawn to the
    // viewer.
    EXPECT_EQ(window->transform().position(), (engine::Vec3{0, 1.6f, 4}));
    engine::Vec3 forward = window->transform().forward();
    EXPECT_NEAR(forward.y, 0, 1e-5) << "level";
    // With x as the first argument the angle is measured from +z towards +x, the same sense as the
    // heading of 45 set above.
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * 180 / 3.14159265f, 45, 1e-3) << "the viewer's heading";
}

TEST(VESKWindowAnimation, FadesFromTheStartValueAtOnceToTheEndInHalfASecond) {
    engine::testing::World world;
    auto* group = SceneObject::Create("Window")->AddComponent<engine::CanvasGroup>();
    int done = 0;
    vr::VESKWindowAnimation::SetCanvasGroupAlpha(*group, 0, 1, [&] { ++done; });
    // The start value is written inside the call, so the window can't flash at its former alpha
    // before time passes.
    EXPECT_EQ(group->alpha, 0);
    world.Advance(0.25);
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    EXPECT_EQ(done, 0);
    // 0.55 seconds in all, a little past the end, so the last value and the single callback are
    // both due.
    world.Advance(0.3);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(done, 1);
}

} // namespace
