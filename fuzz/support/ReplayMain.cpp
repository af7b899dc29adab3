// Runs a fuzz target once over saved inputs (files, or every file of a folder) without libFuzzer: the
// regression run of the normal test build. The first argument names the target. As libFuzzer does, an
// input that runs longer than -timeout=SECONDS or takes more than -rss_limit_mb=MB of memory fails the
// run, so a slow or greedy input once found stays fixed too.
#include "ReplayTargets.h"
#include "support/FuzzRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Resident memory now, in MB.
long RssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Watches the input under way from its own thread; ends the process when it passes a bound.
class Watchdog {
public:
    Watchdog(double timeout, long rssLimitMb) : m_timeout(timeout), m_rssLimit(rssLimitMb) {
        m_thread = std::thread([this] { Watch(); });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void Begin(std::string name) {
        std::lock_guard lock(m_mutex);
        m_input = std::move(name);
        m_started = std::chrono::steady_clock::now();
        m_running = true;
    }
    // Checks the bounds once more, for an input too quick for the watch.
    void End() {
        std::lock_guard lock(m_mutex);
        Check();
        m_running = false;
    }

private:
    void Watch() {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(50));
            if (m_running)
                Check();
        }
    }

    void Check() {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        long rss = RssMb();
        if (m_timeout > 0 && seconds > m_timeout) {
            std::fprintf(stderr, "==replay== ERROR: timeout after %.1f s (limit %.1f s) on %s\n", seconds,
                         m_timeout, m_input.c_str());
            std::_Exit(1);
        }
        if (m_rssLimit > 0 && rss > m_rssLimit) {
            std::fprintf(stderr, "==replay== ERROR: out of memory: %ld MB resident (limit %ld MB) on %s\n",
                         rss, m_rssLimit, m_input.c_str());
            std::_Exit(1);
        }
    }

    double m_timeout;
    long m_rssLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_input;
    std::chrono::steady_clock::time_point m_started;
    bool m_running{false};
    bool m_stop{false};
    std::thread m_thread;
};

bool Flag(std::string_view arg, std::string_view name, double& value) {
    if (!arg.starts_with(name))
        return false;
    value = std::atof(std::string(arg.substr(name.size())).c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const ReplayTarget* target = nullptr;
    for (const auto& t : kReplayTargets)
        if (argc > 1 && std::string_view(argv[1]) == t.name)
            target = &t;
    if (!target) {
        std::fprintf(
            stderr,
            "usage: %s TARGET [-timeout=SECONDS] [-rss_limit_mb=MB] [FILE|FOLDER]...; targets:", argv[0]);
        for (const auto& t : kReplayTargets)
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // libFuzzer's defaults.
    double timeout = 1200, rssLimit = 2048;
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (Flag(arg, "-timeout=", timeout) || Flag(arg, "-rss_limit_mb=", rssLimit))
            continue;
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::directory_iterator(argv[i], ec))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(argv[i], ec)) {
            inputs.emplace_back(argv[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    Watchdog watchdog(timeout, static_cast<long>(rssLimit));
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s\n", path.c_str());
        watchdog.Begin(path.string());
        target->run(bytes.data(), bytes.size());
        watchdog.End();
    }
    std::printf("%zu inputs ran\n", inputs.size());
    return 0;
}
