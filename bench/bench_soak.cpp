// Memory over a long look through the feed: the release `vidro` against the demo server, the next work every
// 3 to 6 seconds through all of the demo feed's works, round and round, for ten minutes (VIDRO_SOAK_SECONDS
// sets another length). The app's resident memory is read every few seconds; once the first pass through
// the feed has made every work's textures, decoders and caches once, it should stay flat.
// Goal: the resident memory at the end at most 5% above what it was after the first pass.
#include "AppProcess.h"
#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr const char* kNext = "_TagCanvas/Normal/ZAVMainMenuPanel/Bar/NextWorkObj";
constexpr const char* kCloseLogin = "_TagCanvas/Normal/VESKLoginPanel/closeBtn";
constexpr int kFeedWorks = 35; // the demo server's recommended works

} // namespace

int main() {
    const char* length = std::getenv("VIDRO_SOAK_SECONDS");
    double soak = length && std::atof(length) > 0 ? std::atof(length) : 600;
    bench::AppProcess app("bench-soak");
    bench::Report report;
    if (!app.StartIntoMainScene(report))
        return report.Finish();
    std::this_thread::sleep_for(std::chrono::seconds(6));

    std::mt19937 random(51);
    std::uniform_real_distribution<double> gap(3, 6);
    double start = bench::Now();
    double firstPass = -1, peak = 0;
    int steps = 0, logins = 0;
    std::vector<std::pair<double, double>> samples; // seconds from the start, MB
    while (bench::Now() - start < soak && app.alive()) {
        double until = bench::Now() + gap(random);
        while (bench::Now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            peak = std::max(peak, bench::ReadProcess(app.pid()).rssMb);
        }
        // a guest is asked to log in now and then: the user closes the form and looks on
        std::string out = app.output();
        auto screen = out.rfind("scene: ");
        if (screen != std::string::npos && out.find(kCloseLogin, screen) != std::string::npos) {
            app.Send("click " + std::string(kCloseLogin));
            ++logins;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        app.Send("click " + std::string(kNext));
        ++steps;
        double rss = bench::ReadProcess(app.pid()).rssMb;
        samples.push_back({bench::Now() - start, rss});
        if (steps == kFeedWorks)
            firstPass = rss;
    }
    double last = samples.empty() ? 0 : samples.back().second;
    // the feed must really have moved on: the screen names the works shown
    std::string out = app.output();
    std::set<std::string> works;
    for (const char* kind : {", work ", ", live "})
        for (size_t at = out.find(kind); at != std::string::npos; at = out.find(kind, at + 1))
            works.insert(out.substr(at + 2, out.find(' ', at + 7) - at - 2));
    bool alive = app.alive();
    report.CheckSockets();
    if (!app.Stop() && alive)
        report.Failed("the app did not quit cleanly");
    if (!alive)
        report.Failed("the app ended during the soak");
    if (firstPass < 0) {
        report.Failed("the soak ended before one pass through the feed (" + std::to_string(steps) +
                      " steps)");
        return report.Finish();
    }
    if (works.size() < size_t(kFeedWorks))
        report.Failed("the feed showed " + std::to_string(works.size()) + " works, not all " +
                      std::to_string(kFeedWorks));
    char line[300];
    std::snprintf(line, sizeof line,
                  "%.0f s, %d steps (%.1f passes through %d works, the login form closed %d times): resident "
                  "memory %.0f MB after the first pass, %.0f MB at the end, %.0f MB at most",
                  bench::Now() - start, steps, double(steps) / kFeedWorks, kFeedWorks, logins, firstPass,
                  last, peak);
    report.Note(line);
    // the curve, a point a minute or so, to tell a slow climb from a step
    std::string curve = "resident memory (s: MB):";
    double nextAt = 0;
    for (const auto& [t, mb] : samples)
        if (t >= nextAt) {
            char point[40];
            std::snprintf(point, sizeof point, " %.0f: %.0f", t, mb);
            curve += point;
            nextAt = t + 60;
        }
    report.Note(curve);
    report.Amount("soak_rss_growth_after_first_pass", (last - firstPass) / firstPass * 100, bench::AtMost(5),
                  "%");
    return report.Finish();
}
