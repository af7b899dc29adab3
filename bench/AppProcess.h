// The app as a user runs it: the demo server and `vidro` (release build, headless 1280x720) in processes of
// their own, the app's input lines written to it as they would be typed, its output kept, and what the
// kernel says of its CPU time, its writes and its memory.
#pragma once

#include "Harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct ProcessIo {
    double cpuSeconds{0};    // user and system, every thread
    long long writeBytes{0}; // bytes this process made the disk write (counted as pages become dirty)
    long long writeCalls{0}; // bytes handed to write calls (files, pipes)
    double rssMb{0};
};

inline ProcessIo ReadProcess(pid_t pid) {
    ProcessIo io;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // the fields after the command name, which may hold spaces, start after its closing parenthesis
    auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14)
                utime = std::atof(field.c_str());
            else if (i == 15) {
                stime = std::atof(field.c_str());
                break;
            }
        }
        io.cpuSeconds = (utime + stime) / double(sysconf(_SC_CLK_TCK));
    }
    std::ifstream ioFile("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; ioFile >> key;) {
        long long v = 0;
        ioFile >> v;
        if (key == "write_bytes:")
            io.writeBytes = v;
        else if (key == "wchar:")
            io.writeCalls = v;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            io.rssMb = std::atof(line.c_str() + 6) / 1024.0;
    return io;
}

class AppProcess final {
public:
    // Makes the demo media once (in the build tree) and starts the demo server; Start then runs the app.
    explicit AppProcess(const std::string& name) {
        m_root = std::filesystem::path(VIDRO_BIN_DIR) / (name + "-run");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        std::filesystem::create_directories(m_root);
        auto media = std::filesystem::path(VIDRO_BIN_DIR) / "demo-media";
        std::string make = std::string(VIDRO_SOURCE_DIR) + "/devserver/make-media '" + media.string() +
                           "' && " + VIDRO_SOURCE_DIR + "/devserver/make_feed_clips.sh '" + media.string() +
                           "'";
        if (std::system(make.c_str()) != 0) {
            m_error = "the demo media could not be made";
            return;
        }
        auto portFile = m_root / "port";
        m_server = Spawn({std::string(VIDRO_BIN_DIR) + "/vidro-devserver", "--port", "0", "--port-file",
                          portFile.string(), "--media", media.string(), "--config",
                          std::string(VIDRO_SOURCE_DIR) + "/resources/ConfigFile/NetConfig.json",
                          "--live-media", "off"},
                         -1, (m_root / "devserver.log").string());
        for (int i = 0; i < 200 && m_port <= 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::ifstream in(portFile);
            in >> m_port;
        }
        if (m_port <= 0)
            m_error = "the demo server did not start (" + (m_root / "devserver.log").string() + ")";
    }

    ~AppProcess() {
        Stop();
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
        if (m_reader.joinable())
            m_reader.join();
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    const std::string& error() const { return m_error; }
    int serverPort() const { return m_port; }
    pid_t pid() const { return m_app; }

    // The app on a fresh home, reading its input lines from this object.
    bool Start() {
        if (!m_error.empty())
            return false;
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        std::vector<std::string> args{
            std::string(VIDRO_BIN_DIR) + "/vidro",        "--home", (m_root / "home").string(), "--server",
            "http://127.0.0.1:" + std::to_string(m_port), "-i"};
        m_app = fork();
        if (m_app == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]})
                close(fd);
            Exec(args, (m_root / "vidro.err").string());
        }
        close(in[0]);
        close(out[1]);
        m_input = in[1];
        int from = out[0];
        m_reader = std::thread([this, from] {
            char buffer[4096];
            ssize_t n;
            while ((n = read(from, buffer, sizeof buffer)) > 0) {
                std::lock_guard lock(m_mutex);
                m_output.append(buffer, size_t(n));
            }
            close(from);
        });
        return m_app > 0;
    }

    // Starts the app and walks it past the first-start agreement into the main scene; the demo server's
    // socket is watched for dropped connections. False, with the failure reported, when it cannot start.
    bool StartIntoMainScene(Report& report) {
        if (!m_error.empty() || !Start()) {
            report.Failed("the app did not start: " + m_error);
            return false;
        }
        report.WatchListener(m_port, "the demo server");
        Send("wait 0.5");
        Send("click WindowCanvas/VESKLicense/SureBtn");
        return true;
    }

    void Send(const std::string& line) {
        std::string l = line + "\n";
        if (m_input >= 0 && write(m_input, l.data(), l.size()) != ssize_t(l.size()))
            m_error = "the app stopped reading its input";
    }

    std::string output() {
        std::lock_guard lock(m_mutex);
        return m_output;
    }
    bool alive() {
        if (m_app > 0 && waitpid(m_app, nullptr, WNOHANG) == m_app)
            m_app = -1;
        return m_app > 0;
    }

    // Asks the app to quit and waits for it; false when it had ended already or ends with an error.
    bool Stop() {
        if (m_app <= 0)
            return false;
        Send("quit");
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(m_app, &status, WNOHANG) == m_app) {
                m_app = -1;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(m_app, SIGKILL);
        waitpid(m_app, nullptr, 0);
        m_app = -1;
        return false;
    }

private:
    [[noreturn]] static void Exec(const std::vector<std::string>& args, const std::string& errFile) {
        if (!errFile.empty())
            if (FILE* err = std::fopen(errFile.c_str(), "w"))
                dup2(fileno(err), STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }

    static pid_t Spawn(const std::vector<std::string>& args, int in, const std::string& log) {
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int null = open("/dev/null", 0);
            dup2(in >= 0 ? in : null, STDIN_FILENO);
            if (FILE* out = std::fopen(log.c_str(), "w")) {
                dup2(fileno(out), STDOUT_FILENO);
                dup2(fileno(out), STDERR_FILENO);
            }
            Exec(args, "");
        }
        return pid;
    }

    std::filesystem::path m_root;
    std::string m_error;
    pid_t m_server{-1};
    pid_t m_app{-1};
    int m_port{0};
    int m_input{-1};
    std::thread m_reader;
    std::mutex m_mutex;
    std::string m_output;
};

} // namespace bench
