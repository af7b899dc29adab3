#include "app/HostCommands.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace vr::app {
namespace {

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
    h.Pump();
    EXPECT_EQ(h.printed.rfind("scene: ", 0), 0u);
}

TEST(HostCommands, AWaitTakesOnlyAFiniteNumberOfSecondsNotBelowZero) {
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
        h.commands.EndOfInput();
        h.Pump(1);
        EXPECT_TRUE(h.commands.idle(h.now));
        EXPECT_NE(h.printed.find("! unknown key"), std::string::npos);
    }
}

TEST(HostCommands, EchoesSpellControlBytesOutAndAreCutToAReadableLength) {
    Host h;
    h.commands.Add(std::string("bad\0line\x1b", 9));
    h.commands.Add(std::string(5 << 20, 'x'));
    h.commands.Add("key " + std::string(HostCommands::kEchoLimit - 1, 'k') + "é and more");
    h.Pump();
    EXPECT_NE(h.printed.find("! unknown command: bad\\x00line\\x1b ("), std::string::npos) << h.printed;
    EXPECT_NE(h.printed.find("... (5242880 bytes in all)"), std::string::npos);
    EXPECT_LT(h.printed.size(), 1000u);
    EXPECT_NE(h.printed.find(std::string(HostCommands::kEchoLimit - 1, 'k') + "... ("), std::string::npos)
        << "a cut never splits a character";
}

} // namespace
} // namespace vr::app
