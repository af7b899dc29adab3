// The native cut, mix and thumbnails, checked from outside: ffprobe reads what the cut wrote, the ffmpeg
// tool measures the tones in its sound and extracts the frames the thumbnails are compared with.
#include "platform/NativeVideo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Run(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

// A 6 s clip with a key frame every second (25 fps) and a 440 Hz tone, and a 2 s 1000 Hz music track.
const fs::path& Fixtures() {
    static const fs::path dir = [] {
        fs::path d = fs::path(VIDRO_BUILD_DIR) / "native-video-fixtures";
        fs::create_directories(d);
        // several test programs share the folder at once: each file is made under a name of its own and
        // renamed into place, so nobody reads a half-written one
        auto make = [&d](const char* name, const std::string& args) {
            if (fs::exists(d / name))
                return;
            fs::path part = d / (std::string(name) + "." + std::to_string(getpid()) +
                                 fs::path(name).extension().string());
            Run("ffmpeg -v error -y " + args + " \"" + part.string() + "\"");
            fs::rename(part, d / name);
        };
        make("clip.mp4",
             "-f lavfi -i testsrc2=s=320x240:r=25:d=6 -f lavfi -i sine=f=440:d=6 "
             "-c:v libx264 -g 25 -keyint_min 25 -sc_threshold 0 -pix_fmt yuv420p -c:a aac -shortest");
        make("music.m4a", "-f lavfi -i sine=f=1000:d=2 -c:a aac");
        std::ofstream(d / "not-media.mp4") << "this is not a video";
        return d;
    }();
    return dir;
}
std::string Clip() {
    return (Fixtures() / "clip.mp4").string();
}
std::string Music() {
    return (Fixtures() / "music.m4a").string();
}

std::string Probe(const std::string& file, const std::string& entries, const std::string& options = "") {
    return Run("ffprobe -v error " + options + " -show_entries " + entries + " -of default=nw=1:nk=1 \"" +
               file + "\"");
}

// Mean level in dB of the band around `hz` from `fromS` on; -200 when there is no sound at all.
double ToneLevel(const std::string& file, int hz, double fromS) {
    std::string out =
        Run("ffmpeg -v info -ss " + std::to_string(fromS) + " -i \"" + file +
            "\" -vn -af bandpass=f=" + std::to_string(hz) + ":width_type=h:w=60,volumedetect -f null -");
    auto at = out.find("mean_volume:");
    return at == std::string::npos ? -200 : std::stod(out.substr(at + 12));
}

std::vector<uint8_t> FfmpegFrame(const std::string& file, double seconds, int w, int h) {
    // one file per program: the test programs run side by side
    fs::path raw = Fixtures() / ("frame-" + std::to_string(getpid()) + ".rgba");
    Run("ffmpeg -v error -y -ss " + std::to_string(seconds) + " -i \"" + file +
        "\" -frames:v 1 -vf scale=" + std::to_string(w) + ":" + std::to_string(h) +
        ":flags=bicubic -pix_fmt rgba -f rawvideo \"" + raw.string() + "\"");
    std::ifstream in(raw, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 255;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / a.size();
}

// Two neighbouring frames of the fixture differ by more than this, so a frame off by one fails.
constexpr double kSameFrame = 2.0;

struct CutCase {
    const char* name;
    int startMs;
    int durationMs;
    bool music;
    bool mute;
};

class CutAndMix : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutAndMix, WritesTheRangeWithTheAskedSound) {
    const CutCase& c = GetParam();
    fs::path out = Fixtures() / (std::string("cut-") + c.name + ".mp4");
    fs::remove(out);
    ASSERT_EQ(
        platform::CutAndMixBgm(Clip(), out.string(), c.startMs, c.durationMs, c.music ? Music() : "", c.mute),
        0);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".cutting.mp4"));

    double duration = std::stod(Probe(out.string(), "format=duration"));
    EXPECT_NEAR(duration, c.durationMs / 1000.0, 0.041) << "one frame at 25 fps";
    EXPECT_EQ(Probe(out.string(), "stream=nb_frames", "-select_streams v"),
              std::to_string(c.durationMs / 40) + "\n");
    std::string streams = Probe(out.string(), "stream=codec_type");
    bool sound = c.music || !c.mute;
    EXPECT_EQ(streams, sound ? "video\naudio\n" : "video\n");
    if (!sound)
        return;
    EXPECT_EQ(ToneLevel(out.string(), 440, 0) > -40, !c.mute) << "the source's own sound";
    EXPECT_EQ(ToneLevel(out.string(), 1000, 0) > -40, c.music) << "the music";
    if (c.music) { // The music is 2 s long, so the range's last second is its loop.
        EXPECT_GT(ToneLevel(out.string(), 1000, c.durationMs / 1000.0 - 1), -40);
    }

    // The first frame written is the source's frame at the start, whether copied or encoded again.
    EXPECT_LT(MeanDifference(FfmpegFrame(out.string(), 0, 160, 120),
                             FfmpegFrame(Clip(), c.startMs / 1000.0, 160, 120)),
              3.0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CutAndMix,
                         ::testing::Values(CutCase{"keyframe-own-sound", 1000, 3000, false, false},
                                           CutCase{"mid-gop-mixed", 1440, 3000, true, false},
                                           CutCase{"whole-muted-music", 0, 5000, true, true},
                                           CutCase{"muted-silent", 2000, 3000, false, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (ch == '-')
                                     ch = '_';
                             return n;
                         });

TEST(CutAndMixFailure, LeavesNoFileAndSaysSo) {
    struct Case {
        const char* what;
        std::string src;
        int startMs;
        int durationMs;
        std::string music;
    } cases[] = {
        {"missing source", (Fixtures() / "gone.mp4").string(), 0, 3000, ""},
        {"not media", (Fixtures() / "not-media.mp4").string(), 0, 3000, ""},
        {"missing music", Clip(), 0, 3000, (Fixtures() / "gone.m4a").string()},
        {"music that is not sound", Clip(), 0, 3000, (Fixtures() / "not-media.mp4").string()},
        {"range after the end", Clip(), 30000, 3000, ""},
        {"empty range", Clip(), 0, 0, ""},
    };
    fs::path out = Fixtures() / "failed.mp4";
    for (const auto& c : cases) {
        // An earlier publish's output must not pass for this one's.
        std::ofstream(out) << "stale";
        EXPECT_LT(platform::CutAndMixBgm(c.src, out.string(), c.startMs, c.durationMs, c.music, false), 0)
            << c.what;
        EXPECT_FALSE(fs::exists(out)) << c.what;
        EXPECT_FALSE(fs::exists(out.string() + ".cutting.mp4")) << c.what;
    }
}

TEST(ThumbnailGetter, FramesMatchTheFfmpegTool) {
    const int w = 134, h = 134;
    void* getter = thumbnailgetter_get(Clip().c_str(), w, h);
    ASSERT_NE(getter, nullptr);
    // Rising times decode on, a later one seeks, an earlier one seeks back.
    for (double t : {0.0, 0.52, 1.3, 1.34, 4.04, 2.5, 5.96}) {
        std::vector<uint8_t> mine(w * h * 4, 0x7f);
        EXPECT_EQ(thumbnailgetter_get_thumbnail(getter, float(t), mine.data()), 0) << t;
        EXPECT_LT(MeanDifference(mine, FfmpegFrame(Clip(), t, w, h)), kSameFrame) << t;
    }
    // The fixture is good for telling frames apart.
    EXPECT_GT(MeanDifference(FfmpegFrame(Clip(), 1.3, w, h), FfmpegFrame(Clip(), 1.34, w, h)), kSameFrame);

    // A time past the end gives the last frame; a time that is no time gives a cleared buffer.
    std::vector<uint8_t> last(w * h * 4, 0x7f);
    EXPECT_EQ(thumbnailgetter_get_thumbnail(getter, 60.0f, last.data()), 0);
    EXPECT_LT(MeanDifference(last, FfmpegFrame(Clip(), 5.96, w, h)), kSameFrame);
    std::vector<uint8_t> bad(w * h * 4, 0x7f);
    EXPECT_LT(thumbnailgetter_get_thumbnail(getter, NAN, bad.data()), 0);
    EXPECT_EQ(bad, std::vector<uint8_t>(w * h * 4, 0));
    EXPECT_EQ(thumbnailgetter_destroy(getter), 0);
}

TEST(ThumbnailGetter, RefusesWhatItCannotOpen) {
    EXPECT_EQ(thumbnailgetter_get((Fixtures() / "gone.mp4").string().c_str(), 134, 134), nullptr);
    EXPECT_EQ(thumbnailgetter_get((Fixtures() / "not-media.mp4").string().c_str(), 134, 134), nullptr);
    EXPECT_EQ(thumbnailgetter_get(Music().c_str(), 134, 134), nullptr) << "sound only";
    EXPECT_EQ(thumbnailgetter_get(Clip().c_str(), 0, 134), nullptr);
    std::vector<uint8_t> buf(16, 0x7f);
    EXPECT_LT(thumbnailgetter_get_thumbnail(nullptr, 1.0f, buf.data()), 0);
    EXPECT_EQ(thumbnailgetter_destroy(nullptr), 0);
}

} // namespace
