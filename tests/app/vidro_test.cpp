// The vidro program as a user starts it: options, scripts, typed input and signals.
#include "support/World.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// A running vidro with its output on a pipe and its input on a pipe or on a terminal (a pseudo-terminal
// this side holds), as a user typing gives it.
class Vidro final {
public:
    enum class Input { Pipe, Terminal };
    explicit Vidro(std::vector<std::string> args, Input input = Input::Pipe) {
        int in[2], out[2];
        if (input == Input::Terminal) {
            in[1] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(in[1], 0);
            EXPECT_EQ(::grantpt(in[1]), 0);
            EXPECT_EQ(::unlockpt(in[1]), 0);
            in[0] = ::open(::ptsname(in[1]), O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(in[0], 0);
        } else {
            EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        }
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        // Made before the fork: the child of a threaded process must not allocate (another thread may
        // have held the allocator's lock at the fork, and the child would wait on it for ever).
        std::string program = std::string(VIDRO_BUILD_DIR) + "/vidro";
        std::vector<char*> argv{program.data()};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(out[1], STDERR_FILENO);
            ::execv(program.c_str(), argv.data());
            std::_Exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Vidro() {
        CloseInput();
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_out);
    }
    void Type(const std::string& text) {
        EXPECT_EQ(::write(m_in, text.data(), text.size()), ssize_t(text.size()));
    }
    void CloseInput() {
        if (m_in >= 0)
            ::close(m_in);
        m_in = -1;
    }
    void Signal(int signal) { ::kill(m_pid, signal); }
    pid_t pid() const { return m_pid; }
    // Output until it holds the fragment (or the output ends).
    bool ReadUntil(const std::string& fragment) {
        char buffer[4096];
        while (output.find(fragment) == std::string::npos) {
            ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            output.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    // All output to its end, then the exit status (1000 + N when a signal N ended it uncaught).
    int Finish() {
        ReadUntil(std::string(1, '\0') + "never");
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    std::string output;

private:
    pid_t m_pid{-1};
    int m_in{-1};
    int m_out{-1};
    bool m_exited{false};
};

struct Home {
    engine::testing::World world;
    std::string dir = (world.root() / "home").string();
    std::string Script(const std::string& lines) {
        auto file = world.root() / "script.txt";
        std::ofstream(file) << lines;
        return file.string();
    }
};

TEST(Vidro, RefusesOptionsAndScriptsItCannotUse) {
    Home home;
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--seconds", "nan"}, "usage: vidro"},
        {{"--seconds", "inf"}, "usage: vidro"},
        {{"--seconds", "-1"}, "usage: vidro"},
        {{"--script", home.world.root().string()}, "is a folder, not a file of lines"},
        {{"--script", (home.world.root() / "missing.txt").string()}, "cannot read the script"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--home", home.dir});
        Vidro vidro(args);
        EXPECT_EQ(vidro.Finish(), 2) << c.said;
        EXPECT_NE(vidro.output.find(c.said), std::string::npos) << vidro.output;
    }
}

// Lines wait for the first frame: before it the screen would show a scene without a name.
TEST(Vidro, AScriptSeesTheSceneFromItsFirstLine) {
    Home home;
    Vidro vidro({"--home", home.dir, "--script", home.Script("screen\nquit\n")});
    EXPECT_EQ(vidro.Finish(), 0);
    EXPECT_EQ(vidro.output.find("scene: \n"), std::string::npos) << vidro.output;
    EXPECT_NE(vidro.output.find("scene: VESKAppStartScene\n"), std::string::npos) << vidro.output;
}

// A user at a terminal who ends the input (Ctrl-D) is not held by a long wait; lines piped in are a
// script, and the end of the pipe cuts none of its waits.
TEST(Vidro, EndingTheInputAtATerminalEndsALongWaitPipedWaitsRunInFull) {
    {
        Home home;
        Vidro vidro({"--home", home.dir, "-i"}, Vidro::Input::Terminal);
        vidro.Type("wait 600\nscreen\n");
        ASSERT_TRUE(vidro.ReadUntil("scene: VESKAppStartScene"));
        vidro.Type("\x04");
        EXPECT_EQ(vidro.Finish(), 0);
    }
    Home home;
    auto start = std::chrono::steady_clock::now();
    Vidro vidro({"--home", home.dir, "-i"});
    vidro.Type("wait 1.5\nscreen\n");
    vidro.CloseInput();
    EXPECT_EQ(vidro.Finish(), 0);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
    EXPECT_NE(vidro.output.find("scene: VESKAppStartScene"), std::string::npos) << vidro.output;
}

// The screens a run printed, each with a video's position left out.
std::vector<std::string> ScreensWithoutPositions(const std::string& output) {
    static const std::regex position(R"((\nvideo \S+) \d+ / )");
    std::vector<std::string> screens;
    for (size_t at = output.find("scene: "); at != std::string::npos;) {
        size_t next = output.find("\nscene: ", at);
        std::string screen = output.substr(at, next == std::string::npos ? next : next + 1 - at);
        screens.push_back(std::regex_replace("\n" + screen, position, "$1 "));
        at = next == std::string::npos ? next : next + 1;
    }
    return screens;
}

// While the logo clip plays, a script's output shows the screen each second as its position moves on;
// typed or piped lines get it only when something else changed, so a half-typed line stays in view.
TEST(Vidro, TypedLinesGetTheScreenWhenMoreThanAVideosPositionChanged) {
    const std::string lines = "wait 0.5\nclick WindowCanvas/VESKLicense/SureBtn\nwait 3\nquit\n";
    Home scripted;
    Vidro script({"--home", scripted.dir, "--script", scripted.Script(lines)});
    EXPECT_EQ(script.Finish(), 0);
    ASSERT_NE(script.output.find("Logo.mp4 1 / 3 s playing"), std::string::npos) << script.output;
    auto shown = ScreensWithoutPositions(script.output);
    EXPECT_NE(std::adjacent_find(shown.begin(), shown.end()), shown.end())
        << "a script sees the position move on: " << script.output;

    Home typed;
    Vidro vidro({"--home", typed.dir, "-i"});
    vidro.Type(lines);
    vidro.CloseInput();
    EXPECT_EQ(vidro.Finish(), 0);
    ASSERT_NE(vidro.output.find("Logo.mp4"), std::string::npos) << vidro.output;
    shown = ScreensWithoutPositions(vidro.output);
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end())
        << "no screen printed again for its position alone: " << vidro.output;
}

TEST(Vidro, AStopSignalEndsTheRunCleanly) {
    Home home;
    Vidro vidro({"--home", home.dir, "-i"});
    ASSERT_TRUE(vidro.ReadUntil("scene: VESKAppStartScene"));
    vidro.Signal(SIGTERM);
    EXPECT_EQ(vidro.Finish(), 128 + SIGTERM) << "it ends its frame loop and exits, it is not killed";
}

// A second vidro on the same home would clean away the first one's cached media and write its settings.
TEST(Vidro, ASecondInstanceOnOneHomeNamesTheHolderAndExits) {
    Home home;
    Vidro first({"--home", home.dir, "-i"});
    ASSERT_TRUE(first.ReadUntil("scene: VESKAppStartScene"));
    Vidro second({"--home", home.dir, "--seconds", "1"});
    EXPECT_EQ(second.Finish(), 3);
    EXPECT_NE(second.output.find("in use by process " + std::to_string(first.pid())), std::string::npos)
        << second.output;
    first.CloseInput();
    EXPECT_EQ(first.Finish(), 0);
    Vidro after({"--home", home.dir, "--seconds", "0.5"});
    EXPECT_EQ(after.Finish(), 0) << "the lock goes with its holder: " << after.output;
}

} // namespace
