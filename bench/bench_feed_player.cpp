// The feed player over loopback HTTP, with the headless renderer at 1280x720:
// - the time from opening a work (the play queue's open, the controller, the player) to its first frame
//   drawn on the sphere, against libav in this process reading the same address until its first decoded
//   frame, in alternating rounds of the same run (every round a fresh address, so the media cache never
//   helps);
// - a 60 fps clip with sound played in real time for 10 s, in turns with mpv playing it (GPU output on
//   the same Mesa GL under Xvfb; the line is left out, saying so, where mpv is missing): speed (position
//   moved over time passed), frames dropped or shown late (also beyond those the frame loop itself made
//   impossible: a late engine frame on a loaded machine skips what fell due meanwhile), CPU time and peak
//   memory; the clip lasts 12 s, so that its loop, a seek back to the start, stays out of the window;
// - an 8K HEVC clip playing: the main thread's engine frame times (draws included), in turns with the
//   same scene paused (the same draws without new pictures).
// VIDRO_FEED_PARTS="pacing,8k" runs only the parts it lists (first, pacing, 8k).
#include "FeedChain.h"
#include "Harness.h"
#include "Mpv.h"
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

#include <GLES3/gl3.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kRounds = 7;
constexpr int kPlayRounds = 3;
constexpr double kFrame = 1.0 / 60;

std::string MakeClip(const std::string& name, const std::string& args) {
    auto path = std::filesystem::temp_directory_path() / name;
    if (!std::filesystem::exists(path)) {
        std::string tmp = path.string() + ".tmp.mp4";
        std::string cmd =
            "ffmpeg -nostdin -y -loglevel error " + args + " -movflags +faststart \"" + tmp + "\"";
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(tmp, path);
    }
    return path.string();
}

// libav in this process: open the address, find the streams, open the video decoder, decode until the
// first frame. -1 when it cannot.
double LibavFirstFrame(const std::string& url) {
    double t0 = bench::Now();
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, url.c_str(), nullptr, nullptr) < 0)
        return -1;
    double result = -1;
    AVCodecContext* ctx = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int index = avformat_find_stream_info(fmt, nullptr) >= 0
                    ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                    : -1;
    const AVCodec* codec =
        index >= 0 ? avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id) : nullptr;
    if (codec && (ctx = avcodec_alloc_context3(codec)) &&
        avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0) {
        while (result < 0 && av_read_frame(fmt, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(ctx, packet) >= 0 &&
                avcodec_receive_frame(ctx, frame) >= 0)
                result = bench::Now() - t0;
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return result;
}

} // namespace

int main() {
    std::string clip =
        MakeClip("vidro-bench-720p60-12s-aac.mp4",
                 "-f lavfi -i testsrc2=s=1280x720:r=60:d=12 -f lavfi -i "
                 "sine=frequency=440:sample_rate=48000:duration=12 -c:v libx264 -preset veryfast "
                 "-crf 23 -g 60 -pix_fmt yuv420p -c:a aac -shortest");
    // longer than the turns of playing below (10 s in all), so that its loop stays out of them
    std::string big = MakeClip("vidro-bench-8k30-12s-hevc.mp4",
                               "-f lavfi -i testsrc2=s=7680x3840:r=30:d=12 -c:v libx265 -preset ultrafast "
                               "-x265-params log-level=none:pools=4 -crf 28 -pix_fmt yuv420p");
    if (clip.empty() || big.empty()) {
        std::printf("feed_first_frame: the ffmpeg tool could not make the clips FAIL\n");
        return 1;
    }
    // Before any thread of this program: the server forks. It reads the clips in its own process, so that
    // their bytes stay out of this one's memory.
    bench::ServerProcess server([&clip, &big](platform::testing::LoopbackHttpServer& http) {
        auto bytes = std::make_shared<const std::string>(bench::ReadFile(clip));
        auto bigBytes = std::make_shared<const std::string>(bench::ReadFile(big));
        http.Get("/media/clip.mp4", [bytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(*bytes, "video/mp4");
        });
        http.Get("/media/8k.mp4", [bigBytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(*bigBytes, "video/mp4");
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

        // VIDRO_FEED_PARTS="pacing,8k" runs only those of first, pacing and 8k
        std::string parts = ",first,pacing,8k,";
        if (const char* p = std::getenv("VIDRO_FEED_PARTS"))
            parts = "," + std::string(p) + ",";
        auto part = [&](const char* name) { return parts.find("," + std::string(name) + ",") != parts.npos; };
        char line[768];

        std::vector<double> app, tool;
        for (int round = 0; part("first") && round < kRounds; ++round) {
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
                    double t = LibavFirstFrame(toolUrl);
                    if (t < 0)
                        report.Failed("libav could not read " + toolUrl);
                    tool.push_back(t);
                });
        }
        double a = bench::Median(app), b = bench::Median(tool);
        if (part("first")) {
            std::snprintf(
                line, sizeof line,
                "first frame over loopback HTTP: app %.1f ms (open to drawn), libav in-process %.1f ms "
                "(open to decoded), medians of %d",
                a * 1000, b * 1000, kRounds);
            report.Note(line);
            std::string rounds = "rounds (app/libav, ms):";
            for (size_t i = 0; i < app.size() && i < tool.size(); ++i)
                rounds +=
                    " " + std::to_string(int(app[i] * 1000)) + "/" + std::to_string(int(tool[i] * 1000));
            report.Note(rounds);
            report.Ratio("feed_first_frame", a / b, bench::AtMost(1.5));
        }

        if (part("pacing")) {
            // Real time: a frame every 1/60 s for 10 s, then the player's own counts; in turns with mpv
            // playing the same clip from the same server for 10 s.
            std::vector<bench::RealTimePlay> ours;
            std::vector<bench::MpvPlay> theirs;
            std::vector<double> frameTimes;
            bench::VirtualScreen screen(1280, 720);
            auto load = bench::Report::MarkNow();
            // Not latencies of the run: an engine frame is the player's own work, and a slow one shows in the
            // drops judged below instead of hiding every figure as disturbed.
            auto playOurs = [&](int round) {
                std::string url = server.Url("/media/clip.mp4?pacing=" + std::to_string(round));
                bench::RealTimePlay p;
                if (!bench::PlayInRealTime(engine, feed, url, 10, 10, p, false)) {
                    report.Failed("no frame drawn of " + url);
                    return;
                }
                frameTimes.insert(frameTimes.end(), p.frameTimes.begin(), p.frameTimes.end());
                ours.push_back(std::move(p));
            };
            for (int round = 0; round < kPlayRounds; ++round)
                bench::InTurn(
                    round, [&] { playOurs(round); },
                    [&] {
                        auto m = bench::PlayWithMpv(
                            server.Url("/media/clip.mp4?mpv=" + std::to_string(round)), 10, screen);
                        if (m.ran)
                            theirs.push_back(m);
                        else if (theirs.empty() && round == 0)
                            report.Note("mpv: " + m.why + "; no playback comparison against it");
                    });
            // dropped frames on a loaded machine say little about the player: the load stands beside them
            std::string machine = bench::Report::LoadSince(load);
            auto median = [](auto& list, auto field) {
                std::vector<double> v;
                for (auto& x : list)
                    v.push_back(static_cast<double>(field(x)));
                return bench::Median(v);
            };
            double speed = median(ours, [](const bench::RealTimePlay& p) { return p.speed; });
            double dropped = median(ours, [](const bench::RealTimePlay& p) { return p.dropped + p.late; });
            double beyond = median(ours, [](const bench::RealTimePlay& p) {
                return std::max(0LL, p.dropped + p.late - p.impossible);
            });
            double cpu = median(ours, [](const bench::RealTimePlay& p) { return p.cpuSeconds; });
            double peak = bench::OwnPeakMemoryMb();
            std::string plays, lags;
            for (auto& p : ours) {
                plays += " " + std::to_string(p.shown) + "/" + std::to_string(p.dropped) + "/" +
                         std::to_string(p.late) + "/" + std::to_string(p.impossible) +
                         (p.behind ? " (behind)" : "");
                char one[96];
                std::snprintf(one, sizeof one, " %lld/%lld/%.0f", p.decoded - p.shown - p.dropped, p.lagging,
                              p.maxLag * 1000);
                lags += one;
            }
            report.Note("60 fps pacing with sound, 10 s at 1280x720, " + std::to_string(kPlayRounds) +
                        " rounds (shown/dropped/late/due within gaps of the frame loop itself):" + plays +
                        "; meanwhile " + machine);
            // where drops came from: frames the decoder left out to catch up never came out of it
            report.Note("pacing rounds (decoded beyond shown and dropped: the queue ahead, below zero by the "
                        "frames the "
                        "decoder left out to catch up / engine frames whose picture trailed by more than a "
                        "clip frame / "
                        "the most it trailed, ms):" +
                        lags);
            std::snprintf(
                line, sizeof line,
                "app (medians): speed %.3f, %.0f dropped or late, CPU %.2f s, peak memory %.0f MB (of "
                "the whole process so far)",
                speed, dropped, cpu, peak);
            report.Note(line);
            std::snprintf(line, sizeof line,
                          "engine frame: median %.1f ms, 95th percentile %.1f ms, %zu frames",
                          bench::Median(frameTimes) * 1000, bench::Percentile(frameTimes, 0.95) * 1000,
                          frameTimes.size());
            report.Note(line);
            report.Ratio("feed_pacing_speed", speed, bench::AtLeast(0.99));
            report.Amount("feed_pacing_dropped_beyond_the_loop", beyond, bench::AtMost(0), "frames");
            if (!theirs.empty()) {
                double mSpeed = median(theirs, [](const bench::MpvPlay& m) { return m.speed; });
                double mDropped = median(theirs, [](const bench::MpvPlay& m) { return m.dropped; });
                double mCpu = median(theirs, [](const bench::MpvPlay& m) { return m.cpuSeconds; });
                double mPeak = median(theirs, [](const bench::MpvPlay& m) { return m.peakMb; });
                std::snprintf(
                    line, sizeof line,
                    "mpv (GPU output on Mesa under Xvfb, medians of %zu): speed %.3f, %.0f dropped, CPU "
                    "%.2f s (its whole process, start included), peak memory %.0f MB",
                    theirs.size(), mSpeed, mDropped, mCpu, mPeak);
                report.Note(line);
                report.Ratio("feed_pacing_cpu_vs_mpv", cpu / std::max(1e-3, mCpu), bench::AtMost(1.0));
                report.Amount("feed_pacing_dropped_beyond_mpv", std::max(0.0, dropped - mDropped),
                              bench::AtMost(0), "frames");
                report.Ratio("feed_pacing_peak_memory_vs_mpv", peak / std::max(1.0, mPeak),
                             bench::AtMost(1.0));
            }
        }

        if (part("8k")) {
            // 8K: what playing it costs the main thread per engine frame, draws and uploads included.
            feed.Open(server.Url("/media/8k.mp4"));
            double start = bench::Now();
            while (!feed.drawn && bench::Now() - start < 30) {
                engine.Frame(kFrame);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!feed.drawn)
                report.Failed("no frame drawn of the 8K clip");
            // Sides take turns: the same scene with the picture standing (paused: the same draws every frame,
            // no new pictures, no decoding), the baseline of what a new picture costs this thread.
            std::vector<double> bigTimes, stillTimes;
            auto run = [&](std::vector<double>& times, double seconds, bool paused) {
                double t0 = bench::Now(), previous = t0, due = t0;
                while (bench::Now() - t0 < seconds) {
                    double now = bench::Now();
                    if (paused)
                        renderer->Invalidate(); // a standing picture is drawn again, as a new one is
                    engine.Frame(now - previous);
                    glFlush(); // handed to the GPU, as a window's swap does, on both sides
                    times.push_back(bench::Now() - now);
                    previous = now;
                    due += kFrame;
                    double wait = due - bench::Now();
                    if (wait > 0)
                        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
                }
            };
            // Sub-millisecond 95th percentiles of a few dozen frames each moved by a third between runs of
            // the same code: 600 frames a side, and the paused turns' two halves (odd against even turns,
            // the same work) say how far the figure moves by noise alone.
            constexpr int kBigTurns = 8; // a side
            constexpr double kBigTurnSeconds = 1.25;
            // each side's turns by odd and even rounds
            std::vector<double> halves[2][2];
            auto timed = [&](std::vector<double>& times, int round, bool paused) {
                size_t from = times.size();
                run(times, kBigTurnSeconds, paused);
                auto& half = halves[paused][round % 2];
                half.insert(half.end(), times.begin() + static_cast<long>(from), times.end());
            };
            auto bigBefore = feed.player->stats();
            auto bigLoad = bench::Report::MarkNow();
            for (int round = 0; round < kBigTurns; ++round)
                bench::InTurn(
                    round, [&] { timed(bigTimes, round, false); },
                    [&] {
                        feed.player->Pause();
                        timed(stillTimes, round, true);
                        feed.player->Play();
                    });
            auto bigAfter = feed.player->stats();
            auto halvesOf = [&](bool paused) {
                double a = bench::Percentile(halves[paused][0], 0.95),
                       b = bench::Percentile(halves[paused][1], 0.95);
                char text[96];
                std::snprintf(text, sizeof text, "its halves %.2f and %.2f ms, %.2f apart", a * 1000,
                              b * 1000, std::max(a, b) / std::max(1e-4, std::min(a, b)));
                return std::string(text);
            };
            auto slowest = [](const std::vector<double>& times) {
                return times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
            };
            std::snprintf(
                line, sizeof line,
                "8K HEVC (7680x3840, 30 fps), %d turns a side of %.2f s each: engine frame playing median "
                "%.2f "
                "ms, 95th percentile %.2f ms, slowest %.2f ms over %zu frames (%s; %lld shown, %lld "
                "dropped%s); paused median "
                "%.2f ms, 95th percentile %.2f ms, slowest %.2f ms over %zu frames (%s: the same work, so "
                "noise alone); meanwhile %s",
                kBigTurns, kBigTurnSeconds, bench::Median(bigTimes) * 1000,
                bench::Percentile(bigTimes, 0.95) * 1000, slowest(bigTimes) * 1000, bigTimes.size(),
                halvesOf(false).c_str(), static_cast<long long>(bigAfter.shown - bigBefore.shown),
                static_cast<long long>(bigAfter.dropped - bigBefore.dropped),
                bigAfter.behind ? "; the player says it is behind" : "", bench::Median(stillTimes) * 1000,
                bench::Percentile(stillTimes, 0.95) * 1000, slowest(stillTimes) * 1000, stillTimes.size(),
                halvesOf(true).c_str(), bench::Report::LoadSince(bigLoad).c_str());
            report.Note(line);
            report.Amount("feed_8k_main_thread_p95", bench::Percentile(bigTimes, 0.95) * 1000,
                          bench::AtMost(16.7), "ms");
            // a new picture costs this thread no more than a standing one, within noise
            report.Ratio("feed_8k_playing_vs_paused_p95",
                         bench::Percentile(bigTimes, 0.95) /
                             std::max(1e-4, bench::Percentile(stillTimes, 0.95)),
                         bench::AtMost(1.25));
        }
    }
    engine::Settings::Close();
    std::filesystem::remove_all(cache);
    report.CheckSockets();
    server.Stop();
    return report.Finish();
}
