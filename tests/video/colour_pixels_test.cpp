// The colours a decoded frame draws with, against the ffmpeg tool's own conversion of the same
// encoded frame: each matrix (BT.601, BT.709, BT.2020), limited and full range, 8- and 10-bit.
#include "Clips.h"
#include "support/Pixels.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/video/ByteSource.h"
#include "engine/video/MediaDecoder.h"

#include <cstdlib>
#include <filesystem>

namespace engine::testing {
namespace {

using engine::video::MediaDecoder;

// Checks the whole path from an encoded clip to drawn pixels against a reference made outside the
// engine. For each case the ffmpeg tool encodes one frame of colour bars and converts that same
// clip to raw RGB. The engine then decodes the clip, draws the frame on a flat quad that fills the
// view, and the test compares the middles of the bars. The steps depend on each other in that
// order, so a failed command, open or decode ends the case at once.
struct ColourCase {
    const char* name;
    const char* matrix; // the tool's name of the matrix
    const char* tag;    // the stream's colour space tag
    bool full;
    bool tenBit;
    VideoFrame::Matrix expected;
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

// True only when the command exits with status 0. Its output is discarded, so callers put the
// command itself into the failure message.
bool Shell(const std::string& cmd) {
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

class ColourPixels : public PixelTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourPixels, FramesDrawAsTheToolConvertsThem) {
    const ColourCase c = GetParam();
    const std::string dir = world.root().string();
    // The case's name is also the file name and the test's name, so it must be unique and hold
    // only letters, digits and underscores.
    const std::string clip = dir + "/" + c.name + ".mkv", ref = dir + "/" + c.name + ".rgb";
    const std::string range = c.full ? "pc" : "tv";
    // Bars put into Y'CbCr with the case's matrix and range, coded losslessly and tagged with both.
    std::string make =
        std::string("ffmpeg -y -f lavfi -i smptebars=size=160x120 -frames:v 1 -vf "
                    "format=rgb24,scale=out_color_matrix=") +
        c.matrix + ":out_range=" + range + ",format=" + (c.tenBit ? "yuv420p10le" : "yuv420p") +
        " -colorspace " + c.tag + " -color_range " + range +
        (c.tenBit ? " -c:v libx265 -x265-params lossless=1:log-level=none" : " -c:v libx264 -qp 0") + " " +
        clip;
    ASSERT_TRUE(Shell(make)) << make;
    // The tool is told the matrix and range outright, so the reference doesn't rest on the
    // stream's tags, whereas the decoder is given only the clip.
    std::string convert = "ffmpeg -y -i " + clip + " -frames:v 1 -vf scale=in_color_matrix=" + c.matrix +
                          ":in_range=" + range + ",format=rgb24 -f rawvideo " + ref;
    ASSERT_TRUE(Shell(convert)) << convert;
    std::string rgb = vidtest::ReadFile(ref);
    // Packed RGB without row padding, 57600 bytes; the indexing below relies on this size.
    ASSERT_EQ(rgb.size(), 160u * 120 * 3);

    MediaDecoder decoder;
    std::string error;
    auto source = engine::video::OpenFileSource(clip, &error);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(decoder.Open(source, {}));
    std::shared_ptr<VideoFrame> frame;
    engine::video::AudioChunk audio;
    ASSERT_EQ(decoder.Next(frame, audio), MediaDecoder::Step::Video) << decoder.error();
    EXPECT_EQ(frame->matrix, c.expected);
    EXPECT_EQ(frame->fullRange, c.full);
    EXPECT_EQ(frame->format, c.tenBit ? VideoFrame::Format::I420P10 : VideoFrame::Format::I420);
    EXPECT_TRUE(frame->buffers) << "the decoder's picture is handed on, not copied";

    auto* camera = SceneObject::Create("Cam")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->orthographic = true;
    // Half the view's height in world units, so one unit is one pixel and the quad fills the
    // target exactly.
    camera->orthographicSize = float(kHeight) / 2;
    auto* o = SceneObject::Create("Flat");
    o->transform().SetPosition({0, 0, 5});
    auto* display = o->AddComponent<MeshDisplay>();
    display->mesh = Mesh::Quad(kWidth, kHeight);
    display->material->videoFrame = frame;
    Draw();
    // the middle of each bar of the top band and of the patches below it
    int checked = 0;
    for (int y : {30, 86, 106})
        for (int i = 0; i < 7; ++i) {
            // The middle of bar i of seven: 11 for the first, 80 for the fourth, 148 for the last.
            int x = 160 * (2 * i + 1) / 14;
            if (y > 80 && (i == 4 || i == 5)) // the narrow pluge bars sit here
                continue;
            // Three bytes a pixel, top row first: x 11, y 30 starts at byte 14433.
            const auto* p = reinterpret_cast<const uint8_t*>(&rgb[(size_t(y) * 160 + size_t(x)) * 3]);
            Color expected{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
            // The tool's rows count from the top and At's from the bottom, hence the flip.
            Color got = At(x, kHeight - 1 - y);
            EXPECT_TRUE(Near(got, expected, 4.0f / 255))
                << "bar " << i << " row " << y << ": " << got << " vs the tool's " << expected;
            ++checked;
        }
    // Seven bars in the top row and five in each of the two lower ones; this catches a loop that
    // skips too much.
    EXPECT_EQ(checked, 17);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, ColourPixels,
    ::testing::Values(
        ColourCase{"bt601_limited", "bt601", "smpte170m", false, false, VideoFrame::Matrix::Bt601},
        ColourCase{"bt601_full", "bt601", "smpte170m", true, false, VideoFrame::Matrix::Bt601},
        ColourCase{"bt709_limited", "bt709", "bt709", false, false, VideoFrame::Matrix::Bt709},
        ColourCase{"bt709_full", "bt709", "bt709", true, false, VideoFrame::Matrix::Bt709},
        ColourCase{"bt2020_limited_10bit", "bt2020", "bt2020nc", false, true, VideoFrame::Matrix::Bt2020},
        ColourCase{"bt2020_full_10bit", "bt2020", "bt2020nc", true, true, VideoFrame::Matrix::Bt2020},
        ColourCase{"bt709_limited_10bit", "bt709", "bt709", false, true, VideoFrame::Matrix::Bt709}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine::testing
