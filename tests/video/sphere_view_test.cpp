// What a video sphere around the eye shows, against the ffmpeg tool's v360 filter drawing the same view of
// the same frame. Alone in the view and seen from its centre, the sphere is drawn from each pixel's ray;
// wherever something else needs its triangles (another mesh, an eye off its centre, a camera that clears
// nothing), it is drawn from them. A coarse sphere tells the two apart: its triangles are far from the
// true sphere, its rays are not.
#include "support/Pixels.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshDisplay.h"
#include "engine/video/VideoMaterial.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace engine::testing {
namespace {

using namespace engine::video;

constexpr int kViewWidth = 320, kViewHeight = 240;
constexpr int kFrameWidth = 1024, kFrameHeight = 512; // one eye's picture, 360 degrees around

struct Layout {
    const char* name;
    VideoMapping mapping;
    StereoPacking packing;
};
const Layout kMono{"mono", VideoMapping::Equirect360, StereoPacking::None};
const Layout kTopBottom{"tb", VideoMapping::Equirect360, StereoPacking::TopBottom};
const Layout kHalfLeftRight{"lr180", VideoMapping::Equirect180, StereoPacking::LeftRight};

// One BT.601 limited-range frame of the layout, made by the tool as raw I420 (kept beside the build). Each
// eye's picture changes everywhere under a mirror, a flip, a turn or a change of scale: luma waves of 20
// degrees and a slant that goes once around, chroma once around and once from pole to pole; the two eyes
// differ everywhere.
std::string FrameFile(const Layout& l, int& width, int& height) {
    auto dir = std::filesystem::path(VIDRO_BUILD_DIR) / "sphere-view";
    std::filesystem::create_directories(dir);
    bool half = l.mapping == VideoMapping::Equirect180;
    int w = half ? kFrameWidth / 2 : kFrameWidth, h = kFrameHeight;
    auto eye = [&](int which) {
        double k = which ? -1 : 1;
        return fmt::format(
            "nullsrc=s={}x{}:d=1,format=yuv420p,"
            "geq=lum='128+55*sin(2*PI*(X/W*{}+{}*Y/H*3))*cos(2*PI*Y/H*9)+40*sin(2*PI*X/W+Y/H*{})':"
            "cb='128+70*cos(2*PI*X/W*{})':cr='128+70*sin(PI*Y/H*{})'",
            w, h, half ? 9 : 18, k, 3 * k, half ? 0.5 : 1, which ? 1 : 2);
    };
    std::string graph = l.packing == StereoPacking::None ? eye(0)
                        : l.packing == StereoPacking::TopBottom
                            ? eye(0) + "[a];" + eye(1) + "[b];[a][b]vstack"
                            : eye(0) + "[a];" + eye(1) + "[b];[a][b]hstack";
    width = l.packing == StereoPacking::LeftRight ? 2 * w : w;
    height = l.packing == StereoPacking::TopBottom ? 2 * h : h;
    auto out = dir / fmt::format("{}-{}x{}.yuv", l.name, width, height);
    if (!std::filesystem::exists(out)) {
        auto tmp = out.string() + ".tmp";
        std::string cmd = fmt::format("ffmpeg -nostdin -loglevel error -y -filter_complex \"{}\" -frames:v 1 "
                                      "-f rawvideo -pix_fmt yuv420p \"{}\" && mv \"{}\" \"{}\"",
                                      graph, tmp, tmp, out.string());
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    return out.string();
}

std::shared_ptr<VideoFrame> ReadFrame(const std::string& path, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t y = size_t(width) * size_t(height), c = y / 4;
    if (bytes.size() != y + 2 * c)
        return nullptr;
    auto frame = std::make_shared<VideoFrame>();
    frame->width = width;
    frame->height = height;
    frame->planes[0].assign(bytes.begin(), bytes.begin() + ptrdiff_t(y));
    frame->planes[1].assign(bytes.begin() + ptrdiff_t(y), bytes.begin() + ptrdiff_t(y + c));
    frame->planes[2].assign(bytes.begin() + ptrdiff_t(y + c), bytes.end());
    frame->strides = {width, width / 2, width / 2};
    frame->serial = 1;
    return frame;
}

// The same picture in 10-bit samples (two bytes each, the low one first).
std::shared_ptr<VideoFrame> TenBit(const VideoFrame& f) {
    auto ten = std::make_shared<VideoFrame>(f);
    ten->format = VideoFrame::Format::I420P10;
    for (size_t p = 0; p < 3; ++p) {
        ten->planes[p].clear();
        for (uint8_t v : f.planes[p])
            ten->planes[p].insert(ten->planes[p].end(), {uint8_t((v * 4) & 0xFF), uint8_t((v * 4) >> 8)});
        ten->strides[p] = f.strides[p] * 2;
    }
    ten->serial = f.serial + 1;
    return ten;
}

struct View {
    const char* what;
    float yaw, pitch, roll; // degrees: to the right, up, and turned anticlockwise
    float fov;              // vertical, degrees
};

// v360's view of the eye's picture (0 left or top, 1 right or bottom), RGB rows from the top.
std::vector<uint8_t> V360(const std::string& file, int width, int height, const Layout& l, int eye,
                          const View& v) {
    std::string cut;
    if (l.packing == StereoPacking::LeftRight)
        cut = eye ? "crop=iw/2:ih:iw/2:0," : "crop=iw/2:ih:0:0,";
    else if (l.packing == StereoPacking::TopBottom)
        cut = eye ? "crop=iw:ih/2:0:ih/2," : "crop=iw:ih/2:0:0,";
    // a half sphere's picture is drawn as the middle of a whole one, black around it
    std::string input = "equirect";
    if (l.mapping == VideoMapping::Equirect180)
        cut += "format=gbrap,pad=w=2*iw:h=ih:x=iw/2:y=0:color=black,";
    double aspect = double(kViewWidth) / kViewHeight;
    double hFov = 2 * std::atan(std::tan(v.fov * M_PI / 360) * aspect) * 180 / M_PI;
    std::string cmd =
        fmt::format("ffmpeg -nostdin -loglevel error -f rawvideo -pix_fmt yuv420p -s {}x{} -i \"{}\" -vf "
                    "\"{}format=gbrap,v360=input={}:output=flat:h_fov={:.5f}:v_fov={:.5f}:yaw={:.4f}:"
                    "pitch={:.4f}:roll={:.4f}:w={}:h={}\" -f rawvideo -pix_fmt rgba -",
                    width, height, file, cut, input, hFov, double(v.fov), double(v.yaw), double(v.pitch),
                    double(v.roll), kViewWidth, kViewHeight);
    std::vector<uint8_t> rgba;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        uint8_t buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            rgba.insert(rgba.end(), buffer, buffer + n);
        pclose(pipe);
    }
    std::vector<uint8_t> rgb;
    if (rgba.size() != size_t(kViewWidth) * kViewHeight * 4) {
        ADD_FAILURE() << "v360 gave " << rgba.size() << " bytes: " << cmd;
        return rgb;
    }
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
    return rgb;
}

double Psnr(const Texture2D& shot, const std::vector<uint8_t>& reference) {
    if (reference.size() != size_t(shot.width()) * size_t(shot.height()) * 3)
        return 0;
    double sum = 0;
    for (size_t i = 0, n = reference.size() / 3; i < n; ++i)
        for (size_t k = 0; k < 3; ++k) {
            double d = double(shot.pixels()[i * 4 + k]) - double(reference[i * 3 + k]);
            sum += d * d;
        }
    double mse = sum / double(reference.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

class SphereView : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        Screen::SetResolution(kViewWidth, kViewHeight);
    }

    // A sphere of the layout showing the frame to one eye, and the camera at its centre.
    void Make(const Layout& l, int eye, int segments) {
        int w = 0, h = 0;
        file = FrameFile(l, w, h);
        frameWidth = w;
        frameHeight = h;
        auto frame = ReadFrame(file, w, h);
        ASSERT_TRUE(frame) << file;
        camera = SceneObject::Create("Eye")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {1, 0, 1, 1};
        sphere = SceneObject::Create("Sphere")->AddComponent<MeshDisplay>();
        sphere->mesh = Mesh::Sphere(10, segments, true);
        sphere->material->videoFrame = frame;
        SetMapping(*sphere->material, l.mapping);
        SetStereoPacking(*sphere->material, l.packing);
        SetEye(*sphere->material, eye ? StereoEye::Right : StereoEye::Left);
    }
    // The view's picture against v360's; the picture is kept as `shot`.
    double Look(const Layout& l, int eye, const View& v) {
        camera->fieldOfView = v.fov;
        // the engine turns by yaw, then pitch, then roll about the turned axes (its pitch looks down)
        camera->transform().SetRotation(Quat::Euler(-v.pitch, v.yaw, -v.roll));
        world.RunFrames(2);
        shot = renderer->Capture();
        if (!shot)
            return 0;
        auto ref = V360(file, frameWidth, frameHeight, l, eye, v);
        return Psnr(*shot, ref);
    }

    std::string file;
    int frameWidth{0}, frameHeight{0};
    Camera* camera{nullptr};
    MeshDisplay* sphere{nullptr};
};

const View kViews[] = {
    {"ahead", 0, 0, 0, 75},
    {"at the seam behind", 180, 0, 0, 75},
    {"near the top pole", 20, 70, 0, 80},
    {"near the bottom pole", -110, -75, 0, 80},
    {"askew", 35, 25, 20, 60},
    {"askew the other way", -60, -30, -35, 90},
};

TEST_F(SphereView, DrawnFromRaysItIsAtLeastAsCloseToV360AsItsTrianglesEverywhere) {
    struct Case {
        const Layout& layout;
        int eye;
    };
    for (const Case& c : {Case{kMono, 0}, Case{kTopBottom, 1}, Case{kHalfLeftRight, 0}}) {
        Make(c.layout, c.eye, 64);
        // another mesh in the camera (out of sight) keeps the sphere on its triangles
        auto* other = SceneObject::Create("Other")->AddComponent<MeshDisplay>();
        other->mesh = Mesh::Quad(1, 1);
        other->transform().SetPosition({0, 0, -1000});
        for (const View& v : kViews) {
            SCOPED_TRACE(fmt::format("{} eye {}, {}", c.layout.name, c.eye, v.what));
            other->sceneObject()->SetActive(false);
            double rays = Look(c.layout, c.eye, v);
            other->sceneObject()->SetActive(true);
            double triangles = Look(c.layout, c.eye, v);
            std::printf("%s eye %d, %s: rays %.1f dB, triangles %.1f dB\n", c.layout.name, c.eye, v.what,
                        rays, triangles);
            // both differ from v360 by about one code value where the triangles are close to the sphere
            // (their rounding and the chroma's filtering), the triangles more near the poles; a half
            // sphere's edge is cut sharp where v360 blends it with the black (36-39 dB); a mirrored, turned
            // or wrongly scaled picture falls below 20
            EXPECT_GT(rays, 35);
            EXPECT_GE(rays, triangles - 0.5);
        }
        Destroy(camera->sceneObject());
        Destroy(sphere->sceneObject());
        Destroy(other->sceneObject());
        world.RunFrames(1);
    }
}

// Rays stand in for the triangles only where nothing else reads the sphere's depth and the rays start where
// the sphere's centre is: with a coarse sphere, what is drawn from rays is close to v360 and what is drawn
// from triangles far from it.
TEST_F(SphereView, ACoarseSphereKeepsItsTrianglesWhereRaysCannotStandInForThem) {
    Make(kMono, 0, 8);
    const View v = kViews[4];
    EXPECT_GT(Look(kMono, 0, v), 35) << "alone, from its centre";
    struct Case {
        const char* what;
        std::function<void()> make, undo;
    };
    MeshDisplay* other = nullptr;
    Camera* later = nullptr;
    std::vector<Case> cases = {
        {"another mesh in the view",
         [&] {
             other = SceneObject::Create("Other")->AddComponent<MeshDisplay>();
             other->mesh = Mesh::Quad(1, 1);
             other->transform().SetPosition({0, 0, -1000});
         },
         [&] { Destroy(other->sceneObject()); }},
        {"an eye off its centre",
         [&] {
             camera->transform().SetPosition({0, 0.001f, 0});
         },
         [&] { camera->transform().SetPosition({}); }},
        {"a later camera that draws against its depth",
         [&] {
             later = SceneObject::Create("Later")->AddComponent<Camera>();
             later->depth = 1;
             later->clearFlags = CameraClearFlags::Nothing;
             later->cullingMask = 0;
         },
         [&] { Destroy(later->sceneObject()); }},
        {"a camera that clears only depth", [&] { camera->clearFlags = CameraClearFlags::Depth; },
         [&] { camera->clearFlags = CameraClearFlags::SolidColor; }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_LT(Look(kMono, 0, v), 30) << c.what;
        c.undo();
        EXPECT_GT(Look(kMono, 0, v), 35) << "after " << c.what;
    }
    // 10-bit samples take the rays too
    sphere->material->videoFrame = TenBit(*sphere->material->videoFrame);
    EXPECT_GT(Look(kMono, 0, v), 35) << "10-bit";
}

} // namespace
} // namespace engine::testing
