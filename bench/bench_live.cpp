// A live room's stream from the real media server (nginx with its RTMP module; the ffmpeg tool pushing
// the camera picture): the time from opening the room's pull address in the player to its first frame
// handed to the displays, against the ffmpeg tool opening the same address to its first decoded frame
// (a process of its own, timed from its start to its end); rounds in turn, medians. Then 60 s of play
// (VIDRO_LIVE_SECONDS shortens it): how far the shown picture trails the live edge at the end, the edge
// being where the earliest-arriving frame of the run puts the stream's clock. Goals: at most 1.2x the
// tool's first frame; a lag within 1.5x the server's segment length.
#include "Harness.h"
#include "MediaServer.h"

#include "engine/video/FfmpegPlayback.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 5;

double PlayerFirstFrame(const std::string& url) {
    engine::video::FfmpegPlayback::Config config;
    config.audio = engine::video::AudioOutputKind::Silent;
    engine::video::FfmpegPlayback playback(config);
    std::vector<engine::video::BackendEvent> events;
    double t0 = bench::Now();
    playback.Open(url, true);
    while (bench::Now() - t0 < 20) {
        playback.Update(events);
        for (const auto& e : events)
            if (e.event == engine::video::PlayerEvent::Error)
                return -1;
        events.clear();
        if (playback.frame())
            return bench::Now() - t0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

double ToolFirstFrame(const std::string& url) {
    std::string cmd = "ffmpeg -nostdin -loglevel error -i " + url + " -frames:v 1 -f null - >/dev/null 2>&1";
    double t0 = bench::Now();
    int rc = std::system(cmd.c_str());
    return rc == 0 ? bench::Now() - t0 : -1;
}

} // namespace

int main() {
    bench::Report report;
    std::string error;
    auto media = vidro::server::MediaServer::Start(&error);
    if (!media) {
        report.Failed("no media server: " + error);
        return report.Finish();
    }
    if (!media->StartCamera("bench", {1280, 640, 25, "bench"})) {
        report.Failed("the camera stand-in did not start");
        return report.Finish();
    }
    std::string url = media->StreamUrl("bench");
    if (!media->WaitUntilPublished("bench", 30)) {
        report.Failed("the camera's stream never reached the server");
        return report.Finish();
    }
    std::vector<double> player, tool;
    for (int round = 0; round < kRounds; ++round)
        bench::InTurn(
            round, [&] { player.push_back(PlayerFirstFrame(url)); },
            [&] { tool.push_back(ToolFirstFrame(url)); });
    for (size_t i = 0; i < player.size(); ++i)
        if (player[i] < 0 || tool[i] < 0) {
            report.Failed("a first frame did not come");
            return report.Finish();
        }
    double p = bench::Median(player), t = bench::Median(tool);
    char line[200];
    std::snprintf(line, sizeof line,
                  "first frame of a 1280x640 25 fps room: player %.3f s, ffmpeg tool %.3f s, medians of %d",
                  p, t, kRounds);
    report.Note(line);
    report.Ratio("live_first_frame", p / t, bench::AtMost(1.2));

    double seconds = 60;
    if (const char* s = std::getenv("VIDRO_LIVE_SECONDS"))
        seconds = std::max(5.0, std::atof(s));
    engine::video::FfmpegPlayback::Config config;
    config.audio = engine::video::AudioOutputKind::Silent;
    engine::video::FfmpegPlayback playback(config);
    std::vector<engine::video::BackendEvent> events;
    playback.Open(url, true);
    double start = bench::Now(), edgeOffset = 1e18, lag = -1;
    uint64_t lastSerial = 0;
    while (bench::Now() - start < seconds + 20) {
        playback.Update(events);
        events.clear();
        auto frame = playback.nextFrame() ? playback.nextFrame() : playback.frame();
        if (frame && frame->serial != lastSerial) {
            lastSerial = frame->serial;
            edgeOffset = std::min(edgeOffset, bench::Now() - frame->time);
        }
        if (auto shown = playback.frame(); shown && bench::Now() - start >= seconds) {
            lag = (bench::Now() - edgeOffset) - shown->time;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (lag < 0) {
        report.Failed("the stream did not play for the whole run");
        return report.Finish();
    }
    std::snprintf(line, sizeof line,
                  "after %.0f s of play the picture trails the live edge by %.3f s (segment %.1f s)", seconds,
                  lag, vidro::server::MediaServer::kSegmentSeconds);
    report.Note(line);
    report.Ratio("live_edge_lag_per_segment", lag / vidro::server::MediaServer::kSegmentSeconds,
                 bench::AtMost(1.5));
    return report.Finish();
}
