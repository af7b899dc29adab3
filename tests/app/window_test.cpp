// vidro in a window on a virtual X display: it draws what the headless run draws, survives the
// window's mouse and key events, and follows a resize of the window with the screen's size.
#include "support/DemoServer.h"
#include "support/World.h"

#include "engine/media/Texture2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process, its standard input a pipe when asked, its output in a file.
struct Child {
    pid_t pid{-1};
    FILE* in{nullptr};

    static Child Start(const std::vector<std::string>& argv, const std::string& display, const fs::path& log,
                       bool pipeInput) {
        int fds[2] = {-1, -1};
        if (pipeInput && pipe(fds) != 0)
            return {};
        Child c;
        c.pid = fork();
        if (c.pid == 0) {
            if (pipeInput) {
                dup2(fds[0], 0);
                close(fds[1]);
            }
            FILE* out = std::fopen(log.c_str(), "w");
            if (out) {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            if (!display.empty())
                setenv("DISPLAY", display.c_str(), 1);
            std::vector<char*> args;
            for (auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        if (pipeInput) {
            close(fds[0]);
            c.in = fdopen(fds[1], "w");
        }
        return c;
    }
    void Say(const std::string& line) {
        std::fputs((line + "\n").c_str(), in);
        std::fflush(in);
    }
    // The exit status, or -1 when it had to be killed after the wait.
    int Wait(double seconds) {
        if (in) {
            std::fclose(in);
            in = nullptr;
        }
        for (int i = 0; i < int(seconds * 20); ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
};

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The picture in a PNG file once it is complete; null until then.
std::shared_ptr<Texture2D> ReadShot(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto t = Texture2D::Create(1, 1);
    return !bytes.empty() && t->LoadImage(bytes) ? t : nullptr;
}

// Polls for a shot that satisfies the check, asking for a new one each time.
std::shared_ptr<Texture2D> ShotWhen(Child& app, const fs::path& file,
                                    const std::function<bool(Texture2D&)>& ok) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::remove(file);
        app.Say("shot " + file.string());
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (auto t = ReadShot(file))
                if (ok(*t))
                    return t;
        }
    }
    return nullptr;
}

// A virtual X display on a number nobody uses; empty when Xvfb did not start.
std::string StartDisplay(const fs::path& dir, Child& x) {
    int n = 90;
    while (n < 400 && (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                       fs::exists("/tmp/.X" + std::to_string(n) + "-lock")))
        ++n;
    const std::string display = ":" + std::to_string(n);
    x = Child::Start({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, "",
                     dir / "xvfb.log", false);
    for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ? display : std::string();
}

// The screen as text once it holds the fragment (asking again each time); empty when it never does.
std::string ScreenWhen(Child& app, const fs::path& log, const std::string& fragment) {
    for (int attempt = 0; attempt < 60; ++attempt) {
        app.Say("screen");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::ifstream in(log);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        auto last = text.rfind("scene: ");
        if (last != std::string::npos && text.find(fragment, last) != std::string::npos)
            return text.substr(last);
    }
    return {};
}

TEST(Window, DrawsAsHeadlessTakesInputAndFollowsAResize) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        if (std::getenv("CI"))
            FAIL() << "Xvfb and xdotool are missing";
        GTEST_SKIP() << "no Xvfb or xdotool on this machine";
    }
    World world;
    const fs::path dir = world.root();
    const std::string vidro = std::string(VIDRO_BUILD_DIR) + "/vidro";

    // a display number nobody uses
    int n = 90;
    while (n < 400 && (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                       fs::exists("/tmp/.X" + std::to_string(n) + "-lock")))
        ++n;
    const std::string display = ":" + std::to_string(n);
    Child x = Child::Start({"Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"}, "",
                           dir / "xvfb.log", false);
    for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) << "Xvfb did not start";

    std::ofstream(dir / "headless.script")
        << "wait 1.0\nshot " << (dir / "headless.png").string() << "\nquit\n";
    Child headless = Child::Start({vidro, "--home", (dir / "h1").string(), "--size", "320x240", "--script",
                                   (dir / "headless.script").string()},
                                  "", dir / "headless.log", false);
    EXPECT_EQ(headless.Wait(60), 0);
    auto expected = ReadShot(dir / "headless.png");
    ASSERT_TRUE(expected) << "no headless shot";

    Child app = Child::Start({vidro, "--home", (dir / "h2").string(), "--size", "320x240", "--window", "-i"},
                             display, dir / "window.log", true);
    std::string id = Output("DISPLAY=" + display +
                            " timeout 30 xdotool search --sync --onlyvisible --name '^vidro$' | head -1");
    ASSERT_FALSE(id.empty()) << "no vidro window";

    // the start scene's first window fades in, so the window is compared once it stands
    auto shot = ShotWhen(app, dir / "window.png", [&](Texture2D& t) {
        return t.width() == 320 && t.height() == expected->height() && t.pixels() == expected->pixels();
    });
    ASSERT_TRUE(shot) << "the window never drew what the headless run drew";

    // the pointer, a click and keys go in; then the window grows and the screen with it
    std::string xdo = "DISPLAY=" + display + " xdotool ";
    EXPECT_EQ(std::system((xdo + "mousemove --window " + id + " 160 120 click 1 key Escape key a").c_str()),
              0);
    EXPECT_EQ(std::system((xdo + "windowsize " + id + " 400 300").c_str()), 0);
    auto resized = ShotWhen(app, dir / "resized.png", [](Texture2D& t) { return t.width() == 400; });
    ASSERT_TRUE(resized) << "the screen did not follow the window";
    EXPECT_EQ(resized->height(), 300);

    app.Say("quit");
    EXPECT_EQ(app.Wait(30), 0) << Output("cat " + (dir / "window.log").string());
    kill(x.pid, SIGTERM);
    x.Wait(10);
}

// The window as a keyboard and a wheel: typing fills the focused field (Backspace and Enter included),
// the wheel scrolls the list under the pointer, and Escape, the phone's Back, closes the form on top.
TEST(Window, TypesIntoTheFocusedFieldScrollsByTheWheelAndGoesBackByEscape) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        if (std::getenv("CI"))
            FAIL() << "Xvfb and xdotool are missing";
        GTEST_SKIP() << "no Xvfb or xdotool on this machine";
    }
    vr::testing::DemoServer server;
    ASSERT_FALSE(server.port.empty()) << "the demo server did not start";
    World world;
    const fs::path dir = world.root();
    Child x;
    const std::string display = StartDisplay(dir, x);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const fs::path log = dir / "window.log";
    Child app = Child::Start({std::string(VIDRO_BUILD_DIR) + "/vidro", "--home", (dir / "home").string(),
                              "--server", server.Base(), "--window", "-i"},
                             display, log, true);
    std::string id = Output("DISPLAY=" + display +
                            " timeout 30 xdotool search --sync --onlyvisible --name '^vidro$' | head -1");
    ASSERT_FALSE(id.empty()) << "no vidro window";
    std::string xdo = "DISPLAY=" + display + " xdotool ";

    ASSERT_FALSE(ScreenWhen(app, log, "[WindowCanvas/VESKLicense/SureBtn]").empty());
    app.Say("click WindowCanvas/VESKLicense/SureBtn");
    ASSERT_FALSE(ScreenWhen(app, log, "[_TagCanvas/Normal/ZAVMainMenuPanel/Bar/PlayerObj]").empty());
    app.Say("open VESK/VESKCommon/VESKLogin/VESKLoginPanel");
    ASSERT_FALSE(ScreenWhen(app, log, "VESKLoginPanel/accountInput]").empty());
    app.Say("click _TagCanvas/Normal/VESKLoginPanel/accountInput");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(std::system((xdo + "type --delay 30 13912345").c_str()), 0);
    EXPECT_EQ(std::system((xdo + "key BackSpace key Return").c_str()), 0);
    EXPECT_FALSE(
        ScreenWhen(app, log, "field \"1391234\" [_TagCanvas/Normal/VESKLoginPanel/accountInput]").empty())
        << "typed, one erased, entered";

    // the area list: a wheel turn over it moves its rows, Escape closes it and leaves the login form
    app.Say("click _TagCanvas/Normal/VESKLoginPanel/phoneAreaCode");
    ASSERT_FALSE(ScreenWhen(app, log, "PhoneAreaPannel").empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto before = ShotWhen(app, dir / "before.png", [](Texture2D&) { return true; });
    EXPECT_EQ(std::system((xdo + "mousemove --window " + id + " 640 360 click 5 click 5 click 5").c_str()),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto after = ShotWhen(app, dir / "after.png", [](Texture2D&) { return true; });
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->pixels(), after->pixels()) << "the wheel scrolled nothing";
    EXPECT_EQ(std::system((xdo + "key Escape").c_str()), 0);
    std::string screen = ScreenWhen(app, log, "VESKLoginPanel/loginBtn]");
    EXPECT_EQ(screen.find("PhoneAreaPannel"), std::string::npos) << screen;
    EXPECT_EQ(std::system((xdo + "key Escape").c_str()), 0);
    screen = ScreenWhen(app, log, "[_TagCanvas/Normal/ZAVMainMenuPanel/Bar/PlayerObj]");
    EXPECT_EQ(screen.find("VESKLoginPanel"), std::string::npos) << "Back closes the login form too:\n"
                                                                << screen;

    app.Say("quit");
    EXPECT_EQ(app.Wait(30), 0);
    kill(x.pid, SIGTERM);
    x.Wait(10);
}

// The phone's web view in a window: the page opens in the browser engine of the helper program, and the
// "closePage" message the page posts comes back over the helper's channel and closes the view.
TEST(Window, APagesCloseMessageClosesThePhoneWebView) {
    if (!OnPath("Xvfb")) {
        if (std::getenv("CI"))
            FAIL() << "Xvfb is missing";
        GTEST_SKIP() << "no Xvfb on this machine";
    }
    ASSERT_TRUE(fs::exists(std::string(VIDRO_BUILD_DIR) + "/vidro-webview"))
        << "the web view helper is not built";
    vr::testing::DemoServer server;
    ASSERT_FALSE(server.port.empty()) << "the demo server did not start";
    World world;
    const fs::path dir = world.root();
    Child x;
    const std::string display = StartDisplay(dir, x);
    if (display.empty())
        GTEST_SKIP() << "Xvfb did not start";
    // the questionnaire page of the demo closes itself once it has loaded
    fs::create_directories(dir / "home" / "config");
    std::ofstream(dir / "home" / "config" / "PhonePages.json")
        << R"({"h5Host": ")" << server.Base() << R"(/h5", "feedback": ")" << server.Base()
        << R"(/h5/feedback?close=1"})";
    const fs::path log = dir / "window.log";
    Child app = Child::Start({std::string(VIDRO_BUILD_DIR) + "/vidro", "--home", (dir / "home").string(),
                              "--phone", "--window", "-i"},
                             display, log, true);
    app.Say("scene MobShortVideo");
    ASSERT_FALSE(ScreenWhen(app, log, "[PhoneCanvas/Panels/M_MainPanel/BottomBar/MyBtn]").empty());
    app.Say("click PhoneCanvas/Panels/M_MainPanel/BottomBar/MyBtn");
    ASSERT_FALSE(ScreenWhen(app, log, "[PhoneCanvas/Panels/M_UserCenterPanel/HelpBtn]").empty());
    app.Say("click PhoneCanvas/Panels/M_UserCenterPanel/HelpBtn");
    ASSERT_FALSE(ScreenWhen(app, log, "[PhoneCanvas/Panels/M_HelpPanel/BroblemBtn]").empty());
    app.Say("click PhoneCanvas/Panels/M_HelpPanel/BroblemBtn");
    // the view opens over the panel, the page loads and closes it: the help panel shows again
    ASSERT_FALSE(ScreenWhen(app, log, "M_WebView").empty()) << "the web view never opened";
    std::string screen = ScreenWhen(app, log, "[PhoneCanvas/Panels/M_HelpPanel/BroblemBtn]");
    ASSERT_FALSE(screen.empty()) << "the page's closePage never closed the view";
    EXPECT_EQ(screen.find("M_WebView"), std::string::npos) << screen;

    app.Say("quit");
    EXPECT_EQ(app.Wait(30), 0) << Output("tail -40 " + log.string());
    kill(x.pid, SIGTERM);
    x.Wait(10);
}

} // namespace
} // namespace engine::testing
