// The headset's inputs: the gaze pointer's dwell and tap, the station remote's cursor and the pointer
// notifications they send, the controllers' joysticks in the player, the button watcher as controllers come
// and go, the nod detector and the re-centring of the interface.
#include "support/FeedScene.h"
#include "support/UiScene.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/Services.h"
#include "player/vr/GazeEyeRaycaster.h"
#include "player/vr/GlobleEventControl.h"
#include "player/vr/HandControllerLineRander.h"
#include "player/vr/NodController.h"
#include "player/vr/RokidStationMouseRaycaster.h"
#include "player/vr/VRInputController.h"
#include "player/vr/VeskXRLineRender.h"
#include "player/vr/XRControllerButtonWatcher.h"
#include "player/vr/XrHandPose.h"
#include "player/vr/ZAVPositionFixController.h"
#include "shell/state/StateManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playertest {
namespace {

using engine::testing::MakeCanvas;
using engine::testing::MakeEventSystem;
using engine::testing::MakeImage;
using Hand = platform::Hand;

// Writes down the pointer notifications its object hears.
class Recorder final : public engine::Component,
                       public engine::PointerEnterHandler,
                       public engine::PointerExitHandler,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::PointerClickHandler {
public:
    // Points at the list of the Buttons that made the recorder. It has to be set before the first
    // notification arrives, because Note dereferences it without a check.
    std::vector<std::string>* log{nullptr};
    // Writes the kind and the object's name as one entry, such as "enter Centre", which is the
    // form the expected lists below are written in.
    void Note(const char* what) { log->push_back(std::string(what) + " " + sceneObject()->name()); }
    void OnPointerEnter(const engine::PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const engine::PointerEvent&) override { Note("exit"); }
    void OnPointerDown(const engine::PointerEvent&) override { Note("down"); }
    void OnPointerUp(const engine::PointerEvent&) override { Note("up"); }
    void OnPointerClick(const engine::PointerEvent&) override { Note("click"); }
};

// Buttons on an overlay canvas of the 1920x1080 test screen, each with a recorder.
struct Buttons {
    // One list shared by the recorders of this canvas, so entries of different buttons keep their
    // order relative to each other. The recorders hold its address, so a Buttons must stay where
    // it was built and not be copied.
    std::vector<std::string> log;
    engine::SceneObject* canvas;
    // The tests here construct their World first, so the event system and the canvas are made
    // inside it.
    Buttons() {
        MakeEventSystem();
        canvas = MakeCanvas();
    }
    // The rectangle is x, y, width, height in screen pixels: {860, 440, 200, 200} reaches from 860
    // to 1060 and from 440 to 640, with the screen's middle (960, 540) at its centre. The recorder
    // gets its list at once, and the button is returned so that a caller can add a click listener.
    engine::Button* Add(const std::string& name, engine::Rect r) {
        auto* o = MakeImage(name, canvas, r);
        o->AddComponent<Recorder>()->log = &log;
        return o->AddComponent<engine::Button>();
    }
};

// Queues a press, a release or both on pointer 0 without running a frame, so the caller has to run
// one for the gaze to see it. With both set, press and release fall into the same frame; with one
// set, the caller can hold the press over several frames.
void Tap(bool down, bool up) {
    auto& input = engine::InputSystem::Get();
    if (down)
        input.PressPointer(0);
    if (up)
        input.ReleasePointer(0);
}

TEST(GazePointer, ClicksOnlyATapAfterTheDwellThatIsQuick) {
    struct Case {
        const char* what;
        double press, release; // seconds after the gaze reached the button
        bool moves;
        bool clicks;
    };
    const Case cases[] = {
        {"a tap before the dwell", 0.5, 0.5, false, false},
        {"a tap after the dwell", 1.2, 1.2, false, true},
        {"pressed in the dwell, let go quickly after it", 0.9, 1.1, false, true},
        {"held too long after the dwell", 1.2, 1.6, false, false},
        {"a tap whose finger moves", 1.2, 1.25, true, false},
    };
    for (const auto& c : cases) {
        // A new world for each case, so no dwell, held pointer or log entry carries over from the
        // case before.
        engine::testing::World world;
        Buttons ui;
        int clicks = 0;
        ui.Add("Centre", {860, 440, 200, 200})->onClick.Add([&] { ++clicks; });
        auto* gaze = engine::SceneObject::Create("Gaze")->AddComponent<vr::GazeEyeRaycaster>();
        gaze->m_loadingTime = 1;
        // Starts below zero, so the check after the tap fails if the callback never runs as well
        // as when it reports nothing but zero.
        float progress = -1;
        gaze->m_onLoad = [&](float p) { progress = p; };
        world.RunFrames(1); // the gaze rests on the button from here
        world.Advance(c.press);
        // The movement is set before the press and cleared after the release, so it is present for
        // the whole tap.
        if (c.moves)
            engine::InputSystem::Get().SetAxis("Mouse X", 2);
        // Equal times mean press and release in one frame. The exact comparison of doubles holds
        // because both come from the same literal in the table.
        Tap(true, c.release == c.press);
        world.RunFrames(1);
        if (c.release > c.press) {
            world.Advance(c.release - c.press);
            Tap(false, true);
            world.RunFrames(1);
        }
        engine::InputSystem::Get().SetAxis("Mouse X", 0);
        world.RunFrames(1);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
        EXPECT_GT(progress, 0) << c.what << ": the dwell's progress is reported";
        // Checks the first entry alone, because what follows the enter differs from case to case.
        EXPECT_EQ(ui.log.front(), "enter Centre") << c.what;
    }
}

TEST(GazePointer, ATapOnAnOverlayControlIsNeverAGazeClick) {
    engine::testing::World world;
    Buttons ui;
    int formClicks = 0;
    ui.Add("Form", {860, 440, 200, 200})->onClick.Add([&] { ++formClicks; });
    auto* control = MakeImage("ModeSwitch", ui.canvas, {0, 0, 100, 100});
    // The tag is what sets this image apart from the form: it has neither a button nor a recorder,
    // yet a tap on it must not count for the gaze.
    control->SetTag("VRControllUI");
    engine::SceneObject::Create("Gaze")->AddComponent<vr::GazeEyeRaycaster>()->m_loadingTime = 0.5f;
    // One second outlasts the half-second dwell, so the gaze is ready to click and the missing
    // click below can only come from where the finger taps.
    world.Advance(1);
    engine::InputSystem::Get().SetPointerPosition({50, 50});
    Tap(true, true);
    world.RunFrames(2);
    EXPECT_EQ(formClicks, 0);
    // Outside the control (0 to 100) and also outside the form (860 to 1060 in x), so the click
    // that follows goes to what the gaze rests on and not to what lies under the finger.
    engine::InputSystem::Get().SetPointerPosition({1500, 900});
    Tap(true, true);
    world.RunFrames(2);
    EXPECT_EQ(formClicks, 1) << "the same tap away from the control clicks the form under the gaze";
}

TEST(GazePointer, TheReticleGoesOntoAWorldFormItHitsAndBackToRestWithout) {
    engine::testing::World world;
    Buttons ui; // the event system, and an empty screen canvas the gaze sees through
    // the head at the origin looking along z; the aim point 3 ahead, the reticle on a pivot under it
    auto* head = engine::SceneObject::Create("Head");
    auto* aim = engine::SceneObject::Create("Gaze", head);
    aim->transform().SetLocalPosition({0, 0, 3});
    // This scale makes one local unit a hundredth of a world unit, so the pivot's rest at local z
    // = 1 is 0.01 behind the aim point.
    aim->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* pivot = engine::SceneObject::Create("ReticlePivot", aim);
    pivot->transform().SetLocalPosition({0, 0, 1});
    auto* reticle = engine::SceneObject::Create("Reticle", pivot);
    auto* gaze = aim->AddComponent<vr::GazeEyeRaycaster>();
    gaze->pointerCamera = head;
    gaze->RayPointer = aim;
    // The component is handed the reticle, but the checks below read its parent: it is the pivot
    // that is moved onto the hit and scaled.
    gaze->reticle = reticle;
    // a world-space form 20 ahead, 4 wide and 2 high, with a button in its left half
    auto* form = engine::SceneObject::Create("Form");
    auto* formRect = form->AddComponent<engine::RectTransform>();
    form->AddComponent<engine::Canvas>()->renderMode = engine::CanvasMode::World;
    // 400 by 200 units at the scale of 0.01 give the form its 4 by 2 world units.
    formRect->SetSizeDelta({400, 200});
    form->transform().SetPosition({0, 0, 20});
    form->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    // The background gives the gaze something to hit where no button is, which the right-half step
    // below relies on.
    form->AddComponent<engine::Image>(); // its background
    // the form's rectangle runs from -200 to 200 about its middle: the button covers -2..0 in x
    auto* button = MakeImage("Left", form, {0, 0, 200, 200});
    button->AddComponent<Recorder>()->log = &ui.log;
    button->AddComponent<engine::Button>();

    head->transform().SetRotation(engine::Quat::Euler({0, -2.86f, 0})); // a little left: x = -1 at 20
    world.RunFrames(1);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"enter Left"}));
    engine::Vec3 at = pivot->transform().position();
    // 20 times the tangent of 2.86 degrees is 0.999, so the tolerance covers the rounded angle.
    EXPECT_NEAR(at.x, -1, 0.02f);
    EXPECT_NEAR(at.z, 20, 0.05f);
    // 17 beyond the aim point is 1700 of its units: 1.7 + 0.5
    EXPECT_NEAR(pivot->transform().localScale().x, 2.2f, 0.01f);

    head->transform().SetRotation(engine::Quat::Euler({0, 2.86f, 0})); // the form's right half: no button
    world.RunFrames(1);
    EXPECT_EQ(ui.log.back(), "exit Left");
    EXPECT_NEAR(pivot->transform().position().x, 1, 0.02f) << "on the form's own graphic still";

    // At 60 degrees the ray is 34.6 to the side at z = 20, far beyond the form's half width of 2.
    // The pivot must return to exactly the local z and scale it had at the start, hence the
    // comparisons without a tolerance.
    head->transform().SetRotation(engine::Quat::Euler({0, 60, 0})); // past the form: nothing hit
    world.RunFrames(1);
    EXPECT_EQ(pivot->transform().localPosition().z, 1);
    EXPECT_EQ(pivot->transform().localScale().x, 1);
}

// A step is 15 pixels: the first takes the cursor from 960 to 975, still on A (940 to 980), and
// the second to 990, on B (985 to 1025). That is why the first key adds nothing to the log and the
// second gives an exit from A before the enter on B.
TEST(StationMouse, MovesOverTheFormsAndSendsNotificationsInOrder) {
    engine::testing::World world;
    Buttons ui;
    // the cursor starts at the centre (960, 540): A is under it, B two steps to the right
    ui.Add("A", {940, 520, 40, 40});
    ui.Add("B", {985, 520, 40, 40});
    auto* object = engine::SceneObject::Create("StationMouse");
    auto* mouse = object->AddComponent<vr::RokidStationMouseRaycaster>();
    EXPECT_FALSE(object->activeSelf()) << "off until switched on";
    // Adding the component has left its object inactive, so it has to be switched on by hand. The
    // check after the frame catches a component that switches itself off again when it wakes.
    object->SetActive(true);
    world.RunFrames(1);
    EXPECT_TRUE(object->activeSelf()) << "switching it on keeps it on";
    auto& input = engine::InputSystem::Get();
    // Press and release come before the frame, so one tap is one step; a key held over frames
    // keeps moving the cursor, as the edge test does.
    auto tap = [&](engine::KeyCode k) {
        input.PressKey(k);
        input.ReleaseKey(k);
        world.RunFrames(1);
    };
    tap(engine::KeyCode::RightArrow);
    tap(engine::KeyCode::RightArrow);
    EXPECT_EQ(mouse->cursor().x, 990);
    tap(engine::KeyCode::A);
    // The expected list ends with a second enter on B after the click, with no exit before it.
    // This further frame belongs to the sequence being checked.
    world.RunFrames(1);
    const std::vector<std::string> expected = {"enter A", "exit A",  "enter B", "down B",
                                               "up B",    "click B", "enter B"};
    EXPECT_EQ(ui.log, expected);
}

// The cases build on each other: each key starts where the last one left the cursor, so their
// order cannot change. Left ends at (5, 540), down then at (5, 10), right at (1915, 10) and up at
// (1915, 1075).
TEST(StationMouse, TheCursorStaysWithinTheScreenEdges) {
    engine::testing::World world;
    MakeEventSystem();
    auto* object = engine::SceneObject::Create("StationMouse");
    auto* mouse = object->AddComponent<vr::RokidStationMouseRaycaster>();
    object->SetActive(true);
    struct Case {
        engine::KeyCode key;
        engine::Vec2 end;
    };
    // 1920x1080: x within 5..1915, y within 10..1075
    for (auto c :
         {Case{engine::KeyCode::LeftArrow, {5, 540}}, Case{engine::KeyCode::DownArrow, {5, 10}},
          Case{engine::KeyCode::RightArrow, {1915, 10}}, Case{engine::KeyCode::UpArrow, {1915, 1075}}}) {
        engine::InputSystem::Get().PressKey(c.key);
        // The longest way is 1910 pixels, from 5 to 1915. At 15 pixels a frame that takes 128
        // frames, so 150 reach the edge and then push against it.
        world.RunFrames(150);
        engine::InputSystem::Get().ReleaseKey(c.key);
        world.RunFrames(1);
        EXPECT_EQ(mouse->cursor().x, c.end.x) << engine::KeyName(c.key);
        EXPECT_EQ(mouse->cursor().y, c.end.y) << engine::KeyName(c.key);
    }
}

Feed InputFeed() {
    return {Work("w0", 111, "http://media.test/0.mp4"), Work("w1", 110, "http://media.test/1.mp4"),
            Work("w2", 130, "http://media.test/2.mp4")};
}

// Gives the simulated controllers behind the service, for tests to script. The cast is to a
// reference, so any other implementation throws std::bad_cast instead of yielding a null pointer.
// Callers here have a World or a FeedScene before they ask.
platform::SimXrControllers& Controllers() {
    return dynamic_cast<platform::SimXrControllers&>(platform::Services::xrControllers());
}

TEST(VRInputController, AStickSwitchesOncePerDeflectionPastItsDeadZone) {
    FeedScene s(InputFeed());
    s.ShowFirstFrame();
    // Drops what the start of the scene sent, so the counts below begin at zero.
    s.events.clear();
    // The stick keeps its position after the call, so a test has to centre it itself before the
    // next deflection.
    auto stick = [&](float x, float y, int frames = 3) {
        Controllers().SetStick(Hand::Right, {x, y});
        s.world.RunFrames(frames);
    };
    // Next and previous counts since the clear. They add up over the whole test, so each
    // expectation includes the earlier switches.
    auto moves = [&] {
        return std::pair(s.Count(vr::EventName::VESK_MEDIA_NEXT), s.Count(vr::EventName::VESK_MEDIA_PRE));
    };
    stick(0, 0.04f);
    EXPECT_EQ(moves(), std::pair(0, 0)) << "within the dead zone";
    stick(0, 0.8f, 30);
    EXPECT_EQ(moves(), std::pair(1, 0)) << "held down: one switch";
    // 0.3 is less than the push before it but still outside the dead zone. A smaller deflection
    // must not count as a return to the centre, or a wavering stick would switch twice.
    stick(0, 0.3f);
    EXPECT_EQ(moves(), std::pair(1, 0)) << "not back at the centre yet";
    stick(0, 0);
    stick(0, -0.8f);
    EXPECT_EQ(moves(), std::pair(1, 1)) << "centred, then up: the previous work";
    stick(0, 0);
    // With x = 0.51 and y = 0.5 the sideways part wins and nothing switches; at 0.5 and 0.5 below,
    // the tie goes to the vertical.
    stick(0.51f, 0.5f);
    EXPECT_EQ(moves(), std::pair(1, 1)) << "more sideways than down";
    stick(0, 0);
    stick(0.5f, 0.5f);
    EXPECT_EQ(moves(), std::pair(2, 1)) << "a diagonal counts as down";
    stick(0, 0);
    // True blocks switching here, whatever the name suggests. The flag is static and outlives this
    // scene, so it is set back to false before the check; left on, it would block the stick in
    // later tests. The stick was centred first, so the flag alone explains the missing switch.
    vr::VRInputController::isCanSwitchVideo = true;
    stick(0, 0.8f);
    vr::VRInputController::isCanSwitchVideo = false;
    EXPECT_EQ(moves(), std::pair(2, 1)) << "a form that keeps its work blocks switching";
}

// While the grip is held, each frame with the stick deflected moves the display one step, and a
// step is one unit in z. Pushing y to 0.9 counts down and stops at -61, although 100 frames are
// run; five frames the other way give -61 + 5 = -56.
TEST(VRInputController, TheGripWithTheStickMovesTheDisplayWithinItsStepsAndAStartBringsItHome) {
    FeedScene s(InputFeed());
    s.ShowFirstFrame();
    auto* input = engine::SceneObject::FindObjectOfType<vr::VRInputController>();
    ASSERT_NE(input, nullptr);
    engine::SceneObject* display = input->MediaPlayerObj.get();
    ASSERT_NE(display, nullptr);
    s.events.clear();
    Controllers().SetButton(Hand::Left, "gripButton", true);
    Controllers().SetStick(Hand::Left, {0, 0.9f});
    s.world.RunFrames(100);
    EXPECT_EQ(input->moveValue, -61) << "61 steps back at most";
    EXPECT_NEAR(display->transform().position().z, -61, 1e-3);
    EXPECT_EQ(s.Count(vr::EventName::VESK_MEDIA_NEXT), 0) << "a held grip moves instead of switching";
    Controllers().SetStick(Hand::Left, {0, -0.9f});
    s.world.RunFrames(5);
    EXPECT_EQ(input->moveValue, -56);
    // Centred before the next work starts, because the grip is still held and a deflected stick
    // would go on moving the display after the reset.
    Controllers().SetStick(Hand::Left, {0, 0});
    s.player().Next();
    s.ShowFirstFrame();
    EXPECT_EQ(input->moveValue, 0);
    EXPECT_NEAR(display->transform().position().z, 0, 1e-6) << "the next work starts at home";
}

// The watcher joins both hands into one state: down comes when the first hand presses, up when the
// last one stops holding, whether by release or by disconnecting.
TEST(XRControllerButtonWatcher, DownAndUpAsControllersPressComeAndGo) {
    engine::testing::World world;
    auto* watcher = engine::SceneObject::Create("Watcher")->AddComponent<vr::XRControllerButtonWatcher>();
    std::vector<std::string> calls;
    watcher->OnInputDown = [&] { calls.push_back("down"); };
    watcher->OnInputUp = [&] { calls.push_back("up"); };
    auto* none = engine::SceneObject::Create("Nobody")->AddComponent<vr::XRControllerButtonWatcher>();
    none->ButtonInputFeature = vr::InputFeature::userPresence;
    int noneCalls = 0;
    none->OnInputDown = none->OnInputUp = [&] { ++noneCalls; };
    // as a scene would have it: the feature set before the watcher is enabled
    none->sceneObject()->SetActive(false);
    // The component was first enabled when it was added, with its default feature. Switching the
    // object off and on enables it again with the feature now set.
    none->sceneObject()->SetActive(true);

    auto& c = Controllers();
    c.SetButton(Hand::Right, "primaryButton", true);
    world.RunFrames(2);
    c.SetButton(Hand::Left, "primaryButton", true);
    world.RunFrames(2);
    c.SetButton(Hand::Right, "primaryButton", false);
    world.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"down"})) << "the left hand still holds it";
    // The left controller goes without a release, so the watcher has to send the up itself;
    // otherwise its listener would stay pressed for good.
    c.Disconnect(Hand::Left);
    world.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up"})) << "gone while holding: one up";
    c.SetButton(Hand::Left, "primaryButton", true); // reconnects
    world.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "down"})) << "a controller that comes later";
    EXPECT_EQ(noneCalls, 0) << "a feature no controller reports";
}

TEST(VeskXRLineRender, AStillHandLosesItsRayAfterTwoSecondsAndTheSlightestMoveBringsItBack) {
    engine::testing::World world;
    auto* hand = engine::SceneObject::Create("RightHand");
    auto* line = engine::SceneObject::Create("Ray", hand);
    auto* ray = hand->AddComponent<vr::VeskXRLineRender>();
    ray->line = line;
    // The component was added before its line was assigned, so waking it again by hand lets it
    // find the line and switch it off.
    ray->Awake(); // as a scene made with the line in place would wake it
    EXPECT_FALSE(line->activeSelf()) << "off until the hand moves";
    hand->transform().SetPosition({0, 0, 0.001f});
    world.RunFrames(1);
    EXPECT_TRUE(line->activeSelf());
    // 1.9 s stays just under the limit and the 0.2 s below takes the total to 2.1 s, so the two
    // checks bracket the two seconds.
    world.Advance(1.9);
    EXPECT_TRUE(line->activeSelf()) << "still for less than 2 s";
    world.Advance(0.2);
    EXPECT_FALSE(line->activeSelf());
    // A move of 0.0002 must be enough: the hand counts as moving at far less than the first step
    // of 0.001.
    hand->transform().SetPosition({0, 0.0002f, 0.001f});
    world.RunFrames(1);
    EXPECT_TRUE(line->activeSelf()) << "back the frame after a move";
}

TEST(HandControllerLineRander, TheLineComesInFrontAfterTwoMovingChecksAndGoesBackWhenStill) {
    engine::testing::World world;
    auto* hand = engine::SceneObject::Create("RightHand");
    auto* line = engine::SceneObject::Create("Line", hand);
    line->AddComponent<engine::RectTransform>();
    auto* layer = hand->AddComponent<vr::HandControllerLineRander>();
    layer->lineRenderer = line->AddComponent<engine::Canvas>();
    layer->lineRenderer->renderMode = engine::CanvasMode::World;
    // Different from both the -1 and the 5 expected below, so either value shows that the
    // component wrote it.
    layer->lineRenderer->sortingOrder = 3;
    world.RunFrames(1);
    EXPECT_EQ(layer->sortingOrder(), -1) << "behind the forms from the start";
    float x = 0;
    // Moves the hand once every 0.05 s, often enough for each check to find a move. x lives
    // outside the lambda, so a second stretch continues from where the first ended.
    auto moveEachFrame = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            hand->transform().SetPosition({x += 0.01f, 0, 0});
            world.Advance(0.05);
        }
    };
    moveEachFrame(0.55); // the first check, at 0.5 s, sees one move
    EXPECT_EQ(layer->sortingOrder(), -1);
    moveEachFrame(0.3); // the second in a row
    EXPECT_EQ(layer->sortingOrder(), 5);
    // Coming forward takes two moving checks in a row, going back a single still one. That also
    // clears the counter, so the next move has to earn its two checks again.
    world.Advance(0.65); // the next check sees the last move, the one after sees none
    EXPECT_EQ(layer->sortingOrder(), -1);
    EXPECT_EQ(layer->checkTimes, 0);
}

// Command returns an empty string when it accepts a line and a message when it refuses it. The
// good lines run in order on the same controllers: the right one connects first and the left one
// disconnects last, which is the state checked at the end, after the refused lines.
TEST(SimXrControllers, ScriptLines) {
    engine::testing::World world;
    auto& c = Controllers();
    for (const char* good :
         {"controller right connect", "controller left trigger down", "controller grip up", "stick 0 -1",
          "stick left 0.5 0.25", "controller left aim -30 10", "controller left disconnect"})
        EXPECT_EQ(c.Command(good), "") << good;
    // Covers missing and surplus arguments, unknown buttons and actions, a stick value beyond 1 or
    // not a number, and aim angles out of range: 200 for the yaw, -95 for the pitch.
    for (const char* bad : {"controller", "controller right jump down", "controller trigger pressed",
                            "stick 0", "stick 2 0", "stick nan 0", "stick 0 0 0", "controller up down",
                            "controller aim 200 0", "controller aim 0 -95", "controller aim 10"})
        EXPECT_NE(c.Command(bad), "") << bad;
    EXPECT_FALSE(c.connected(Hand::Left));
    EXPECT_TRUE(c.connected(Hand::Right));
}

TEST(XrHandPose, AHandFollowsItsControllerAndShowsOnlyWhileConnected) {
    engine::testing::World world;
    auto* hand = engine::SceneObject::Create("RightHand");
    auto* visual = engine::SceneObject::Create("Visual", hand);
    auto* pose = hand->AddComponent<vr::XrHandPose>();
    pose->visual = visual;
    world.RunFrames(1);
    EXPECT_FALSE(visual->activeSelf()) << "no controller yet";
    // Aiming also connects the controller, so no separate connect is needed. The first number is
    // the yaw, and 90 turns the hand's forward from z to x.
    ASSERT_EQ(Controllers().Command("controller right aim 90 0"), "");
    world.RunFrames(1);
    EXPECT_TRUE(visual->activeSelf());
    engine::Vec3 ahead = hand->transform().forward();
    EXPECT_NEAR(ahead.x, 1, 1e-4f) << "aimed a quarter to the right";
    EXPECT_GT(hand->transform().position().x, 0) << "the right hand rests to the right";
    Controllers().Disconnect(Hand::Right);
    world.RunFrames(1);
    EXPECT_FALSE(visual->activeSelf());
}

TEST(GlobleEventControl, AGuestsDoubleClickStartsTheLoginUnlessTheAlbumOrEditorPlays) {
    struct Case {
        vr::States state;
        size_t logins;
    };
    for (auto c : {Case{vr::States::VideoPlaying, 1}, Case{vr::States::LocalAlbum, 0},
                   Case{vr::States::VideoEditing, 0}}) {
        // A new scene for each state, so the count of login calls starts at zero.
        FeedScene s(InputFeed());
        s.ShowFirstFrame();
        // Set after the first frame, so that it replaces whatever state the start of playback
        // left.
        vr::StateManager::GetInstance()->ChangeState(c.state);
        ASSERT_NE(vr::GlobleEventControl::instence(), nullptr);
        vr::GlobleEventControl::instence()->onDoubleClick();
        s.world.RunFrames(2);
        EXPECT_EQ(s.world.plugin().CallsTo("GetLoginToken").size(), c.logins) << int(c.state);
    }
}

TEST(ZAVPositionFixController, RecentresOnlyPastTheTurnLimitAcrossTheSeam) {
    engine::testing::World world;
    auto* fix = engine::SceneObject::Create("ScenesRoot")->AddComponent<vr::ZAVPositionFixController>();
    fix->CurrentCamera = engine::SceneObject::Create("Camera");
    fix->CurrentCanvasTransform = engine::SceneObject::Create("Canvas");
    struct Case {
        float cameraYaw, canvasYaw, cameraPitch;
        bool moves;
    };
    // The turn limit lies between 21 and 30 degrees, measured the short way round: 359 against 1
    // is 2 and 1 against 340 is 21, so both stay, while 10 against 340 is 30 and moves. Pitch
    // counts too: 30 moves the canvas, and 350 is just 10 degrees the other way.
    const Case cases[] = {
        {20, 0, 0, false},  {30, 0, 0, true}, {359, 1, 0, false}, {1, 340, 0, false},
        {10, 340, 0, true}, {0, 0, 30, true}, {0, 0, 350, false},
    };
    for (const auto& c : cases) {
        fix->isFirstFix = false;
        fix->CurrentCamera->transform().SetPosition({1, 2, 3});
        fix->CurrentCamera->transform().SetEulerAngles({c.cameraPitch, c.cameraYaw, 0});
        // Back at the origin before each case, so an x of 1 afterwards can only be the camera's
        // position taken over.
        fix->CurrentCanvasTransform->transform().SetPosition({0, 0, 0});
        fix->CurrentCanvasTransform->transform().SetEulerAngles({0, c.canvasYaw, 0});
        fix->FixCurrentPosition();
        bool moved = fix->CurrentCanvasTransform->transform().position().x == 1;
        EXPECT_EQ(moved, c.moves) << "camera " << c.cameraYaw << "/" << c.cameraPitch << ", canvas "
                                  << c.canvasYaw;
        if (moved) {
            EXPECT_NEAR(fix->CurrentCanvasTransform->transform().eulerAngles().y, c.cameraYaw, 1e-3);
        }
    }
    // Camera and canvas still have the angles of the last case, which did not move the canvas, so
    // the move now comes from the flag alone.
    fix->isFirstFix = true;
    fix->CurrentCanvasTransform->transform().SetPosition({0, 0, 0});
    fix->FixCurrentPosition();
    EXPECT_EQ(fix->CurrentCanvasTransform->transform().position().x, 1) << "the first fix has no limit";
}

// Frames last a sixtieth of a second, so one degree a frame for ten frames is a turn of 10 degrees
// in a sixth of a second. A turn to the right calls up and one to the left calls down; both are
// counted, so a nod reported the wrong way fails as well.
TEST(NodController, AQuickSmallTurnIsANodAcrossTheSeamAndTheRateIsGivenBack) {
    struct Case {
        const char* what;
        float from, degreesPerFrame;
        int frames;
        int ups, downs;
    };
    const Case cases[] = {
        {"10 degrees right in a sixth of a second", 0, 1, 10, 1, 0},
        {"10 degrees left across north", 5, -1, 10, 0, 1},
        {"10 degrees in a second: too slow", 0, 10.0f / 60, 60, 0, 0},
        {"40 degrees at once: a look round, not a nod", 0, 40, 1, 0, 0},
    };
    for (const auto& c : cases) {
        engine::testing::World world;
        auto& input = engine::InputSystem::Get();
        // Set before the detector exists and different from its own 0.05, so the last check can
        // tell that the earlier rate was restored.
        engine::Input::gyro().SetUpdateInterval(0.2f);
        auto* nod = engine::SceneObject::Create("Root")->AddComponent<vr::NodController>();
        int ups = 0, downs = 0;
        nod->action.up = [&] { ++ups; };
        nod->action.down = [&] { ++downs; };
        float yaw = c.from;
        // Wraps the yaw into 0 to 360 as a sensor would report it: in the second case 5 runs down
        // past 0 to -5, which arrives as 355. The detector has to read that jump as a single
        // degree.
        auto set = [&] { input.SetGyro(engine::Quat::Euler(0, std::fmod(yaw + 360, 360.0f), 0), {}); };
        set();
        // The head is held still through the start-up time, so the turn that follows is measured
        // from a settled direction.
        world.Advance(1.6); // the first 1.5 s count nothing
        EXPECT_FLOAT_EQ(engine::Input::gyro().updateInterval(), 0.05f) << "the rate the detector needs";
        for (int i = 0; i < c.frames; ++i) {
            yaw += c.degreesPerFrame;
            set();
            world.RunFrames(1);
        }
        world.RunFrames(2);
        EXPECT_EQ(ups, c.ups) << c.what;
        EXPECT_EQ(downs, c.downs) << c.what;
        nod->sceneObject()->SetActive(false);
        EXPECT_FLOAT_EQ(engine::Input::gyro().updateInterval(), 0.2f) << "given back when it stops";
    }
}

} // namespace
} // namespace playertest
