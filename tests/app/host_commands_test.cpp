/*
 * Feeds text lines to HostCommands and checks both what they print and what they do to a test
 * world. The Host fixture joins the two: Lines queues text, Pump runs what is due by a clock the
 * test moves by hand, and the world's frames let the scene take up the input. Tests that touch the
 * interface build an event system and canvases and run a frame before they pump. Refusals are read
 * from the collected output, which keeps growing, so loops over bad lines either clear it or take
 * a new Host each time.
 */
#include "app/DemoLines.h"
#include "app/HostCommands.h"
#include "engine/app/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "support/UiScene.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace vr::app {
namespace {

// The clock, in seconds, moves only through Pump, so a wait of 600 costs no real time. With
// started false the world has not run its first frame. The print callback keeps a pointer to this
// Host, so a Host must stay where it was built.
struct Host {
    engine::testing::World world;
    HostCommands commands;
    std::string printed;
    double now{0};
    explicit Host(bool started = true) {
        commands.print = [this](const std::string& s) { printed += s; };
        if (started)
            world.RunFrames(1);
    }
    void Lines(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            commands.Add(line);
    }
    // Without an argument the time stands still: due lines run, but a wait that has begun goes on
    // holding those behind it.
    void Pump(double later = 0) {
        now += later;
        commands.Pump(now);
    }
};

TEST(HostCommands, LinesWaitForTheFirstFrame) {
    Host h(false);
    h.Lines({"screen"});
    h.Pump();
    EXPECT_EQ(h.printed, "") << "no scene has been made yet";
    h.world.RunFrames(1);
    // Nothing was added since the first Pump, so output now shows that the early line was kept,
    // not dropped.
    h.Pump();
    EXPECT_EQ(h.printed.rfind("scene: ", 0), 0u);
}

TEST(HostCommands, AWaitTakesOnlyAFiniteNumberOfSecondsNotBelowZero) {
    // 1e400 is too large for a double, and "2s" has text left after the number. The quit queued
    // behind each bad line shows whether the refused wait held the queue.
    for (const char* bad :
         {"wait inf", "wait nan", "wait 1e400", "wait -1", "wait", "wait 2s", "wait -inf"}) {
        Host h;
        h.Lines({bad, "quit"});
        h.Pump();
        EXPECT_NE(h.printed.find("! wait takes a number of seconds (finite, not negative)"),
                  std::string::npos)
            << bad;
        EXPECT_TRUE(h.commands.quitRequested()) << bad << ": a refused wait holds nothing";
    }
    Host h;
    h.Lines({"wait 0.5", "quit"});
    h.Pump();
    EXPECT_FALSE(h.commands.quitRequested());
    // The clock now stands at exactly 0.5, the end of the wait, and that is enough to let quit
    // run.
    h.Pump(0.5);
    EXPECT_TRUE(h.commands.quitRequested());
}

// A script's lines come all at once and keep their order; a user who types "quit" or ends the input
// while a wait runs is not held for the rest of it.
TEST(HostCommands, QuitOrTheEndOfInputEndsAWaitUnderWay) {
    {
        Host h;
        h.Lines({"wait 600"});
        h.Pump();
        // Added after a Pump, so the first wait is already under way when quit arrives. At second
        // 1 both it and the second wait are passed over, yet the key line between them runs.
        h.Lines({"key NoSuchKey", "wait 600", "quit"});
        h.Pump(1);
        EXPECT_TRUE(h.commands.quitRequested());
        EXPECT_NE(h.printed.find("! unknown key: NoSuchKey"), std::string::npos)
            << "lines before quit still run";
    }
    {
        Host h;
        h.Lines({"wait 600", "key NoSuchKey", "wait 600"});
        h.Pump();
        // No quit here: the end of input alone releases the wait under way and the one queued
        // behind it, so the queue is idle at second 1 instead of after 1200.
        h.commands.EndOfInput();
        h.Pump(1);
        EXPECT_TRUE(h.commands.idle(h.now));
        EXPECT_NE(h.printed.find("! unknown key"), std::string::npos);
    }
}

TEST(HostCommands, EchoesSpellControlBytesOutAndAreCutToAReadableLength) {
    Host h;
    // The length is given because the text holds a zero byte, where a plain C string would end: 3
    // + 1 + 4 + 1 = 9 bytes.
    h.commands.Add(std::string("bad\0line\x1b", 9));
    h.commands.Add(std::string(5 << 20, 'x'));
    // The é takes two bytes in UTF-8 and starts at the last byte the limit allows, so a cut by
    // bytes alone would halve it. The expected echo therefore stops one byte short of the limit.
    h.commands.Add("key " + std::string(HostCommands::kEchoLimit - 1, 'k') + "é and more");
    h.Pump();
    EXPECT_NE(h.printed.find("! unknown command: bad\\x00line\\x1b ("), std::string::npos) << h.printed;
    EXPECT_NE(h.printed.find("... (5242880 bytes in all)"), std::string::npos);
    EXPECT_LT(h.printed.size(), 1000u);
    EXPECT_NE(h.printed.find(std::string(HostCommands::kEchoLimit - 1, 'k') + "... ("), std::string::npos)
        << "a cut never splits a character";
}

// What stands in the way of a click is named by its whole path, however deep; a long path the user gave
// that names nothing is the user's own text and is cut.
TEST(HostCommands, AnObjectsPathIsNeverCutALongPathThatNamesNothingIs) {
    Host h(false);
    engine::testing::MakeEventSystem();
    engine::SceneObject* button = engine::testing::MakeCanvas("Canvas", 0);
    engine::SceneObject* cover = engine::testing::MakeCanvas("Popups", 10);
    // Three nested names of 60 characters each make both paths longer than 180 characters. The
    // cover's names use x, y and z, so the two paths cannot be mixed up in the output.
    for (char c : {'a', 'b', 'c'}) {
        button = engine::testing::MakeImage(std::string(60, c), button, {0, 0, 1920, 1080});
        cover = engine::testing::MakeImage(std::string(60, char(c + 'x' - 'a')), cover, {0, 0, 1920, 1080});
    }
    button->AddComponent<engine::Button>();
    engine::testing::MakeRect("Hidden", engine::SceneObject::Find("Canvas"), {0, 0, 10, 10})
        ->SetActive(false);
    // If the limit were raised above these paths, the test would no longer show that an object's
    // path escapes the cut; these two checks stop it then.
    ASSERT_GT(button->Path().size(), HostCommands::kEchoLimit);
    ASSERT_GT(cover->Path().size(), HostCommands::kEchoLimit);
    h.world.RunFrames(1);
    h.commands.Add("click " + button->Path());
    h.commands.Add("click Canvas/" + std::string(300, 'n') + "/x");
    h.commands.Add("click Canvas/Hidden/" + std::string(300, 'h'));
    h.commands.Add("type Canvas/" + std::string(5 << 20, 'm') + " hello");
    h.Pump();
    EXPECT_NE(
        h.printed.find("! cannot click \"" + button->Path() + "\": blocked by \"" + cover->Path() + "\"\n"),
        std::string::npos)
        << h.printed;
    // The click's own text is cut at the limit with "Canvas/" counted in, hence the 7; its full
    // length is 7 + 300 + 2 = 309. In the second half only the name that was not found is cut and
    // counted, so that one says 300.
    EXPECT_NE(h.printed.find("! cannot click \"Canvas/" + std::string(HostCommands::kEchoLimit - 7, 'n') +
                             "... (309 bytes in all)\": no object \"Canvas/" +
                             std::string(HostCommands::kEchoLimit, 'n') + "... (300 bytes in all)\"\n"),
              std::string::npos)
        << h.printed;
    // "Canvas/Hidden/" is 14 bytes, and 14 + 300 = 314. Hidden does exist, so its path is printed
    // whole as the reason.
    EXPECT_NE(h.printed.find("! cannot click \"Canvas/Hidden/" +
                             std::string(HostCommands::kEchoLimit - 14, 'h') +
                             "... (314 bytes in all)\": \"Canvas/Hidden\" is inactive\n"),
              std::string::npos)
        << h.printed;
    EXPECT_NE(h.printed.find("! cannot type into \"Canvas/mmm"), std::string::npos) << h.printed;
    EXPECT_NE(h.printed.find("(5242887 bytes in all)"), std::string::npos);
    EXPECT_LT(h.printed.size(), 2000u) << "a path of megabytes is never printed whole";
}

// A drag line presses at one fraction of the object and lets go at another; bad points are refused
// with the form the line takes.
TEST(HostCommands, ADragLineMovesASliderFromOnePointOfItToAnother) {
    Host h;
    engine::testing::MakeEventSystem();
    auto* canvas = engine::testing::MakeCanvas();
    auto* bar = engine::testing::MakeImage("Bar", canvas, {100, 100, 400, 20});
    auto* slider = bar->AddComponent<engine::Slider>();
    h.world.RunFrames(1);
    h.Lines({"drag Canvas/Bar 0.1 0.8"});
    h.Pump();
    EXPECT_EQ(h.printed, "");
    // The bar is 400 wide from x 100, so the drag goes from x 140 to x 420, and (420 - 100) / 400
    // = 0.8.
    EXPECT_NEAR(slider->value(), 0.8, 0.01);
    // In turn: a missing point, a point beyond 1, a word for a number, and nan as one half of an
    // x,y pair.
    for (const char* bad : {"drag Canvas/Bar 0.1", "drag Canvas/Bar 0.1 1.5", "drag Canvas/Bar x 0.5",
                            "drag Canvas/Bar 0.2,nan 0.5"}) {
        h.printed.clear();
        h.Lines({bad});
        h.Pump();
        EXPECT_NE(h.printed.find("! drag takes a path and two points"), std::string::npos) << bad;
    }
    h.printed.clear();
    h.Lines({"drag Canvas/Nothing 0 1"});
    h.Pump();
    EXPECT_NE(h.printed.find("! cannot drag \"Canvas/Nothing\": no object"), std::string::npos) << h.printed;
}

// A mouse line holds the primary button down across lines and frames, for the input state and the
// interface alike, until its up line.
TEST(HostCommands, AMouseLineHoldsTheButtonUntilItsUpLine) {
    Host h;
    engine::testing::MakeEventSystem();
    auto* canvas = engine::testing::MakeCanvas();
    auto* bar = engine::testing::MakeImage("Bar", canvas, {100, 100, 400, 20});
    auto* slider = bar->AddComponent<engine::Slider>();
    h.world.RunFrames(1);
    // The bar spans 100 to 120 from the bottom, so its middle is at 110, while mouse lines count
    // from the top. A screen 720 high would give 609.
    int top = engine::Screen::height() - 1 - 110; // the bar's middle, counted from the top
    h.Lines({("mouse down 140," + std::to_string(top)).c_str()});
    h.Pump();
    h.world.RunFrames(2);
    EXPECT_TRUE(engine::Input::GetMouseButton(0)) << "held across frames";
    // The same two points as in the drag test, 0.1 and 0.8 of the bar, but given in pixels and on
    // separate lines with frames between them.
    h.Lines({("mouse move 420," + std::to_string(top)).c_str()});
    h.Pump();
    h.world.RunFrames(1);
    EXPECT_NEAR(slider->value(), 0.8, 0.01) << "the held button drags";
    h.Lines({"mouse up"});
    h.Pump();
    h.world.RunFrames(1);
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(h.printed, "");
    for (const char* bad : {"mouse", "mouse down", "mouse down 1,x", "mouse jump 1,2"}) {
        h.printed.clear();
        h.Lines({bad});
        h.Pump();
        EXPECT_NE(h.printed.find("! mouse takes down X,Y, move X,Y or up"), std::string::npos) << bad;
    }
}

} // namespace
} // namespace vr::app

namespace vr::app {
namespace {

TEST(HostCommands, FaceAndPermissionLinesScriptTheStandIns) {
    Host h;
    // These verbs are not built into the queue; a host adds them to the table by name.
    h.commands.verbs["face"] = RunFaceLine;
    h.commands.verbs["permission"] = RunPermissionLine;
    // Granted first, so that the "never" line has something to take away.
    h.world.permissions().Grant("android.permission.CAMERA");
    // Two good lines among three bad ones: "smile" is no face answer, and the last two permission
    // lines lack the answer or both words, which makes the two messages counted below.
    h.Lines({"face fail", "permission CAMERA never", "face smile", "permission CAMERA", "permission"});
    h.Pump();
    auto& plugin = h.world.plugin();
    ASSERT_EQ(plugin.faceAnswers.size(), 2u);
    EXPECT_EQ(plugin.faceAnswers.back().method, "OnDetectFailed");
    EXPECT_FALSE(h.world.permissions().Has("android.permission.CAMERA"));
    // a refused word and the incomplete lines are told, one message each, and change nothing
    EXPECT_NE(h.printed.find("! face takes pass, fail, cancel or silent"), std::string::npos) << h.printed;
    size_t told = 0;
    // Stepping one past each hit keeps find from returning the same message for ever.
    for (size_t at = 0; (at = h.printed.find("! permission takes", at)) != std::string::npos; ++at)
        ++told;
    EXPECT_EQ(told, 2u) << h.printed;
    EXPECT_EQ(plugin.faceAnswers.back().method, "OnDetectFailed");

    // Later lines override earlier ones: the grant undoes the "never", and the last face answer
    // changes from failed to finished.
    h.Lines({"face pass", "permission CAMERA grant"});
    h.Pump();
    EXPECT_TRUE(h.world.permissions().Has("android.permission.CAMERA"));
    EXPECT_EQ(plugin.faceAnswers.back().method, "OnDetectFinish");
}

} // namespace
} // namespace vr::app
