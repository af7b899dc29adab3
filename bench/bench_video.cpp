// Decoding VR-sized clips (1080p, 4K, 5.7K and 8K; H.264 and HEVC) with the player's decoder in this
// process, against the ffmpeg tool decoding the same clip to the null muxer with the same decoder
// threads, timed by the tool itself (its -benchmark real time, which leaves out its process start).
// Sides take turns, medians of the rounds; the clips are made by the tool at bench time (short). Prints
// the speed ratio per clip (goal: at least 1.0 of the tool's) and both sides' CPU time, and the peak
// memory of the player's decoder in a process of its own against the tool's, each over its process's
// resting size (goal: at most the tool's).
#include "ChildProcess.h"
#include "Harness.h"

#include "engine/video/ByteSource.h"
#include "engine/video/MediaDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 3;

struct ClipSpec {
    const char* name;
    int width, height;
    const char* codec; // the tool's encoder
    int seconds;
};

std::string MakeClip(const ClipSpec& c) {
    auto path =
        std::filesystem::temp_directory_path() /
        (std::string("vidro-bench-") + c.name + "-" + c.codec + "-" + std::to_string(c.seconds) + "s.mp4");
    if (!std::filesystem::exists(path)) {
        std::string tmp = path.string() + ".tmp.mp4";
        std::string enc = std::string(c.codec) == "libx265"
                              ? "-c:v libx265 -preset ultrafast -x265-params log-level=none"
                              : "-c:v libx264 -preset ultrafast";
        std::string cmd = "ffmpeg -y -loglevel error -f lavfi -i testsrc2=s=" + std::to_string(c.width) +
                          "x" + std::to_string(c.height) + ":r=30:d=" + std::to_string(c.seconds) + " " +
                          enc + " -crf 23 -pix_fmt yuv420p -an \"" + tmp + "\"";
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(tmp, path);
    }
    return path.string();
}

struct Run {
    double seconds{-1}; // wall
    double cpu{0};
    long long frames{0};
    double peakMb{0}; // the tool's own account
};

// The tool's own account: "bench: utime=...s stime=...s rtime=...s".
Run Tool(const std::string& clip) {
    std::string cmd = "ffmpeg -nostdin -benchmark -threads " + std::to_string(kThreads) + " -i \"" + clip +
                      "\" -f null - 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {};
    Run r;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        double u = 0, s = 0, t = 0;
        long long kb = 0;
        if (const char* m = std::strstr(line, "bench: maxrss="))
            if (std::sscanf(m, "bench: maxrss=%lldkB", &kb) == 1)
                r.peakMb = double(kb) / 1024.0;
        if (const char* b = std::strstr(line, "bench: utime="))
            if (std::sscanf(b, "bench: utime=%lfs stime=%lfs rtime=%lfs", &u, &s, &t) == 3) {
                r.seconds = t;
                r.cpu = u + s;
            }
        // progress lines end in a carriage return: the last count of the line is the newest
        for (const char* f = std::strstr(line, "frame="); f; f = std::strstr(f + 6, "frame="))
            r.frames = std::atoll(f + 6);
    }
    if (pclose(p) != 0)
        r.seconds = -1;
    return r;
}

// The player's decoder on the same file, every frame handed out (by reference) and let go.
Run Player(const std::string& clip) {
    double t0 = bench::Now(), c0 = bench::CpuSeconds();
    engine::video::MediaDecoder decoder;
    engine::video::MediaDecoder::Options options;
    options.threads = kThreads;
    options.decodeAudio = false;
    std::string error;
    auto source = engine::video::OpenFileSource(clip, &error);
    if (!source || !decoder.Open(source, options))
        return {};
    std::shared_ptr<engine::VideoFrame> frame;
    engine::video::AudioChunk audio;
    Run r;
    for (;;) {
        auto step = decoder.Next(frame, audio);
        if (step == engine::video::MediaDecoder::Step::Video) {
            ++r.frames;
            frame.reset();
        } else if (step != engine::video::MediaDecoder::Step::Audio) {
            if (step == engine::video::MediaDecoder::Step::Failed)
                return {};
            break;
        }
    }
    r.seconds = bench::Now() - t0;
    r.cpu = bench::CpuSeconds() - c0;
    return r;
}

// The player's decoder alone in a process of its own (this program again), for its peak memory; with
// no clip, the resting size of such a process.
double PlayerPeakMb(const std::string& clip) {
    auto child = clip.empty() ? bench::RunChild({"/proc/self/exe", "--rest"})
                              : bench::RunChild({"/proc/self/exe", "--decode", clip});
    return child.ok ? child.peakMb : -1;
}

// The tool's resting size: the same run over a single tiny frame.
double ToolRestMb() {
    FILE* p = popen("ffmpeg -nostdin -benchmark -f lavfi -i nullsrc=s=16x16:d=0.04 -f null - 2>&1", "r");
    if (!p)
        return -1;
    double mb = -1;
    char line[512];
    long long kb = 0;
    while (std::fgets(line, sizeof line, p))
        if (const char* m = std::strstr(line, "bench: maxrss="))
            if (std::sscanf(m, "bench: maxrss=%lldkB", &kb) == 1)
                mb = double(kb) / 1024.0;
    pclose(p);
    return mb;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--decode") // the children of PlayerPeakMb
        return Player(argv[2]).seconds > 0 ? 0 : 1;
    if (argc == 2 && std::string(argv[1]) == "--rest")
        return 0;
    bench::Report report;
    // What decoding adds to each side's process: its peak over the process's resting size.
    const double playerRest = PlayerPeakMb(""), toolRest = ToolRestMb();
    if (playerRest <= 0 || toolRest <= 0)
        report.Failed("no resting size of one side's process");
    char restLine[160];
    std::snprintf(restLine, sizeof restLine, "resting process size: player's %.0f MB, ffmpeg tool's %.0f MB",
                  playerRest, toolRest);
    report.Note(restLine);
    const ClipSpec clips[] = {
        {"1080p", 1920, 1080, "libx264", 2}, {"4k", 3840, 2160, "libx264", 2},
        {"5.7k", 5760, 2880, "libx264", 1},  {"8k", 7680, 3840, "libx264", 1},
        {"1080p", 1920, 1080, "libx265", 2}, {"4k", 3840, 2160, "libx265", 2},
        {"5.7k", 5760, 2880, "libx265", 1},  {"8k", 7680, 3840, "libx265", 1},
    };
    for (const auto& c : clips) {
        std::string label = std::string(c.name) + (std::string(c.codec) == "libx265" ? "_hevc" : "_h264");
        std::string clip = MakeClip(c);
        if (clip.empty()) {
            report.Failed("the ffmpeg tool could not make the " + label + " clip");
            continue;
        }
        std::vector<double> tool, player, toolCpu, playerCpu;
        long long frames = 0, toolFrames = 0;
        for (int round = 0; round < kRounds; ++round)
            bench::InTurn(
                round,
                [&] {
                    Run r = Player(clip);
                    player.push_back(r.seconds);
                    playerCpu.push_back(r.cpu);
                    frames = r.frames;
                },
                [&] {
                    Run r = Tool(clip);
                    tool.push_back(r.seconds);
                    toolCpu.push_back(r.cpu);
                    toolFrames = r.frames;
                });
        if (*std::min_element(player.begin(), player.end()) <= 0 ||
            *std::min_element(tool.begin(), tool.end()) <= 0) {
            report.Failed(label + ": a run failed");
            continue;
        }
        if (frames != toolFrames)
            report.Failed(label + ": the decoder gave " + std::to_string(frames) + " frames, the tool " +
                          std::to_string(toolFrames));
        double p = bench::Median(player), t = bench::Median(tool);
        double peak = PlayerPeakMb(clip), toolPeak = Tool(clip).peakMb;
        char line[240];
        std::snprintf(
            line, sizeof line,
            "%s: %lld frames with %d decoder threads: player %.3f s (CPU %.2f s), ffmpeg tool %.3f s "
            "(CPU %.2f s, its -benchmark time), medians of %d",
            label.c_str(), frames, kThreads, p, bench::Median(playerCpu), t, bench::Median(toolCpu), kRounds);
        report.Note(line);
        report.Latency(0, label);
        report.Ratio("video_decode_" + label, t / p, bench::AtLeast(1.0));
        if (peak > 0 && toolPeak > 0 && playerRest > 0 && toolRest > 0) {
            std::snprintf(line, sizeof line,
                          "%s: peak memory, player's decoder alone %.0f MB, ffmpeg tool %.0f MB (over their "
                          "resting size: %.0f and %.0f MB)",
                          label.c_str(), peak, toolPeak, peak - playerRest, toolPeak - toolRest);
            report.Note(line);
            report.Ratio("video_decode_peak_" + label,
                         std::max(0.0, peak - playerRest) / std::max(1.0, toolPeak - toolRest),
                         bench::AtMost(1.0));
        } else {
            report.Failed(label + ": no peak memory of one side");
        }
    }
    return report.Finish();
}
