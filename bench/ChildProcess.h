// A tool run to its end in a process of its own (the baselines: curl, or this program in another role),
// with what it printed and the peak memory of that process alone.
//
// That peak (the kernel's maximum resident size of the child) never reads less than what this process
// held when it forked: the forked copy counts before the exec. A child that must weigh less than its
// parent reports ThisProgramsPeakMb itself.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Child {
    std::string output;
    double peakMb{0};
    double cpuSeconds{0}; // user and system
    bool ok{false};       // exited with 0
};

// The peak resident size of this program since its exec, in MB (VmHWM), leaving out the forked copy of
// its parent; -1 when the kernel does not say.
inline double ThisProgramsPeakMb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb > 0 ? kb / 1024.0 : -1;
}

inline Child RunChild(const std::vector<std::string>& args) {
    // made before the fork: a forked child of a threaded process must not allocate
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    close(out[1]);
    Child c;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        c.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    c.peakMb = double(usage.ru_maxrss) / 1024.0;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    c.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return c;
}

} // namespace bench
