// The demo server on a free loopback port, serving media made by the demo's own scripts: the pictures
// only, or the pictures and the feed's clips.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vr::testing {

// Owns the server process: the constructor starts it and the destructor stops it. If it did not
// start, port stays empty, so Base() has no port number.
class DemoServer final {
public:
    enum class Media { Pictures, All };

    explicit DemoServer(Media media = Media::Pictures) {
        std::string build = VIDRO_BUILD_DIR;
        std::string scripts = std::string(VIDRO_RESOURCES) + "/../devserver/";
        // Each kind of media has its own folder, so a pictures-only run and a full run do not mix.
        m_media = build + (media == Media::Pictures ? "/demo-pictures" : "/demo-media");
        std::string make =
            scripts + "make-media " + m_media + (media == Media::Pictures ? " --pictures" : "");
        if (media == Media::All)
            make += " && " + scripts + "make_feed_clips.sh " + m_media + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(make.c_str()), 0);
        // The process id keeps tests running side by side apart. Removing an old file first
        // prevents a stale port from being read.
        auto portFile = std::filesystem::path(m_media) / ("port-" + std::to_string(::getpid()));
        std::filesystem::remove(portFile);
        m_pid = ::fork();
        if (m_pid == 0) {
            // it goes with the test, however the test ends, and keeps its lines to itself
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            std::string program = build + "/vidro-devserver";
            std::string config = std::string(VIDRO_RESOURCES) + "/ConfigFile/NetConfig.json";
            ::execl(program.c_str(), program.c_str(), "--port", "0", "--port-file", portFile.c_str(),
                    "--media", m_media.c_str(), "--config", config.c_str(), "--live-media", "off",
                    static_cast<char*>(nullptr));
            // Reached only if execl failed. _Exit skips the exit handlers inherited from the test
            // process.
            std::_Exit(127);
        }
        // Polls up to 200 times, 25 ms apart, so about 5 s at most.
        for (int i = 0; i < 200 && port.empty(); ++i) {
            std::ifstream in(portFile);
            std::getline(in, port);
            if (port.empty())
                ::usleep(25000);
        }
        std::filesystem::remove(portFile);
    }
    ~DemoServer() {
        // A failed fork leaves -1, and kill(-1) would signal every process it may reach.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would stop the same process twice.
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + port; }

    std::string port;

private:
    std::string m_media;
    pid_t m_pid{-1};
};

} // namespace vr::testing
