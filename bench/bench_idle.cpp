// A user who pauses the video on the main scene and walks away: the release `vidro` against the demo server,
// past the first-start agreement into the main scene, the video paused, then left alone. Over the minute
// alone (after a settling time for the covers and the streams cached around the paused one), the app's CPU
// time and the bytes it made the disk write, from the kernel's counts of its process.
// Goals: at most 5% of one core, at most 4 KB a second. VIDRO_IDLE_SECONDS shortens the minute.
#include "AppProcess.h"
#include "Harness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr const char* kPlayer = "_TagCanvas/Normal/ZAVMainMenuPanel/Bar/PlayerObj";

double Seconds(const char* variable, double fallback) {
    const char* v = std::getenv(variable);
    double s = v ? std::atof(v) : 0;
    return s > 0 ? s : fallback;
}

} // namespace

int main() {
    const double alone = Seconds("VIDRO_IDLE_SECONDS", 60);
    bench::AppProcess app("bench-idle");
    bench::Report report;
    if (!app.StartIntoMainScene(report))
        return report.Finish();
    app.Send("wait 6");
    app.Send("click " + std::string(kPlayer));
    app.Send("wait 1");
    app.Send("screen");
    // the covers arrive and the streams around the paused one are cached meanwhile
    std::this_thread::sleep_for(std::chrono::seconds(16));
    if (!app.alive()) {
        report.Failed("the app ended before it was left alone");
        return report.Finish();
    }
    std::string before = app.output();
    auto start = bench::ReadProcess(app.pid());
    double t0 = bench::Now();
    std::this_thread::sleep_for(std::chrono::duration<double>(alone));
    auto end = bench::ReadProcess(app.pid());
    double seconds = bench::Now() - t0;
    bool alive = app.alive();
    std::string after = app.output();
    report.CheckSockets();
    if (!app.Stop() && alive)
        report.Failed("the app did not quit cleanly");
    if (!alive)
        report.Failed("the app ended while it was left alone");
    if (before.find("Bar/PlayerObj") == std::string::npos)
        report.Failed("the main scene's play button was not on the screen");

    double cpu = (end.cpuSeconds - start.cpuSeconds) / seconds * 100;
    double disk = double(end.writeBytes - start.writeBytes) / 1024 / seconds;
    char line[240];
    std::snprintf(line, sizeof line,
                  "paused on the main scene for %.0f s: %.2f s of CPU, %.1f KB made the disk write, %.1f KB "
                  "handed to write calls (files and the screen text), %zu bytes of screen text printed",
                  seconds, end.cpuSeconds - start.cpuSeconds,
                  double(end.writeBytes - start.writeBytes) / 1024,
                  double(end.writeCalls - start.writeCalls) / 1024, after.size() - before.size());
    report.Note(line);
    report.Amount("paused_cpu", cpu, bench::AtMost(5), "% of a core");
    report.Amount("paused_disk_writes", disk, bench::AtMost(4), "KB/s");
    return report.Finish();
}
