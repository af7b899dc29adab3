// Decoding VR-sized clips (1080p, 4K, 5.7K and 8K; H.264 and HEVC) with the player's decoder, against
// the ffmpeg tool decoding the same clip to the null muxer with the same decoder threads (and thread
// types, frame and slice), timed by the tool itself (its -benchmark real time, which leaves out its
// process start and its input's open). Both sides run in a fresh process each round, sides taking turns,
// five rounds (VIDRO_VIDEO_DECODE_ROUNDS asks for others); the speed ratio (goal: at least 1.0 of the
// tool's) is the median of the rounds' ratios. Both hand the decoder's own 4:2:0 pictures on, neither
// converts. What the tool's time holds beyond ours: its decoder's open (0.3-2.5 ms with four threads)
// and its null output chain. The peak memory of each side's process (the medians; the player's as its
// process reads it itself, the tool's from its -benchmark line), each over its process's resting size
// (goal: at most the tool's): the same run over one tiny frame of the same codec, so that each side's
// code and set-up count in its resting size alike (a process that decodes nothing has not touched the
// libraries' pages the tool's own start touches).
//
// Then playback of the same sizes and codecs (12 s clips made by the tool, 30 fps with AAC sound) over
// loopback HTTP for 10 s from the first picture: the app's player chain as the main scene builds it, in a
// process of its own with the headless renderer at 1280x720 and a frame every 1/60 s, in turns with mpv
// (GPU output on the same Mesa GL under Xvfb, the picture stretched over 1280x720 too, sound to nowhere
// as the app's silent output). Goals: speed (position moved over time passed) at least 0.99, no more frames
// dropped or shown late than mpv drops, CPU per second played at most mpv's over the same span (from the
// first picture), peak memory of the whole process at most mpv's. Without mpv or Xvfb the mpv figures are
// left out, saying so. One round a line; VIDRO_VIDEO_PLAY_ROUNDS asks for more (medians), 0 for none;
// VIDRO_VIDEO_DECODE_ROUNDS=0 leaves the decode lines out, VIDRO_VIDEO_CLIPS keeps only the clips it lists.
#include "ChildProcess.h"
#include "FeedChain.h"
#include "Harness.h"
#include "Mpv.h"
#include "ServerProcess.h"

#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/video/ByteSource.h"
#include "engine/video/MediaDecoder.h"
#include "engine/video/VideoSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kThreads = 4;
// Each side runs for 0.5-1.5 s a round (the clips' lengths below), so that a neighbour's burst or the
// start-up moves a median of five rounds by little.
constexpr int kDecodeRounds = 5;
constexpr int kRestRounds = 3;

struct ClipSpec {
    const char* name;
    int width, height;
    const char* codec; // the tool's encoder
    int seconds;
};

// seconds 0: a single frame
std::string MakeClip(const ClipSpec& c) {
    auto path =
        std::filesystem::temp_directory_path() /
        (std::string("vidro-bench-") + c.name + "-" + c.codec + "-" + std::to_string(c.seconds) + "s.mp4");
    std::string length = c.seconds > 0 ? ":d=" + std::to_string(c.seconds) : " -frames:v 1";
    if (!std::filesystem::exists(path)) {
        std::string tmp = path.string() + ".tmp.mp4";
        std::string enc = std::string(c.codec) == "libx265"
                              ? "-c:v libx265 -preset ultrafast -x265-params log-level=none"
                              : "-c:v libx264 -preset ultrafast";
        std::string cmd = "ffmpeg -y -loglevel error -f lavfi -i testsrc2=s=" + std::to_string(c.width) +
                          "x" + std::to_string(c.height) + ":r=30" + length + " " + enc +
                          " -crf 23 -pix_fmt yuv420p -an \"" + tmp + "\"";
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(tmp, path);
    }
    return path.string();
}

struct Run {
    double seconds{-1};    // wall
    double openSeconds{0}; // the player's open, timed apart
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

// The player's decoder on the same file, every frame handed out (by reference) and let go. Timed from
// the open on, as the tool's -benchmark time starts once its input is open and its stream information
// found (for H.264 that decodes the first picture on one thread: 12 ms at 1080p, 90 ms at 8K; the
// player's open reads these MP4s' headers only and is timed apart), up to the decoder closed, as the
// tool's time ends after it closed its decoder (its frame threads joined).
// Run in a process of its own each round, as the tool is: a process that decoded the clip before keeps
// the freed frame buffers and need not fault their pages in again.
Run Player(const std::string& clip) {
    double opening = bench::Now();
    auto decoder = std::make_unique<engine::video::MediaDecoder>();
    engine::video::MediaDecoder::Options options;
    options.threads = kThreads;
    options.decodeAudio = false;
    std::string error;
    auto source = engine::video::OpenFileSource(clip, &error);
    if (!source || !decoder->Open(source, options))
        return {};
    double t0 = bench::Now(), c0 = bench::CpuSeconds();
    std::shared_ptr<engine::VideoFrame> frame;
    engine::video::AudioChunk audio;
    Run r;
    r.openSeconds = t0 - opening;
    for (;;) {
        auto step = decoder->Next(frame, audio);
        if (step == engine::video::MediaDecoder::Step::Video) {
            ++r.frames;
            frame.reset();
        } else if (step != engine::video::MediaDecoder::Step::Audio) {
            if (step == engine::video::MediaDecoder::Step::Failed)
                return {};
            break;
        }
    }
    decoder.reset();
    r.seconds = bench::Now() - t0;
    r.cpu = bench::CpuSeconds() - c0;
    return r;
}

// The child's side of Player: its figures on one line.
int DecodeChild(const std::string& clip) {
    Run r = Player(clip);
    if (r.seconds <= 0)
        return 1;
    std::printf("decode-stats %lld %.6f %.6f %.6f %.3f\n", r.frames, r.seconds, r.cpu, r.openSeconds,
                bench::ThisProgramsPeakMb());
    return 0;
}

// Player in a process of its own (this program again), with that program's peak memory as it reads it
// itself: the kernel's figure for the child would never read below this (larger) process.
Run PlayerInChild(const std::string& clip) {
    auto child = bench::RunChild({"/proc/self/exe", "--decode", clip});
    Run r;
    auto at = child.output.find("decode-stats ");
    if (!child.ok || at == std::string::npos ||
        std::sscanf(child.output.c_str() + at, "decode-stats %lld %lf %lf %lf %lf", &r.frames, &r.seconds,
                    &r.cpu, &r.openSeconds, &r.peakMb) != 5)
        return {};
    return r;
}

constexpr double kPlaySeconds = 10;
constexpr int kPlayWidth = 1280, kPlayHeight = 720;

// A 12 s clip with sound, in a folder of its own that the loopback server hands out.
std::string MakePlayClip(const std::filesystem::path& folder, const ClipSpec& c) {
    auto path = folder / (std::string(c.name) + "-" + c.codec + "-12s-aac.mp4");
    if (!std::filesystem::exists(path)) {
        std::string tmp = path.string() + ".tmp.mp4";
        std::string enc = std::string(c.codec) == "libx265"
                              ? "-c:v libx265 -preset ultrafast -x265-params log-level=none:pools=4"
                              : "-c:v libx264 -preset ultrafast -threads 4";
        std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        std::string cmd = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=s=" + size +
                          ":r=30:d=12 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=12 " + enc +
                          " -crf 23 -g 60 -pix_fmt yuv420p -c:a aac -shortest -movflags +faststart \"" + tmp +
                          "\"";
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(tmp, path);
    }
    return path.filename().string();
}

// The child that plays for the app's side: the player chain of the main scene, its own settings and media
// cache, the clock following the silent sound output. Prints its counts on one line.
int PlayChild(const std::string& url) {
    engine::MainThread::Bind();
    auto cache = std::filesystem::temp_directory_path() / ("vidro-bench-video-" + std::to_string(getpid()));
    int status = 1;
    {
        engine::Engine engine(std::make_shared<engine::SystemClock>());
        std::filesystem::create_directories(cache);
        engine::Settings::Open((cache / "settings.db").string());
        engine::video::VideoSystem::SetMediaCacheFolder(cache / "media");
        engine::video::VideoSystem::SetAudioOutput(engine::video::AudioOutputKind::Silent);
        engine::Screen::SetResolution(kPlayWidth, kPlayHeight);
        std::string why;
        auto renderer = engine::Renderer::Create({}, &why);
        if (!renderer) {
            std::printf("no-renderer %s\n", why.c_str());
        } else {
            bench::FeedPlayer feed;
            engine.Frame(1.0 / 60);
            bench::RealTimePlay p;
            if (bench::PlayInRealTime(engine, feed, url, kPlaySeconds, 60, p)) {
                std::printf("play-stats %lld %lld %lld %lld %.4f %.3f %.3f %d %.2f %.2f\n", p.shown,
                            p.dropped, p.late, p.impossible, p.speed, p.cpuSeconds, p.wallSeconds,
                            p.behind ? 1 : 0, bench::Median(p.frameTimes) * 1000,
                            bench::Percentile(p.frameTimes, 0.95) * 1000);
                status = 0;
            }
        }
        std::fflush(stdout);
    }
    engine::Settings::Close();
    std::filesystem::remove_all(cache);
    // as mpv's side reads its own: the kernel's figure for a forked child never reads below the parent
    std::printf("play-peak %.3f\n", bench::ThisProgramsPeakMb());
    return status;
}

struct OurPlay {
    bool ran{false};
    long long shown{0}, dropped{0}, late{0}, impossible{0};
    double speed{0}, cpu{0}, wall{0}, frameMedian{0}, frameP95{0}, peakMb{0}, processCpu{0};
    bool behind{false};
};

OurPlay PlayOurs(const std::string& url) {
    auto child = bench::RunChild({"/proc/self/exe", "--play", url});
    OurPlay r;
    auto at = child.output.find("play-stats ");
    int behind = 0;
    if (!child.ok || at == std::string::npos ||
        std::sscanf(child.output.c_str() + at, "play-stats %lld %lld %lld %lld %lf %lf %lf %d %lf %lf",
                    &r.shown, &r.dropped, &r.late, &r.impossible, &r.speed, &r.cpu, &r.wall, &behind,
                    &r.frameMedian, &r.frameP95) != 10)
        return r;
    r.ran = true;
    r.behind = behind != 0;
    auto peak = child.output.find("play-peak ");
    if (peak == std::string::npos ||
        std::sscanf(child.output.c_str() + peak, "play-peak %lf", &r.peakMb) != 1)
        r.peakMb = child.peakMb;
    r.processCpu = child.cpuSeconds;
    return r;
}

template <typename T, typename F> double MedianOf(const std::vector<T>& list, F field) {
    std::vector<double> v;
    for (const auto& x : list)
        v.push_back(static_cast<double>(field(x)));
    return bench::Median(v);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--decode") // the children of PlayerInChild
        return DecodeChild(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--play") // the app's side of the playback lines
        return PlayChild(argv[2]);
    const ClipSpec clips[] = {
        {"1080p", 1920, 1080, "libx264", 20}, {"4k", 3840, 2160, "libx264", 6},
        {"5.7k", 5760, 2880, "libx264", 3},   {"8k", 7680, 3840, "libx264", 2},
        {"1080p", 1920, 1080, "libx265", 10}, {"4k", 3840, 2160, "libx265", 3},
        {"5.7k", 5760, 2880, "libx265", 2},   {"8k", 7680, 3840, "libx265", 2},
    };
    auto labelOf = [](const ClipSpec& c) {
        return std::string(c.name) + (std::string(c.codec) == "libx265" ? "_hevc" : "_h264");
    };
    // VIDRO_VIDEO_CLIPS="8k_hevc,4k_h264" keeps only those lines (a look at one clip in a minute or two)
    std::string only;
    if (const char* o = std::getenv("VIDRO_VIDEO_CLIPS"))
        only = "," + std::string(o) + ",";
    auto wanted = [&](const ClipSpec& c) {
        return only.empty() || only.find("," + labelOf(c) + ",") != only.npos;
    };
    // The playback clips, made before the server forks (before any thread of this program).
    const auto playFolder = std::filesystem::temp_directory_path() / "vidro-bench-play";
    std::filesystem::create_directories(playFolder);
    std::vector<std::string> playClips;
    for (const auto& c : clips)
        playClips.push_back(MakePlayClip(playFolder, c));
    // The clips are hundreds of MB: read from the file as asked (the library answers byte ranges of a
    // content provider itself), not loaded whole for every request.
    bench::ServerProcess server([&playFolder](platform::testing::LoopbackHttpServer& http) {
        http.Get("/media/([^/]+\\.mp4)", [&playFolder](const httplib::Request& req, httplib::Response& res) {
            auto path = playFolder / req.matches[1].str();
            std::error_code error;
            auto size = std::filesystem::file_size(path, error);
            int fd = error ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                res.status = 404;
                return;
            }
            auto file = std::shared_ptr<int>(new int(fd), [](int* f) {
                close(*f);
                delete f;
            });
            res.set_content_provider(
                size, "video/mp4", [file](size_t offset, size_t length, httplib::DataSink& sink) {
                    char buffer[256 << 10];
                    ssize_t n =
                        pread(*file, buffer, std::min(length, sizeof buffer), static_cast<off_t>(offset));
                    return n > 0 && sink.write(buffer, static_cast<size_t>(n));
                });
        });
    });
    bench::Report report;
    report.WatchListener(server.port(), "the benchmark's server");
    int decodeRounds = kDecodeRounds;
    if (const char* r = std::getenv("VIDRO_VIDEO_DECODE_ROUNDS"))
        decodeRounds = std::max(0, std::atoi(r));
    if (decodeRounds == 0)
        report.Note("decode lines left out (VIDRO_VIDEO_DECODE_ROUNDS=0)");
    // What decoding adds to each side's process: its peak over the process's resting size, by codec.
    std::map<std::string, std::pair<double, double>> rests;
    for (const char* codec : {"libx264", "libx265"}) {
        if (decodeRounds == 0 || std::none_of(std::begin(clips), std::end(clips), [&](const ClipSpec& c) {
                return wanted(c) && std::string(c.codec) == codec;
            }))
            continue;
        std::string tiny = MakeClip({"one-frame", 64, 64, codec, 0});
        std::vector<double> player, tool;
        for (int round = 0; !tiny.empty() && round < kRestRounds; ++round)
            bench::InTurn(
                round, [&] { player.push_back(PlayerInChild(tiny).peakMb); },
                [&] { tool.push_back(Tool(tiny).peakMb); });
        auto none = [](double mb) { return mb <= 0; };
        if (player.empty() || std::any_of(player.begin(), player.end(), none) ||
            std::any_of(tool.begin(), tool.end(), none)) {
            report.Failed(std::string("no resting size of one side's process for ") + codec);
            rests[codec] = {-1, -1};
        } else {
            rests[codec] = {bench::Median(player), bench::Median(tool)};
        }
        char restLine[200];
        std::snprintf(restLine, sizeof restLine,
                      "resting process size (one 64x64 frame of %s, medians of %d): player's %.1f MB, ffmpeg "
                      "tool's %.1f MB",
                      codec, kRestRounds, rests[codec].first, rests[codec].second);
        report.Note(restLine);
    }
    for (const auto& c : clips) {
        if (decodeRounds == 0 || !wanted(c))
            continue;
        std::string label = labelOf(c);
        const auto [playerRest, toolRest] = rests[c.codec];
        std::string clip = MakeClip(c);
        if (clip.empty()) {
            report.Failed("the ffmpeg tool could not make the " + label + " clip");
            continue;
        }
        std::vector<Run> player, tool;
        auto load = bench::Report::MarkNow();
        for (int round = 0; round < decodeRounds; ++round)
            bench::InTurn(
                round, [&] { player.push_back(PlayerInChild(clip)); }, [&] { tool.push_back(Tool(clip)); });
        auto failed = [](const Run& r) { return r.seconds <= 0 || r.peakMb <= 0; };
        if (std::any_of(player.begin(), player.end(), failed) ||
            std::any_of(tool.begin(), tool.end(), failed)) {
            report.Failed(label + ": a run failed");
            continue;
        }
        long long frames = player.front().frames, toolFrames = tool.front().frames;
        for (size_t i = 0; i < player.size(); ++i)
            if (player[i].frames != frames || tool[i].frames != toolFrames)
                report.Failed(label + ": the frame count differs between rounds");
        if (frames != toolFrames)
            report.Failed(label + ": the decoder gave " + std::to_string(frames) + " frames, the tool " +
                          std::to_string(toolFrames));
        auto seconds = [](const Run& r) { return r.seconds; };
        auto cpu = [](const Run& r) { return r.cpu; };
        auto peakOf = [](const Run& r) { return r.peakMb; };
        double p = MedianOf(player, seconds), t = MedianOf(tool, seconds);
        std::string rounds;
        for (size_t i = 0; i < player.size(); ++i) {
            char one[64];
            std::snprintf(one, sizeof one, " %.3f/%.3f", player[i].seconds, tool[i].seconds);
            rounds += one;
        }
        char line[400];
        std::snprintf(
            line, sizeof line,
            "%s: %lld frames with %d decoder threads: player %.3f s (CPU %.2f s; its open before them "
            "%.3f s), ffmpeg tool %.3f s (CPU %.2f s, its -benchmark time), medians of %d (rounds, "
            "player/tool:%s); "
            "meanwhile %s",
            label.c_str(), frames, kThreads, p, MedianOf(player, cpu),
            MedianOf(player, [](const Run& r) { return r.openSeconds; }), t, MedianOf(tool, cpu),
            decodeRounds, rounds.c_str(), bench::Report::LoadSince(load).c_str());
        report.Note(line);
        report.Latency(0, label);
        // each round's two sides ran back to back, under much the same load: the median of their ratios
        std::vector<double> ratios;
        for (size_t i = 0; i < player.size(); ++i)
            ratios.push_back(tool[i].seconds / player[i].seconds);
        report.Ratio("video_decode_" + label, bench::Median(ratios), bench::AtLeast(1.0));
        double peak = MedianOf(player, peakOf), toolPeak = MedianOf(tool, peakOf);
        if (playerRest > 0 && toolRest > 0) {
            std::string peaks;
            for (size_t i = 0; i < player.size() && i < tool.size(); ++i) {
                char one[48];
                std::snprintf(one, sizeof one, " %.1f/%.1f", player[i].peakMb, tool[i].peakMb);
                peaks += one;
            }
            std::snprintf(
                line, sizeof line,
                "%s: peak memory, player's decoder alone %.1f MB, ffmpeg tool %.1f MB (medians; over "
                "their resting size: %.1f and %.1f MB; rounds, player/tool:%s)",
                label.c_str(), peak, toolPeak, peak - playerRest, toolPeak - toolRest, peaks.c_str());
            report.Note(line);
            report.Ratio("video_decode_peak_" + label,
                         std::max(0.0, peak - playerRest) / std::max(1.0, toolPeak - toolRest),
                         bench::AtMost(1.0));
        } else {
            report.Failed(label + ": no peak memory of one side");
        }
    }

    // Playback, in turns with mpv.
    int rounds = 1;
    if (const char* r = std::getenv("VIDRO_VIDEO_PLAY_ROUNDS"))
        rounds = std::max(0, std::atoi(r));
    if (rounds == 0)
        report.Note("playback lines left out (VIDRO_VIDEO_PLAY_ROUNDS=0)");
    bench::VirtualScreen screen(kPlayWidth, kPlayHeight);
    // mpv draws the whole picture into a window of the app's size, as many pixels as the app draws: fitted
    // by its aspect, a 2:1 clip took 1280x640, a ninth fewer (and without a size, 8K filled 7680x3840)
    const std::vector<std::string> mpvOptions = {
        "--geometry=" + std::to_string(kPlayWidth) + "x" + std::to_string(kPlayHeight), "--keepaspect=no"};
    std::string mpvMissing;
    for (size_t i = 0; i < std::size(clips); ++i) {
        std::string name = "video_play_" + labelOf(clips[i]);
        if (!wanted(clips[i]))
            continue;
        if (playClips[i].empty()) {
            report.Failed("the ffmpeg tool could not make the " + name + " clip");
            continue;
        }
        std::vector<OurPlay> ours;
        std::vector<bench::MpvPlay> theirs;
        auto load = bench::Report::MarkNow();
        for (int round = 0; round < rounds; ++round) {
            // a fresh address each time, so the media cache never helps
            std::string url = server.Url("/media/" + playClips[i] + "?round=" + std::to_string(round));
            bench::InTurn(
                round,
                [&] {
                    OurPlay p = PlayOurs(url + "&app");
                    if (p.ran)
                        ours.push_back(p);
                    else
                        report.Failed(name + ": the app's player drew nothing of " + url);
                },
                [&] {
                    if (!mpvMissing.empty())
                        return;
                    auto m = bench::PlayWithMpv(url + "&mpv", kPlaySeconds, screen, mpvOptions);
                    if (m.ran)
                        theirs.push_back(m);
                    else if (m.why == "mpv did not play the clip")
                        report.Failed(name + ": mpv did not play " + url);
                    else
                        mpvMissing = m.why; // nothing to compare with on this machine
                });
        }
        if (ours.empty())
            continue;
        std::string machine = bench::Report::LoadSince(load);
        std::string plays;
        for (const auto& p : ours)
            plays += " " + std::to_string(p.shown) + "/" + std::to_string(p.dropped) + "/" +
                     std::to_string(p.late) + "/" + std::to_string(p.impossible) +
                     (p.behind ? " (behind)" : "");
        double speed = MedianOf(ours, [](const OurPlay& p) { return p.speed; });
        double dropped = MedianOf(ours, [](const OurPlay& p) { return p.dropped + p.late; });
        double cpu = MedianOf(ours, [](const OurPlay& p) { return p.cpu / std::max(1e-3, p.wall); });
        double peak = MedianOf(ours, [](const OurPlay& p) { return p.peakMb; });
        char line[400];
        std::snprintf(
            line, sizeof line,
            "%s, %.0f s from the first picture, medians of %zu: app speed %.3f, %.0f dropped or late "
            "(shown/dropped/late/due within the frame loop's own gaps:%s), CPU %.2f s a second "
            "(process %.1f s in all), peak memory %.0f MB, engine frame median %.1f ms, 95th "
            "percentile %.1f ms",
            name.c_str(), kPlaySeconds, ours.size(), speed, dropped, plays.c_str(), cpu,
            MedianOf(ours, [](const OurPlay& p) { return p.processCpu; }), peak,
            MedianOf(ours, [](const OurPlay& p) { return p.frameMedian; }),
            MedianOf(ours, [](const OurPlay& p) { return p.frameP95; }));
        report.Note(line);
        report.Ratio(name + "_speed", speed, bench::AtLeast(0.99));
        if (!theirs.empty()) {
            double mSpeed = MedianOf(theirs, [](const bench::MpvPlay& m) { return m.speed; });
            double mDropped = MedianOf(theirs, [](const bench::MpvPlay& m) { return m.dropped; });
            double mCpu = MedianOf(theirs, [](const bench::MpvPlay& m) {
                return m.playCpuSeconds / std::max(1e-3, m.playWallSeconds);
            });
            double mPeak = MedianOf(theirs, [](const bench::MpvPlay& m) { return m.peakMb; });
            std::snprintf(
                line, sizeof line,
                "%s: mpv speed %.3f, %.0f dropped, CPU %.2f s a second (process %.1f s in all, start "
                "included), peak memory %.0f MB; meanwhile %s",
                name.c_str(), mSpeed, mDropped, mCpu,
                MedianOf(theirs, [](const bench::MpvPlay& m) { return m.cpuSeconds; }), mPeak,
                machine.c_str());
            report.Note(line);
            if (MedianOf(theirs, [](const bench::MpvPlay& m) { return m.playCpuSeconds; }) < 0)
                report.Failed(name + ": mpv's CPU time from its first picture was not read");
            report.Ratio(name + "_cpu_vs_mpv", cpu / std::max(1e-3, mCpu), bench::AtMost(1.0));
            report.Amount(name + "_dropped_beyond_mpv", std::max(0.0, dropped - mDropped), bench::AtMost(0),
                          "frames");
            report.Ratio(name + "_peak_memory_vs_mpv", peak / std::max(1.0, mPeak), bench::AtMost(1.0));
        } else {
            report.Note(name + ": no comparison against mpv (" +
                        (mpvMissing.empty() ? std::string("it played nothing") : mpvMissing) +
                        "), that line is left out; meanwhile " + machine);
        }
    }
    report.CheckSockets();
    server.Stop();
    return report.Finish();
}
