// The feed player over loopback HTTP, with the headless renderer at 1280x720:
// - the time from opening a work (the play queue's open, the controller, the player) to its first frame
//   drawn on the sphere, against libav in this process reading the same address until its first decoded
//   frame, in alternating rounds of the same run (every round a fresh address, so the media cache never
//   helps);
// - a 60 fps clip with sound played in real time for 10 s: its speed (position moved over time passed)
//   and the frames the player dropped and showed late beyond those the frame loop itself made impossible
//   (a late engine frame on a loaded machine skips what fell due meanwhile); the clip lasts 12 s, so that
//   its loop, a seek back to the start, stays out of the window;
// - an 8K HEVC clip playing: the main thread's engine frame times (draws included).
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

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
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
    std::string big = MakeClip("vidro-bench-8k30-3s-hevc.mp4",
                               "-f lavfi -i testsrc2=s=7680x3840:r=30:d=3 -c:v libx265 -preset ultrafast "
                               "-x265-params log-level=none -crf 28 -pix_fmt yuv420p");
    if (clip.empty() || big.empty()) {
        std::printf("feed_first_frame: the ffmpeg tool could not make the clips FAIL\n");
        return 1;
    }
    const std::string bytes = bench::ReadFile(clip), bigBytes = bench::ReadFile(big);
    // Before any thread of this program: the server forks.
    bench::ServerProcess server([&bytes, &bigBytes](platform::testing::LoopbackHttpServer& http) {
        http.Get("/media/clip.mp4", [&bytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(bytes, "video/mp4");
        });
        http.Get("/media/8k.mp4", [&bigBytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigBytes, "video/mp4");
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
                    double t = LibavFirstFrame(toolUrl);
                    if (t < 0)
                        report.Failed("libav could not read " + toolUrl);
                    tool.push_back(t);
                });
        }
        double a = bench::Median(app), b = bench::Median(tool);
        char line[320];
        std::snprintf(line, sizeof line,
                      "first frame over loopback HTTP: app %.1f ms (open to drawn), libav in-process %.1f ms "
                      "(open to decoded), medians of %d",
                      a * 1000, b * 1000, kRounds);
        report.Note(line);
        std::string rounds = "rounds (app/libav, ms):";
        for (size_t i = 0; i < app.size() && i < tool.size(); ++i)
            rounds += " " + std::to_string(int(app[i] * 1000)) + "/" + std::to_string(int(tool[i] * 1000));
        report.Note(rounds);
        report.Ratio("feed_first_frame", a / b, bench::AtMost(1.5));

        // Real time: a frame every 1/60 s for 10 s, then the player's own counts.
        feed.Open(server.Url("/media/clip.mp4?pacing"));
        double start = bench::Now(), next = start;
        while (!feed.drawn && bench::Now() - start < 10) {
            engine.Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto before = feed.player->stats();
        double position0 = feed.player->position();
        auto load = bench::Report::MarkNow();
        start = next = bench::Now();
        double last = start;
        std::vector<double> frameTimes;
        // Not latencies of the run: an engine frame is the player's own work, and a slow one shows in the
        // drops judged below instead of hiding every figure as disturbed.
        long long impossible = 0; // clip frames that fell due and passed within one gap of the frame loop
        while (bench::Now() - start < 10) {
            double now = bench::Now();
            engine.Frame(now - last);
            frameTimes.push_back(bench::Now() - now);
            impossible += std::max(0LL, static_cast<long long>((now - last) / kFrame) - 1);
            last = now;
            next += kFrame;
            double wait = next - bench::Now();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        auto after = feed.player->stats();
        double speed = (feed.player->position() - position0) / (last - start);
        long long dropped = after.dropped - before.dropped, late = after.late - before.late;
        // dropped frames on a loaded machine say little about the player: the load stands beside them
        std::string machine = bench::Report::LoadSince(load);
        std::snprintf(
            line, sizeof line,
            "60 fps pacing with sound, 10 s at 1280x720: %lld frames shown, %lld dropped, %lld late, "
            "%lld due within gaps of the frame loop itself; speed %.3f%s; meanwhile %s",
            static_cast<long long>(after.shown - before.shown), dropped, late, impossible, speed,
            after.behind ? "; the player says it is behind" : "", machine.c_str());
        report.Note(line);
        report.Note(std::system("command -v mpv >/dev/null 2>&1") == 0
                        ? "mpv is installed but not compared here"
                        : "mpv: not installed, no playback comparison against it");
        std::snprintf(line, sizeof line, "engine frame: median %.1f ms, 95th percentile %.1f ms, %zu frames",
                      bench::Median(frameTimes) * 1000, bench::Percentile(frameTimes, 0.95) * 1000,
                      frameTimes.size());
        report.Note(line);
        report.Ratio("feed_pacing_speed", speed, bench::AtLeast(0.99));
        report.Amount("feed_pacing_dropped_beyond_the_loop",
                      static_cast<double>(std::max(0LL, dropped + late - impossible)), bench::AtMost(0),
                      "frames");

        // 8K: what playing it costs the main thread per engine frame, draws and uploads included.
        feed.Open(server.Url("/media/8k.mp4"));
        start = bench::Now();
        while (!feed.drawn && bench::Now() - start < 30) {
            engine.Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!feed.drawn)
            report.Failed("no frame drawn of the 8K clip");
        std::vector<double> bigTimes;
        auto bigBefore = feed.player->stats();
        start = next = last = bench::Now();
        while (bench::Now() - start < 2.5) {
            double now = bench::Now();
            engine.Frame(now - last);
            bigTimes.push_back(bench::Now() - now);
            last = now;
            next += kFrame;
            double wait = next - bench::Now();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        auto bigAfter = feed.player->stats();
        std::snprintf(
            line, sizeof line,
            "8K HEVC (7680x3840, 30 fps): engine frame median %.1f ms, 95th percentile %.1f ms over "
            "%zu frames; %lld shown, %lld dropped%s",
            bench::Median(bigTimes) * 1000, bench::Percentile(bigTimes, 0.95) * 1000, bigTimes.size(),
            static_cast<long long>(bigAfter.shown - bigBefore.shown),
            static_cast<long long>(bigAfter.dropped - bigBefore.dropped),
            bigAfter.behind ? "; the player says it is behind" : "");
        report.Note(line);
        report.Amount("feed_8k_main_thread_p95", bench::Percentile(bigTimes, 0.95) * 1000,
                      bench::AtMost(16.7), "ms");
    }
    engine::Settings::Close();
    std::filesystem::remove_all(cache);
    report.CheckSockets();
    server.Stop();
    return report.Finish();
}
