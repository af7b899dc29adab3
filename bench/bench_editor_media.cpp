// The editor's native media work against the ffmpeg tool doing the same in the same run, in alternating
// rounds: 60 thumbnails (134 x 134 RGBA, one a second) of a 60 s 1080p clip, against one run of the tool
// selecting and scaling the same frames; and the cut and mix of a 60 s 1080p range with background music,
// against the tool cutting and mixing the same range, once with a start on a key frame (the picture is
// copied) and once in the middle of a group of pictures (the picture is encoded again with libx264).
// Goals: thumbnails within 1.2x, cut and mix within 1.1x of the tool's time.
#include "Harness.h"

#include "platform/NativeVideo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

double Timed(const std::function<bool()>& work, bool& ok) {
    double start = bench::Now();
    ok = work() && ok;
    return bench::Now() - start;
}

} // namespace

int main(int argc, char** argv) {
    bench::Report report;
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    fs::path root = fs::temp_directory_path() / ("vidro-bench-editor-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::string clip = (root / "clip.mp4").string(), music = (root / "music.m4a").string();
    // 70 s of 1080p at 30 frames a second, a key frame every 2 s, with a tone; and 25 s of music, so the
    // mix loops it.
    if (!Run("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=70 -f lavfi -i "
             "sine=f=440:d=70 -c:v libx264 -preset veryfast -b:v 8M -g 60 -keyint_min 60 -sc_threshold 0 "
             "-pix_fmt yuv420p -c:a aac -shortest " +
             clip) ||
        !Run("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=f=1000:d=25 -c:a aac " + music)) {
        std::fprintf(stderr, "bench_editor_media: the ffmpeg tool could not make the media\n");
        return 1;
    }

    // --- thumbnails ---
    constexpr int kThumbs = 60, kSide = 134;
    std::vector<uint8_t> frame(size_t(kSide) * kSide * 4);
    std::vector<double> ours, tool;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        bench::InTurn(
            round,
            [&] {
                ours.push_back(Timed(
                    [&] {
                        void* g = thumbnailgetter_get(clip.c_str(), kSide, kSide);
                        bool fine = g != nullptr;
                        for (int i = 0; fine && i < kThumbs; ++i)
                            fine = thumbnailgetter_get_thumbnail(g, float(i), frame.data()) == 0;
                        if (g)
                            thumbnailgetter_destroy(g);
                        return fine;
                    },
                    ok));
            },
            [&] {
                tool.push_back(Timed(
                    [&] {
                        return Run(
                            "ffmpeg -nostdin -loglevel error -y -i " + clip +
                            " -an -vf \"select='lt(n\\,1800)*not(mod(n\\,30))',scale=134:134:flags=bicubic\" "
                            "-fps_mode passthrough -pix_fmt rgba -f rawvideo /dev/null");
                    },
                    ok));
            });
    }
    if (!ok)
        report.Failed("a thumbnail run failed");
    char line[240];
    std::snprintf(line, sizeof line, "thumbnails: ours %.2f s, the ffmpeg tool %.2f s (medians of %d rounds)",
                  bench::Median(ours), bench::Median(tool), rounds);
    report.Note(line);
    report.Ratio("60 thumbnails of a 1080p clip, time against the ffmpeg tool",
                 bench::Median(ours) / bench::Median(tool), bench::AtMost(1.2));

    // --- cut and mix ---
    struct Case {
        const char* name;
        int startMs;
        const char* picture; // the tool's picture options
    };
    for (const Case& c :
         {Case{"key-frame start, picture copied", 4000, "-c:v copy"},
          Case{"mid-group start, picture encoded again", 5000, "-c:v libx264 -preset veryfast -b:v 8M"}}) {
        std::vector<double> cutOurs, cutTool;
        bool fine = true;
        std::string dst = (root / "ours.mp4").string(), ref = (root / "tool.mp4").string();
        double start = c.startMs / 1000.0;
        // The music looped from its start and mixed with the clip's own sound, the range's length.
        std::string mix =
            "ffmpeg -nostdin -loglevel error -y -ss " + std::to_string(start) + " -t 60 -i " + clip +
            " -stream_loop -1 -i " + music +
            " -filter_complex \"[0:a]aresample=48000[a0];[1:a]aresample=48000[a1];"
            "[a0][a1]amix=inputs=2:duration=first:normalize=0,atrim=0:60[a]\" -map 0:v -map \"[a]\" " +
            c.picture + " -c:a aac -b:a 160k -ar 48000 -ac 2 " + ref;
        int cutRounds =
            std::string(c.picture).find("copy") != std::string::npos ? rounds : std::min(rounds, 2);
        for (int round = 0; round < cutRounds; ++round)
            bench::InTurn(
                round,
                [&] {
                    cutOurs.push_back(Timed(
                        [&] {
                            return cutAndMixBgm(clip.c_str(), dst.c_str(), c.startMs, 60000, music.c_str(),
                                                false) == 0;
                        },
                        fine));
                },
                [&] { cutTool.push_back(Timed([&] { return Run(mix); }, fine)); });
        if (!fine)
            report.Failed(std::string("a cut and mix run failed (") + c.name + ")");
        std::snprintf(line, sizeof line,
                      "cut and mix, %s: ours %.2f s, the ffmpeg tool %.2f s (medians of %d rounds)", c.name,
                      bench::Median(cutOurs), bench::Median(cutTool), cutRounds);
        report.Note(line);
        report.Ratio(std::string("cut and mix of a 60 s 1080p range, ") + c.name +
                         ", time against the ffmpeg tool",
                     bench::Median(cutOurs) / bench::Median(cutTool), bench::AtMost(1.1));
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return report.Finish();
}
