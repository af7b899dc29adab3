/*
 * Builds small scenes by hand in a test World and checks how they read as plain text, and how
 * typed command lines act on them. ScreenText turns the live scene into that text, while
 * HostCommands queues lines, runs the due ones in Pump and passes its output to a print callback.
 * Each test creates the World first, then the scene, and runs frames before it reads the screen.
 * Time moves only through the World, so waits and video positions come out the same on each run.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "app/HostCommands.h"
#include "app/ScreenText.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/video/VideoPlayer.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/input/ZAVInputFieldHander.h"

#include <gtest/gtest.h>

namespace vr::app {
namespace {

using namespace engine;

// A control: an image with the component and a label.
template <typename C>
C* Control(const std::string& name, SceneObject* parent, engine::Rect r, const std::string& label) {
    auto* o = engine::testing::MakeImage(name, parent, r);
    // An empty label makes no Text child at all, which is how the slider gets a line without a
    // caption.
    if (!label.empty())
        engine::testing::MakeText("Text", o, {0, 0, 400, 40}, label);
    return o->AddComponent<C>();
}

// A login panel under a confirmation pop-up, a hidden panel, and a list clipped by its view.
void BuildScene() {
    using engine::testing::MakeImage;
    using engine::testing::MakeRect;
    using engine::testing::MakeText;
    engine::testing::MakeEventSystem();
    auto* main = engine::testing::MakeCanvas("Canvas", 0);
    auto* login = MakeImage("Login", main, {0, 0, 1920, 1080});
    // The markup tags must not reach the screen text: this title is expected as "Welcome to
    // vidro".
    MakeText("Title", login, {0, 1000, 800, 40}, "<b>Welcome</b> to <color=#ffcc00>vidro</color>");
    Control<Button>("OK", login, {100, 100, 200, 60}, "Log in");
    // Starts switched on, so the first screen shows [x] and a single click must turn it to [ ].
    Control<Toggle>("Agree", login, {100, 200, 200, 60}, "I agree")->SetIsOnWithoutNotify(true);
    Control<Slider>("Volume", login, {100, 300, 400, 20}, "")->SetValueWithoutNotify(0.25f);
    // The view is 100 high. Row 1 covers 60 to 100 and Row 2 covers 20 to 60, so both lie inside;
    // Row 3 covers -40 to 0, only touches the edge and must be left out.
    auto* list = MakeRect("List", login, {1000, 100, 400, 100});
    list->AddComponent<Mask>();
    MakeText("Row1", list, {0, 60, 400, 40}, "Row 1");
    MakeText("Row2", list, {0, 20, 400, 40}, "Row 2");
    MakeText("Row3", list, {0, -40, 400, 40}, "Row 3 (scrolled away)");
    auto* faded = MakeRect("Faded", main, {0, 0, 100, 100});
    // Zero alpha on the group hides the text below it, although that object is still active.
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    MakeText("Text", faded, {0, 0, 100, 100}, "not seen");
    MakeRect("Hidden", main, {0, 0, 100, 100})->SetActive(false);

    // Order 10 puts this canvas above the one with order 0, so it is listed first even though it
    // is created second.
    auto* popups = engine::testing::MakeCanvas("Popups", 10);
    auto* confirm = MakeImage("Confirm", popups, {660, 340, 600, 400});
    MakeText("Message", confirm, {0, 300, 600, 100}, "Delete this video?\nIt cannot be undone.");
    Control<Button>("Yes", confirm, {50, 50, 200, 60}, "Delete")->SetInteractable(false);
}

TEST(ScreenText, ShowsVisibleCanvasesPanelsAndControlsTopmostFirst) {
    engine::testing::World world;
    BuildScene();
    world.RunFrames(1);
    // The whole text is compared, so indentation, order and omissions all count. The line break in
    // the message appears as a backslash and n, which keeps one item on one line. The bracketed
    // path after a control is the name a click line uses.
    EXPECT_EQ(ScreenText().Render(), "scene: " + Engine::Current().activeScene().name() +
                                         "\n"
                                         "canvas Popups (order 10)\n"
                                         "  panel Confirm\n"
                                         "    text \"Delete this video?\\nIt cannot be undone.\"\n"
                                         "    button \"Delete\" (disabled) [Popups/Confirm/Yes]\n"
                                         "canvas Canvas (order 0)\n"
                                         "  panel Login\n"
                                         "    text \"Welcome to vidro\"\n"
                                         "    button \"Log in\" [Canvas/Login/OK]\n"
                                         "    toggle [x] \"I agree\" [Canvas/Login/Agree]\n"
                                         "    slider 0.25 of 0..1 [Canvas/Login/Volume]\n"
                                         "    text \"Row 1\"\n"
                                         "    text \"Row 2\"\n");
}

TEST(ScreenText, HostLinesClickAndReprintOnlyOnChange) {
    engine::testing::World world;
    BuildScene();
    world.RunFrames(1);
    std::string printed;
    HostCommands commands;
    // The callback holds a reference to printed, which is declared before commands and so outlives
    // it.
    commands.print = [&](const std::string& s) { printed += s; };
    commands.PrintIfChanged();
    EXPECT_NE(printed.find("toggle [x] \"I agree\""), std::string::npos);

    printed.clear();
    commands.PrintIfChanged();
    EXPECT_EQ(printed, "") << "an unchanged screen is not printed again";

    SceneObject::Find("Popups")->SetActive(false);
    for (const char* line : {"click Canvas/Login/Agree", "wait 0.5", "click Canvas/Login/Nope", "key Escape"})
        commands.Add(line);
    // Runs the click, then stops at the wait; the two lines behind it stay queued.
    commands.Pump(Time::unscaledTime());
    commands.PrintIfChanged();
    EXPECT_NE(printed.find("toggle [ ] \"I agree\""), std::string::npos);
    EXPECT_EQ(printed.find("Nope"), std::string::npos) << "lines after a wait are held";

    // 0.6 seconds is past the 0.5 second wait, so the next Pump reaches the held lines.
    world.Advance(0.6);
    printed.clear();
    commands.Pump(Time::unscaledTime());
    // A line that fails reports itself and does not stop the queue: the key line still runs after
    // the failed click.
    EXPECT_EQ(
        printed,
        "! cannot click \"Canvas/Login/Nope\": no object \"Canvas/Login/Nope\"\n! unknown key: Escape\n");
    EXPECT_TRUE(commands.idle(Time::unscaledTime()));
}

// An open video shows its position in whole seconds, so the screen changes once a second while it plays.
TEST(ScreenText, ShowsAPlayingVideosPositionInWholeSeconds) {
    engine::testing::World world;
    auto* player = SceneObject::Create("Logo")->AddComponent<engine::video::VideoPlayer>();
    player->Open(engine::video::PathKind::AbsolutePathOrUrl, "/clips/logo.mp4", true);
    // Fetched after Open, since it is the playback that Open started.
    auto* playback = world.video().last();
    // Both numbers are cut down, not rounded: 1.2 seconds into a clip of 3.5 reads "1 / 3 s".
    playback->scripted.duration = 3.5;
    playback->Emit(engine::video::PlayerEvent::ReadyToPlay);
    playback->shownFrame = std::make_shared<engine::VideoFrame>();
    world.Advance(1.2);
    ScreenText screen;
    EXPECT_NE(screen.Take().find("video /clips/logo.mp4 1 / 3 s playing [Logo]\n"), std::string::npos);
    world.RunFrames(1);
    // Take above set the text to compare with. One more frame stays within the same whole second,
    // so nothing counts as changed.
    EXPECT_FALSE(screen.TakeIfChanged());
    // a player whose decoder cannot keep up says so
    playback->scripted.stats.behind = true;
    world.RunFrames(1);
    EXPECT_NE(screen.Take().find("1 / 3 s playing behind [Logo]"), std::string::npos);
    playback->scripted.stats.behind = false;
    player->Pause();
    world.RunFrames(1);
    EXPECT_NE(screen.Take().find("1 / 3 s paused"), std::string::npos);
    player->Close();
    // No frame runs between Close and this Take; the video line has to vanish at once.
    EXPECT_EQ(screen.Take().find("video"), std::string::npos);
}

TEST(ScreenText, TypedTextReachesAPhoneFieldThroughItsKeyboardAndAPasswordShowsMasked) {
    engine::testing::World world;
    engine::testing::MakeEventSystem();
    auto* canvas = engine::testing::MakeCanvas("Canvas", 0);
    auto* panel = engine::testing::MakeImage("Login", canvas, {0, 0, 1920, 1080});
    auto field = [&](const char* name, float y, bool handler) {
        auto* o = engine::testing::MakeImage(name, panel, {100, y, 400, 40});
        auto* f = o->AddComponent<ZAVInputField>();
        // The field shows its content through this child Text, which starts empty.
        f->SetTextComponent(engine::testing::MakeText("Text", o, {0, 0, 400, 40}, ""));
        if (handler)
            o->AddComponent<ZAVInputFieldHander>();
        return f;
    };
    auto* password = field("Password", 100, true);
    password->SetContentType(ZAVInputField::ContentType::Password);
    // Without the handler no keyboard opens for this field, so typing into it must be refused.
    field("Note", 200, false);
    world.RunFrames(1);
    std::string printed;
    HostCommands commands;
    commands.print = [&](const std::string& s) { printed += s; };
    for (const char* line : {"type Canvas/Login/Password hunter2", "type Canvas/Login/Note hi", "screen"})
        commands.Add(line);
    // None of the lines is a wait, so one Pump runs all three, and printed holds both the refusal
    // and the screen.
    commands.Pump(Time::unscaledTime());
    EXPECT_EQ(password->text(), "hunter2");
    // One asterisk stands for each typed character, seven for "hunter2", while the field itself
    // keeps the real text.
    EXPECT_NE(printed.find("field \"*******\" [Canvas/Login/Password]"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("hunter2"), std::string::npos) << "a password is never shown";
    EXPECT_NE(printed.find("! cannot type into \"Canvas/Login/Note\": no keyboard opens"), std::string::npos)
        << printed;
}

} // namespace
} // namespace vr::app
