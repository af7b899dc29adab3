// The main scene as a user meets it in vidro against the demo server: the menu bar that hides by itself
// and comes back on a click on the picture.
#include "support/DemoServer.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

using vr::testing::DemoServer;

// Runs vidro on a script against the server and returns, for each "shot NAME.png" line, the screen as
// the text view printed it last before the shot.
std::map<std::string, std::string> RunScript(const DemoServer& server, engine::testing::World& world,
                                             const std::string& lines) {
    auto script = world.root() / "script.txt";
    std::ofstream(script) << "wait 0.5\nclick WindowCanvas/VESKLicense/SureBtn\nwait 4.5\n"
                          << lines << "quit\n";
    std::string cmd = std::string(VIDRO_BUILD_DIR) + "/vidro --home " + (world.root() / "home").string() +
                      " --server " + server.Base() + " --script " + script.string() + " 2>&1";
    std::map<std::string, std::string> screens;
    std::string last, block, line;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) {
            line = buf;
            if (line.rfind("scene: ", 0) == 0) {
                last = block;
                block.clear();
            }
            if (line.rfind("shot: ", 0) == 0) {
                auto name = std::filesystem::path(line.substr(6, line.size() - 7)).stem().string();
                screens[name] = block.empty() ? last : block;
            } else {
                block += line;
            }
        }
        EXPECT_EQ(::pclose(p), 0);
    }
    return screens;
}

const char* kBar = "[_TagCanvas/Normal/ZAVMainMenuPanel/Bar/PlayerObj]";

bool Shown(const std::string& screen) {
    return screen.find(kBar) != std::string::npos;
}
bool In3D(const std::string& screen) {
    return screen.find(" on the sphere, 3D\n") != std::string::npos;
}

TEST(MainScene, TheMenuBarShownAtTheStartHidesAndAClickOnThePictureBringsItBack) {
    DemoServer server(DemoServer::Media::All);
    ASSERT_FALSE(server.port.empty()) << "the demo server did not start";
    engine::testing::World world;
    auto dir = world.root().string();
    auto s = RunScript(server, world,
                       "shot " + dir + "/start.png\nwait 6\nshot " + dir +
                           "/idle.png\nclick 640,50\nwait 0.5\n"
                           "shot " +
                           dir + "/clicked.png\nclick 640,50\nwait 0.5\nshot " + dir + "/again.png\n");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_TRUE(Shown(s["start"])) << s["start"];
    EXPECT_FALSE(In3D(s["start"])) << "a shown form keeps the picture flat";
    EXPECT_FALSE(Shown(s["idle"])) << "5 s without the pointer on it hide the bar:\n" << s["idle"];
    EXPECT_TRUE(In3D(s["idle"])) << s["idle"];
    EXPECT_TRUE(Shown(s["clicked"])) << s["clicked"];
    EXPECT_FALSE(Shown(s["again"])) << "a second click hides it again:\n" << s["again"];
}

// Settings closed by its button, Back, then clicks on the picture: the bar hid after its 5 s and nothing
// brought it back.
TEST(MainScene, TheMenuBarComesBackAfterSettingsAndClicksOnIt) {
    DemoServer server(DemoServer::Media::All);
    ASSERT_FALSE(server.port.empty()) << "the demo server did not start";
    engine::testing::World world;
    auto dir = world.root().string();
    auto s = RunScript(server, world,
                       "open ZAVPersonSettingPagePanel\nwait 1\n"
                       "click _TagCanvas/Normal/ZAVPersonSettingPagePanel/CloseBtn\nwait 0.3\nkey Escape\n"
                       // Apart by twice a double tap's 0.5 s, so each is a click of its own: a wait counts
                       // from the start of the frame before the one its line runs in, and under load that
                       // frame and the clicked form's work eat a good part of it in real time, which is
                       // what the double tap measures.
                       "click 285,290\nwait 1\nclick 900,320\nwait 1\nclick 800,432\nwait 1\n"
                       "shot " +
                           dir + "/clicks.png\nwait 6.5\nshot " + dir +
                           "/idle.png\n"
                           // above the bullet comments' lanes: a tap on a flying comment is the comment's
                           "click 640,50\nwait 0.5\nshot " +
                           dir + "/back.png\n");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FALSE(Shown(s["idle"])) << s["idle"];
    EXPECT_TRUE(In3D(s["idle"])) << s["idle"];
    EXPECT_TRUE(Shown(s["back"])) << s["back"];
}

} // namespace
