// What every benchmark program shares: measuring in alternating rounds against a baseline doing the same
// work, spotting a run the machine disturbed (connection requests the benchmark's own listening sockets
// dropped, a single latency of its own past 100 ms), saying how busy the machine was, and one line per
// figure:
//   name: ratio X (goal <= Y) ok|FAIL
// A disturbed run prints why instead of its ratios. The exit status is 0 when every goal is met, 1 when one
// is missed and 2 when the run was disturbed.
#pragma once

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of this process, every thread, user and system.
inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(std::ceil(p * double(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

// Which of the values is the median (the upper one of an even count), so a round can be shown whole.
inline size_t MedianIndex(const std::vector<double>& values) {
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
    return order.empty() ? 0 : order[order.size() / 2];
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs a and b, odd rounds b first, so that neither side always meets a cold or a warm machine.
template <typename A, typename B> void InTurn(int round, A&& a, B&& b) {
    if (round % 2) {
        b();
        a();
    } else {
        a();
        b();
    }
}

// Packets a socket of this process dropped (SO_MEMINFO's SK_MEMINFO_DROPS): for a listening socket, the
// connection requests that found its queue full. -1 when the kernel does not say.
inline long long SocketDrops(int fd) {
    uint32_t mem[SK_MEMINFO_VARS] = {};
    socklen_t len = sizeof mem;
    if (getsockopt(fd, SOL_SOCKET, SO_MEMINFO, mem, &len) != 0 || len <= SK_MEMINFO_DROPS * sizeof(uint32_t))
        return -1;
    return mem[SK_MEMINFO_DROPS];
}

// The same count for the TCP socket listening on a loopback port, whichever process of the benchmark holds
// it (a server in a child process): asked of the kernel's socket diagnostics, which hand the SO_MEMINFO
// array along. -1 when no such socket is found.
inline long long ListenerDrops(int port) {
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1u << 10; // TCP_LISTEN
    ask.request.idiag_ext = 1u << (INET_DIAG_SKMEMINFO - 1);
    long long drops = -1;
    if (send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        alignas(nlmsghdr) char buffer[16384];
        bool done = false;
        while (!done) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            auto* h = reinterpret_cast<nlmsghdr*>(buffer);
            for (int left = static_cast<int>(n); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
                if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                auto* m = static_cast<inet_diag_msg*>(NLMSG_DATA(h));
                if (ntohs(m->id.idiag_sport) != port)
                    continue;
                int attrLength = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof *m));
                for (auto* a = reinterpret_cast<rtattr*>(m + 1); RTA_OK(a, attrLength);
                     a = RTA_NEXT(a, attrLength))
                    if (a->rta_type == INET_DIAG_SKMEMINFO &&
                        RTA_PAYLOAD(a) > SK_MEMINFO_DROPS * sizeof(uint32_t))
                        drops = std::max(drops, 0LL) +
                                static_cast<const uint32_t*>(RTA_DATA(a))[SK_MEMINFO_DROPS];
            }
        }
    }
    close(fd);
    return drops;
}

// Busy and total CPU time of the whole machine, from /proc/stat.
struct MachineCpu {
    double busy{0};
    double total{0};

    static MachineCpu Read() {
        MachineCpu m;
        std::ifstream in("/proc/stat");
        std::string cpu;
        in >> cpu;
        double v[8] = {};
        for (double& x : v)
            in >> x;
        double tick = double(sysconf(_SC_CLK_TCK));
        for (double x : v)
            m.total += x / tick;
        m.busy = m.total - (v[3] + v[4]) / tick; // idle and waiting for I/O
        return m;
    }
};

inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

struct Goal {
    enum Kind { AtMost, AtLeast } kind;
    double value;
    bool Met(double x) const { return kind == AtMost ? x <= value : x >= value; }
    const char* Sign() const { return kind == AtMost ? "<=" : ">="; }
};
inline Goal AtMost(double v) {
    return {Goal::AtMost, v};
}
inline Goal AtLeast(double v) {
    return {Goal::AtLeast, v};
}

class Report final {
public:
    static constexpr double kStall = 0.100;

    Report()
        : m_cpu(MachineCpu::Read()), m_ownCpu(CpuSeconds() + ChildCpu()), m_start(Now()),
          m_load(LoadAverage()) {}

    // A listening socket of the benchmark (its own or a child's, by loopback port) whose dropped connection
    // requests make the run disturbed; other programs' sockets do not count.
    void WatchListener(int port, std::string what) {
        m_listeners.push_back({port, ListenerDrops(port), std::move(what)});
    }
    void WatchSocket(int fd, std::string what) {
        m_sockets.push_back({0, SocketDrops(fd), std::move(what), 0, fd});
    }

    // How busy the rest of the machine was since `since` (this program and its children left out), for a
    // figure that depends on it: "other work kept 3.2 of 15 cores busy, load average 4.1".
    struct Mark {
        MachineCpu cpu;
        double own;
        double at;
    };
    static Mark MarkNow() { return {MachineCpu::Read(), CpuSeconds() + ChildCpu(), bench::Now()}; }
    static std::string LoadSince(const Mark& since) {
        MachineCpu cpu = MachineCpu::Read();
        double seconds = std::max(1e-3, bench::Now() - since.at);
        double own = CpuSeconds() + ChildCpu() - since.own;
        double others = std::max(0.0, (cpu.busy - since.cpu.busy) - own) / seconds;
        char text[160];
        std::snprintf(text, sizeof text, "other work kept %.1f of %ld cores busy, load average %.1f", others,
                      sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
        return text;
    }

    // One latency of the measured work; past 100 ms the machine, not the code, decided the figures.
    void Latency(double seconds, const std::string& what) {
        if (seconds > m_worst) {
            m_worst = seconds;
            m_worstWhat = what;
        }
    }
    void Disturbed(std::string why) { m_disturbed.push_back(std::move(why)); }
    // The measured work itself went wrong (a failed transfer, a wrong count): a miss whatever the figures.
    void Failed(std::string why) { m_failures.push_back(std::move(why)); }
    // An absolute figure, printed as it stands.
    void Note(const std::string& line) { m_notes.push_back(line); }
    void Ratio(std::string name, double ratio, Goal goal) {
        m_figures.push_back({std::move(name), ratio, goal, ""});
    }
    // A figure with a goal of its own unit ("MB"), for budgets that have no baseline.
    void Amount(std::string name, double value, Goal goal, std::string unit) {
        m_figures.push_back({std::move(name), value, goal, std::move(unit)});
    }

    int Finish() {
        MachineCpu cpu = MachineCpu::Read();
        double seconds = Now() - m_start;
        double own = CpuSeconds() + ChildCpu() - m_ownCpu;
        double others = (cpu.busy - m_cpu.busy) - own;
        long cores = sysconf(_SC_NPROCESSORS_ONLN);
        std::printf(
            "machine: %ld cores; during the %.1f s run other work kept %.1f of them busy, this program %.1f; "
            "load average %.1f at the start, %.1f at the end\n",
            cores, seconds, std::max(0.0, others / seconds), own / seconds, m_load, LoadAverage());
        for (const auto& n : m_notes)
            std::printf("%s\n", n.c_str());
        // Sockets still open are read now; ones already closed were read by Check.
        CheckSockets();
        for (const auto& w : m_listeners) {
            if (w.lost > 0)
                Disturbed(w.what + " (port " + std::to_string(w.port) + ") dropped " +
                          std::to_string(w.lost) + " connection requests");
        }
        for (const auto& w : m_sockets)
            if (w.lost > 0)
                Disturbed(w.what + " dropped " + std::to_string(w.lost) + " packets");
        if (m_worst > kStall) {
            char text[160];
            std::snprintf(text, sizeof text, "a latency of %.0f ms (%s) passed %.0f ms", m_worst * 1000,
                          m_worstWhat.c_str(), kStall * 1000);
            Disturbed(text);
        }
        for (const auto& f : m_failures)
            std::printf("FAIL: %s\n", f.c_str());
        std::string why;
        for (const auto& d : m_disturbed)
            why += (why.empty() ? "" : "; ") + d;
        bool missed = !m_failures.empty();
        for (const auto& f : m_figures) {
            // Timings say nothing on a disturbed run; amounts (memory) do not depend on the machine's load.
            if (!why.empty() && f.unit.empty()) {
                std::printf("%s: disturbed, no figure (%s)\n", f.name.c_str(), why.c_str());
                continue;
            }
            bool ok = f.goal.Met(f.value);
            missed |= !ok;
            // a ratio that rounds to its goal shows a third digit, so "1.00 FAIL" does not read as met
            int digits = std::round(f.value * 100) == std::round(f.goal.value * 100) ? 3 : 2;
            if (f.unit.empty())
                std::printf("%s: ratio %.*f (goal %s %.2f) %s\n", f.name.c_str(), digits, f.value,
                            f.goal.Sign(), f.goal.value, ok ? "ok" : "FAIL");
            else
                std::printf("%s: %.1f %s (goal %s %g %s) %s\n", f.name.c_str(), f.value, f.unit.c_str(),
                            f.goal.Sign(), f.goal.value, f.unit.c_str(), ok ? "ok" : "FAIL");
        }
        if (missed)
            return 1;
        if (!why.empty()) {
            if (m_figures.empty())
                std::printf("disturbed: %s\n", why.c_str());
            return 2;
        }
        return 0;
    }

    // Reads the watched sockets' counts; call it before a watched server goes away.
    void CheckSockets() {
        for (auto& w : m_listeners)
            if (long long now = ListenerDrops(w.port); now >= 0 && w.start >= 0)
                w.lost = std::max(w.lost, now - w.start);
        for (auto& w : m_sockets)
            if (long long now = SocketDrops(w.fd); now >= 0 && w.start >= 0)
                w.lost = std::max(w.lost, now - w.start);
    }

private:
    struct Watched {
        int port; // or the descriptor
        long long start;
        std::string what;
        long long lost{0};
        int fd{-1};
    };
    struct Figure {
        std::string name;
        double value;
        Goal goal;
        std::string unit;
    };

    static double ChildCpu() {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }

    std::vector<Watched> m_listeners;
    std::vector<Watched> m_sockets;
    MachineCpu m_cpu;
    double m_ownCpu;
    double m_start;
    double m_load;
    double m_worst{0};
    std::string m_worstWhat;
    std::vector<std::string> m_disturbed;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_notes;
    std::vector<Figure> m_figures;
};

// Mean seconds of `work` over n runs, each also reported as a latency; `after` follows each run outside the
// timing (destroying what was built, say).
template <typename Work, typename After>
double TimeEach(Report& report, const char* what, int n, Work&& work, After&& after) {
    double total = 0;
    for (int i = 0; i < n; ++i) {
        double start = Now();
        work();
        double took = Now() - start;
        after();
        report.Latency(took, what);
        total += took;
    }
    return total / n;
}
template <typename Work> double TimeEach(Report& report, const char* what, int n, Work&& work) {
    return TimeEach(report, what, n, work, [] {});
}

} // namespace bench
