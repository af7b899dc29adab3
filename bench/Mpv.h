// mpv as a playback baseline: its GPU output on this machine's Mesa GL, in a virtual X screen (Xvfb)
// of its own, sound to nowhere as the app's silent output. Each run is a process of its own, timed and
// measured from its own account: frames it dropped, media time moved over wall time from its first
// picture, and the CPU time (whole, and from its first picture on) and peak memory of that process alone.
#pragma once

#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

inline bool HaveCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A virtual X screen for the run's lifetime; empty display() when Xvfb is missing or does not start.
class VirtualScreen {
public:
    VirtualScreen(int width, int height) {
        if (!HaveCommand("Xvfb"))
            return;
        int number = 200 + static_cast<int>(getpid() % 700);
        std::string name = ":" + std::to_string(number);
        std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> args = {"Xvfb", name, "-screen", "0", size, "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int devnull = open("/dev/null", O_WRONLY);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(devnull);
        auto socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::filesystem::exists(socket))
            m_display = name;
    }
    ~VirtualScreen() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid{-1};
    std::string m_display;
};

// The peak memory of this process so far.
inline double OwnPeakMemoryMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

struct MpvPlay {
    bool ran{false};
    std::string why;      // when it did not run
    long long dropped{0}; // by its output and its decoder
    double speed{0};
    double cpuSeconds{0};     // its whole process, start included
    double playCpuSeconds{0}; // from its first picture to the end, over playWallSeconds
    double playWallSeconds{0};
    double peakMb{0};
};

// Plays `url` for `seconds` of media time; `options` go before the address (a window size, say).
inline MpvPlay PlayWithMpv(const std::string& url, double seconds, const VirtualScreen& screen,
                           const std::vector<std::string>& options = {}) {
    MpvPlay result;
    if (!HaveCommand("mpv")) {
        result.why = "mpv is not installed";
        return result;
    }
    if (screen.display().empty()) {
        result.why = "no virtual X screen (Xvfb)";
        return result;
    }
    auto script =
        std::filesystem::temp_directory_path() / ("vidro-bench-mpv-" + std::to_string(getpid()) + ".lua");
    {
        std::ofstream out(script);
        // its CPU time in clock ticks: user and system, fields 14 and 15 of /proc/self/stat
        out << "local function ticks()\n"
               "  local f = io.open('/proc/self/stat'); if not f then return -1 end\n"
               "  local s = f:read('*a'); f:close()\n"
               "  local rest = s:match('%)%s(.*)$'); local v = {}\n"
               "  for x in rest:gmatch('%S+') do v[#v + 1] = x end\n"
               "  return tonumber(v[12]) + tonumber(v[13])\n"
               "end\n"
               // its own peak (kB): the kernel's figure for a forked child never reads below this process
               "local function peak()\n"
               "  local f = io.open('/proc/self/status'); if not f then return -1 end\n"
               "  local s = f:read('*a'); f:close()\n"
               "  return tonumber(s:match('VmHWM:%s*(%d+)')) or -1\n"
               "end\n"
               "local t0, p0, c0\n"
               "mp.register_event('playback-restart', function()\n"
               "  if not t0 then t0 = mp.get_time(); p0 = mp.get_property_number('time-pos', 0); c0 = "
               "ticks() "
               "end\n"
               "end)\n"
               "mp.add_hook('on_unload', 50, function()\n"
               "  local t = t0 and mp.get_time() - t0 or 0\n"
               "  local p = mp.get_property_number('time-pos', 0) - (p0 or 0)\n"
               "  local c = c0 and c0 >= 0 and ticks() - c0 or -1\n"
               "  io.write(string.format('mpv-stats %d %d %.4f %.4f %d %d\\n', mp.get_property_number("
               "'frame-drop-count', 0), mp.get_property_number('decoder-frame-drop-count', 0), p, t, c, "
               "peak()))\n"
               "  io.flush()\n"
               "end)\n";
    }
    char length[32];
    std::snprintf(length, sizeof length, "%.3f", seconds);
    std::vector<std::string> args = {"env",
                                     "DISPLAY=" + screen.display(),
                                     "mpv",
                                     "--no-config",
                                     "--no-terminal",
                                     "--vo=gpu",
                                     "--gpu-context=x11egl",
                                     "--hwdec=no",
                                     "--ao=null",
                                     "--length=" + std::string(length),
                                     "--script=" + script.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(url);
    auto run = RunChild(args);
    std::filesystem::remove(script);
    long long vo = 0, decoder = 0, ticks = -1, peakKb = -1;
    double moved = 0, wall = 0;
    auto at = run.output.find("mpv-stats ");
    if (at == std::string::npos ||
        std::sscanf(run.output.c_str() + at, "mpv-stats %lld %lld %lf %lf %lld %lld", &vo, &decoder, &moved,
                    &wall, &ticks, &peakKb) < 4 ||
        wall <= 0) {
        result.why = "mpv did not play the clip";
        return result;
    }
    result.ran = true;
    result.dropped = vo + decoder;
    result.speed = moved / wall;
    result.cpuSeconds = run.cpuSeconds;
    result.playCpuSeconds = ticks >= 0 ? double(ticks) / double(sysconf(_SC_CLK_TCK)) : -1;
    result.playWallSeconds = wall;
    result.peakMb = peakKb > 0 ? double(peakKb) / 1024.0 : run.peakMb;
    return result;
}

} // namespace bench
