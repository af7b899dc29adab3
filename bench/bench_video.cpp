// Decoding a 720p clip of 10 s (H.264 with AAC) through the video player, against the ffmpeg tool
// decoding the same clip to the null muxer with the same decoder threads, in the same run. Prints the
// speed ratio (goal: at least 0.9 of the tool's) and the most frames the player's queue held.
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/video/FfmpegPlayback.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr int kThreads = 4;
constexpr int kRuns = 3;

using Clock = std::chrono::steady_clock;

std::string MakeClip() {
    auto path = std::filesystem::temp_directory_path() / "vidro-bench-720p-10s.mp4";
    if (!std::filesystem::exists(path)) {
        std::string tmp = path.string() + ".tmp.mp4";
        std::string cmd =
            "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=s=1280x720:r=30:d=10 -f lavfi -i "
            "sine=frequency=440:sample_rate=48000:duration=10 -c:v libx264 -preset veryfast "
            "-crf 23 -pix_fmt yuv420p -c:a aac -shortest \"" +
            tmp + "\"";
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(tmp, path);
    }
    return path.string();
}

double ToolSeconds(const std::string& clip) {
    std::string cmd = "ffmpeg -nostdin -loglevel error -threads " + std::to_string(kThreads) + " -i \"" +
                      clip + "\" -f null - >/dev/null 2>&1";
    auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct PlayerRun {
    double seconds{-1};
    int64_t decoded{0};
    int peak{0};
};

// The clock runs far ahead of real time, so the player shows frames as fast as the worker makes them.
PlayerRun PlayerSeconds(const std::string& clip) {
    auto clock = std::make_shared<engine::SystemClock>();
    engine::Engine engine(clock);
    engine::video::VideoSystem::SetDecoderThreads(kThreads);
    engine::video::VideoSystem::SetAudioOutput(engine::video::AudioOutputKind::Silent);
    auto* player = engine::SceneObject::Create("Player")->AddComponent<engine::video::VideoPlayer>();
    bool done = false;
    player->events.Add([&](engine::video::VideoPlayer&, engine::video::PlayerEvent e,
                           engine::video::PlayerError) {
        done |= e == engine::video::PlayerEvent::FinishedPlaying || e == engine::video::PlayerEvent::Error;
    });
    player->SetPlaybackRate(1000);
    auto t0 = Clock::now();
    player->Open(engine::video::PathKind::AbsolutePathOrUrl, clip, true);
    while (!done) {
        engine.Frame(0.001);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    PlayerRun run;
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.decoded = player->stats().decoded;
    run.peak = int(player->queuedBytesPeak() >> 20);
    if (player->lastError() != engine::video::PlayerError::None)
        run.seconds = -1;
    return run;
}

} // namespace

int main() {
    engine::MainThread::Bind();
    std::string clip = MakeClip();
    if (clip.empty()) {
        std::printf("video_decode: the ffmpeg tool could not make the clip FAIL\n");
        return 1;
    }
    double tool = 1e9, player = 1e9;
    int64_t decoded = 0;
    int peak = 0;
    // Alternating runs, best of each, so a busy moment of the machine hurts neither side alone.
    for (int i = 0; i < kRuns; ++i) {
        double t = ToolSeconds(clip);
        PlayerRun p = PlayerSeconds(clip);
        if (t <= 0 || p.seconds <= 0) {
            std::printf("video_decode: a run failed FAIL\n");
            return 1;
        }
        tool = std::min(tool, t);
        player = std::min(player, p.seconds);
        decoded = p.decoded;
        peak = std::max(peak, p.peak);
    }
    double ratio = tool / player;
    std::printf("ffmpeg tool: %.3f s, player: %.3f s for %lld frames with %d decoder threads\n", tool, player,
                static_cast<long long>(decoded), kThreads);
    int bound = int(engine::video::FfmpegPlayback::kQueueBytesMax >> 20);
    std::printf("video_frame_queue_peak: %d MiB (bound %d MiB)\n", peak, bound);
    bool ok = ratio >= 0.9 && decoded == 300 && peak <= bound;
    std::printf("video_decode: ratio %.2f (goal >= 0.9) %s\n", ratio, ok ? "ok" : "FAIL");
    return ok ? 0 : 1;
}
