// The feed player over loopback HTTP, with the headless renderer at 1280x720:
// - the time from opening a work (the play queue's open, the controller, the player) to its first frame
//   drawn on the sphere, against the ffmpeg tool reading the same address until its first decoded frame,
//   in alternating rounds of the same run (every round a fresh address, so the media cache never helps);
// - a 60 fps clip played in real time for 10 s: the frames the player dropped and showed late (the clip
//   lasts 12 s, so that its loop, a seek back to the start, stays out of the window).
#include "FeedChain.h"
#include "Harness.h"
#include "ServerProcess.h"

#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/video/VideoDisplay.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/vr/PlayerController.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kRounds = 7;
constexpr double kFrame = 1.0 / 60;

std::string MakeClip() {
    auto path = std::filesystem::temp_directory_path() / "vidro-bench-720p60-12s.mp4";
    if (!std::filesystem::exists(path)) {
        std::string tmp = path.string() + ".tmp.mp4";
        std::string cmd =
            "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=s=1280x720:r=60:d=12 -c:v libx264 "
            "-preset veryfast -crf 23 -g 60 -pix_fmt yuv420p -movflags +faststart \"" +
            tmp + "\"";
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(tmp, path);
    }
    return path.string();
}

} // namespace

int main() {
    std::string clip = MakeClip();
    if (clip.empty()) {
        std::printf("feed_first_frame: the ffmpeg tool could not make the clip FAIL\n");
        return 1;
    }
    const std::string bytes = bench::ReadFile(clip);
    // Before any thread of this program: the server forks.
    bench::ServerProcess server([&bytes](platform::testing::LoopbackHttpServer& http) {
        http.Get("/media/clip.mp4", [&bytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(bytes, "video/mp4");
        });
    });

    engine::MainThread::Bind();
    bench::Report report;
    report.WatchListener(server.port(), "the benchmark's server");
    auto cache = std::filesystem::temp_directory_path() / ("vidro-bench-feed-" + std::to_string(getpid()));
    {
        engine::Engine engine(std::make_shared<engine::SystemClock>());
        std::filesystem::create_directories(cache);
        engine::Settings::Open((cache / "settings.db").string()); // the queue reads the chosen resolution
        engine::video::VideoSystem::SetMediaCacheFolder(cache / "media");
        engine::video::VideoSystem::SetAudioOutput(engine::video::AudioOutputKind::Silent);
        engine::Screen::SetResolution(1280, 720);
        std::string why;
        auto renderer = engine::Renderer::Create({}, &why);
        if (!renderer) {
            std::printf("feed_first_frame: the headless renderer does not start (%s) FAIL\n", why.c_str());
            return 1;
        }
        bench::FeedPlayer feed;
        engine.Frame(kFrame);

        std::vector<double> app, tool;
        for (int round = 0; round < kRounds; ++round) {
            std::string url = server.Url("/media/clip.mp4?round=" + std::to_string(round));
            std::string toolUrl = url + "&tool";
            bench::InTurn(
                round,
                [&] {
                    double t0 = bench::Now();
                    feed.Open(url);
                    while (!feed.drawn && bench::Now() - t0 < 10) {
                        engine.Frame(kFrame);
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                    double t = bench::Now() - t0;
                    if (!feed.drawn)
                        report.Failed("no frame drawn of " + url);
                    app.push_back(t);
                },
                [&] {
                    double t = bench::ToolFirstFrame(toolUrl);
                    if (t < 0)
                        report.Failed("the ffmpeg tool could not read " + toolUrl);
                    tool.push_back(t);
                });
        }
        double a = bench::Median(app), b = bench::Median(tool);
        char line[320];
        std::snprintf(line, sizeof line,
                      "first frame over loopback HTTP: app %.1f ms (open to drawn), ffmpeg tool %.1f ms "
                      "(start to decoded), medians of %d",
                      a * 1000, b * 1000, kRounds);
        report.Note(line);
        report.Ratio("feed_first_frame", a / b, bench::AtMost(1.2));

        // Real time: a frame every 1/60 s for 10 s, then the player's own counts.
        feed.Open(server.Url("/media/clip.mp4?pacing"));
        double start = bench::Now(), next = start;
        while (!feed.drawn && bench::Now() - start < 10) {
            engine.Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto before = feed.player->stats();
        auto load = bench::Report::MarkNow();
        start = next = bench::Now();
        double last = start;
        std::vector<double> frameTimes;
        while (bench::Now() - start < 10) {
            double now = bench::Now();
            engine.Frame(now - last);
            frameTimes.push_back(bench::Now() - now);
            report.Latency(frameTimes.back(), "an engine frame of the pacing run");
            last = now;
            next += kFrame;
            double wait = next - bench::Now();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        auto after = feed.player->stats();
        long long dropped = after.dropped - before.dropped, late = after.late - before.late;
        // dropped frames on a loaded machine say little about the player: the load stands beside them
        std::string machine = bench::Report::LoadSince(load);
        std::snprintf(
            line, sizeof line,
            "60 fps pacing, 10 s at 1280x720: %lld frames shown, %lld dropped, %lld late; meanwhile %s",
            static_cast<long long>(after.decoded - before.decoded - dropped), dropped, late, machine.c_str());
        report.Note(line);
        std::snprintf(line, sizeof line, "engine frame: median %.1f ms, 95th percentile %.1f ms, %zu frames",
                      bench::Median(frameTimes) * 1000, bench::Percentile(frameTimes, 0.95) * 1000,
                      frameTimes.size());
        report.Note(line);
        report.Amount("feed_pacing_dropped", static_cast<double>(dropped), bench::AtMost(0), "frames");
        report.Amount("feed_pacing_late", static_cast<double>(late), bench::AtMost(0), "frames");
    }
    engine::Settings::Close();
    std::filesystem::remove_all(cache);
    report.CheckSockets();
    server.Stop();
    return report.Finish();
}
