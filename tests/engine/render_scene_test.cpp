// What cameras draw: mesh displays by culling mask and viewport, render textures sampled by a second
// camera, world-space canvases where the projection puts them, full-screen effects, video frames.
#include "support/Pixels.h"
#include "support/UiScene.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/media/VideoFrame.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdio>
#include <fstream>
#include <functional>

namespace engine::testing {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};

Camera* MakeCamera(const std::string& name, float depth = 0, Color clear = kBlack) {
    auto* c = SceneObject::Create(name)->AddComponent<Camera>();
    c->depth = depth;
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = clear;
    return c;
}

// An orthographic camera at the origin looking along +z whose view is the screen in pixels, centred.
Camera* PixelCamera(const std::string& name, int height) {
    auto* c = MakeCamera(name);
    c->orthographic = true;
    c->orthographicSize = float(height) / 2;
    return c;
}

MeshDisplay* Quad(const std::string& name, Vec3 at, float w, float h, Color c, int layer = 0) {
    auto* o = SceneObject::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    auto* d = o->AddComponent<MeshDisplay>();
    d->mesh = Mesh::Quad(w, h);
    d->material->color = c;
    return d;
}

using ScenePixels = PixelTest;

TEST_F(ScenePixels, CamerasDrawTheirLayersIntoTheirViewportsByDepth) {
    auto* left = PixelCamera("Left", kHeight);
    left->rect = {0, 0, 0.5f, 1};
    left->cullingMask = 1 << 8;
    auto* right = PixelCamera("Right", kHeight);
    right->rect = {0.5f, 0, 0.5f, 1};
    right->cullingMask = 1 << 9;
    right->backgroundColor = kBlue;
    // a later camera with a higher depth clears only its own corner and draws over the others
    auto* corner = PixelCamera("Corner", kHeight);
    corner->rect = {0, 0, 0.25f, 0.25f};
    corner->depth = 5;
    corner->cullingMask = 0;
    corner->backgroundColor = kWhite;
    Quad("Red", {0, 0, 5}, 20, 20, kRed, 8);
    Quad("Green", {0, 0, 5}, 20, 20, kGreen, 9);
    Draw();
    // each half is 80 pixels wide, and the view (about 80 by 120 units) sits centred in it
    EXPECT_COLOR_AT(40, 60, kRed);
    EXPECT_COLOR_AT(120, 60, kGreen);
    EXPECT_COLOR_AT(140, 60, kBlue);
    EXPECT_COLOR_AT(60, 60, kBlack);
    EXPECT_COLOR_AT(10, 10, kWhite);
    EXPECT_COLOR_AT(45, 10, kBlack);
    // a quad seen from behind is not drawn unless it is double-sided
    auto* back = Quad("Back", {0, 0, 5}, 30, 30, kWhite, 8);
    back->transform().SetRotation(Quat::Euler(0, 180, 0));
    Draw();
    EXPECT_COLOR_AT(40, 60, kRed);
    back->doubleSided = true;
    back->transform().SetPosition({0, 0, 4});
    Draw();
    EXPECT_COLOR_AT(40, 60, kWhite);
}

TEST_F(ScenePixels, ARenderTextureDrawnByOneCameraIsSampledByAnother) {
    auto target = RenderTexture::Make(64, 64);
    auto* first = PixelCamera("ToTexture", 64);
    first->targetTexture = target;
    first->cullingMask = 1 << 8;
    first->backgroundColor = kBlue;
    Quad("Inner", {-16, 0, 5}, 32, 64, kRed, 8); // the left half of the texture is red
    auto* second = PixelCamera("ToScreen", kHeight);
    second->depth = 1;
    second->cullingMask = 1 << 9;
    auto* shown = Quad("Shown", {0, 0, 5}, 100, 100, kWhite, 9);
    shown->material->renderTexture = target;
    Draw();
    // screen x 30..130 shows the texture's u 0..1
    EXPECT_COLOR_AT(50, 60, kRed);
    EXPECT_COLOR_AT(110, 60, kBlue);
    EXPECT_COLOR_AT(20, 60, kBlack);
    // UV scale and offset show its right half only, stretched; Black wrap outside the unit square
    shown->material->mainTextureScale = {0.5f, 1};
    shown->material->mainTextureOffset = {0.5f, 0};
    Draw();
    EXPECT_COLOR_AT(50, 60, kBlue);
    shown->material->mainTextureScale = {2, 1};
    shown->material->mainTextureOffset = {0, 0};
    shown->material->wrap = TextureWrap::Black;
    shown->material->color = kWhite;
    Draw();
    EXPECT_COLOR_AT(40, 60, kRed);
    EXPECT_COLOR_AT(110, 60, kBlack);
}

TEST_F(ScenePixels, AWorldCanvasLandsWhereThePerspectiveProjectionSays) {
    auto* cam = MakeCamera("Eye");
    cam->fieldOfView = 60;
    auto* o = SceneObject::Create("World");
    o->AddComponent<Canvas>()->renderMode = CanvasMode::World;
    RectTransform::Of(o)->SetSizeDelta({4, 2});
    o->transform().SetPosition({1, 0.5f, 10});
    auto* img = MakeImage("Panel", o, {0, 0, 4, 2})->GetComponent<Image>();
    img->color = kGreen;
    Draw();
    // x_screen = W/2 (1 + x / (z tan(fov/2) aspect)), the same for y without the aspect
    const float t = std::tan(30 * kDeg2Rad), aspect = float(kWidth) / kHeight;
    auto sx = [&](float x) { return kWidth / 2.0f * (1 + x / (10 * t * aspect)); };
    auto sy = [&](float y) { return kHeight / 2.0f * (1 + y / (10 * t)); };
    // the canvas spans x -1..3 and y -0.5..1.5 around its centre (1, 0.5)
    int x0 = int(std::ceil(sx(-1))), x1 = int(std::floor(sx(3))) - 1;
    int y0 = int(std::ceil(sy(-0.5f))), y1 = int(std::floor(sy(1.5f))) - 1;
    EXPECT_COLOR_AT(x0 + 1, y0 + 1, kGreen);
    EXPECT_COLOR_AT(x1 - 1, y1 - 1, kGreen);
    EXPECT_COLOR_AT(x0 - 2, (y0 + y1) / 2, kBlack);
    EXPECT_COLOR_AT(x1 + 2, (y0 + y1) / 2, kBlack);
    EXPECT_COLOR_AT((x0 + x1) / 2, y1 + 2, kBlack);
    // a camera that does not see the canvas's layer draws none of it
    cam->cullingMask = ~1;
    Draw();
    EXPECT_COLOR_AT((x0 + x1) / 2, (y0 + y1) / 2, kBlack);
}

// The blur of the image effect in the app's widgets: downsample, passes of growing spread, copy back.
class TestBlur final : public ImageEffect {
public:
    int downSample{1};
    int iterations{1};
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override {
        auto shader = Shader::Find("Custom/GaussianBlur");
        Material m;
        m.shader = shader;
        auto a = Graphics::GetTemporary(source->width() / downSample, source->height() / downSample);
        Graphics::Blit(source, a);
        for (int i = 0; i < iterations; ++i) {
            m.SetFloat("_SampleCount", float(i) + 1);
            auto b = Graphics::GetTemporary(a->width(), a->height());
            Graphics::Blit(a, b, &m, 0);
            Graphics::Blit(b, a, &m, 1);
            Graphics::ReleaseTemporary(b);
        }
        Graphics::Blit(a, destination);
        Graphics::ReleaseTemporary(a);
    }
};

TEST_F(ScenePixels, BlurSpreadsAOnePixelDotSymmetrically) {
    auto* cam = PixelCamera("Cam", kHeight);
    // one pixel: the view centre lies between pixels 79 and 80, so the dot covers pixel (80, 60)
    Quad("Dot", {0.5f, 0.5f, 5}, 1, 1, kWhite);
    Draw();
    EXPECT_COLOR_AT(80, 60, kWhite);
    EXPECT_COLOR_AT(81, 60, kBlack);

    cam->sceneObject()->AddComponent<TestBlur>();
    Draw();
    float centre = At(80, 60).r;
    EXPECT_LT(centre, 0.5f);
    EXPECT_GT(centre, 0.02f);
    for (int d = 1; d <= 3; ++d) {
        float right = At(80 + d, 60).r, left = At(80 - d, 60).r, up = At(80, 60 + d).r,
              down = At(80, 60 - d).r;
        EXPECT_NEAR(left, right, 1.5f / 255) << d;
        EXPECT_NEAR(up, down, 1.5f / 255) << d;
        EXPECT_NEAR(left, up, 1.5f / 255) << d;
        EXPECT_GT(right, 0) << d;
        EXPECT_LT(right, d == 1 ? centre : At(80 + d - 1, 60).r) << d; // falling off with distance
    }
    EXPECT_COLOR_AT(80 + 8, 60, kBlack);
}

TEST_F(ScenePixels, AShaderThatDoesNotCompileLogsOnceAndCopies) {
    auto* cam = PixelCamera("Cam", kHeight);
    Quad("Red", {0, 0, 5}, 40, 40, kRed);
    struct Broken final : ImageEffect {
        Material m;
        void OnRenderImage(const std::shared_ptr<RenderTexture>& s,
                           const std::shared_ptr<RenderTexture>& d) override {
            Graphics::Blit(s, d, &m, 0);
        }
    };
    auto* effect = cam->sceneObject()->AddComponent<Broken>();
    effect->m.shader = Shader::Register("Test/Broken", {"void main() { fragColor = undefinedThing; }"});
    Draw();
    Draw();
    EXPECT_COLOR_AT(80, 60, kRed);
    auto lines = world.log().Matching("shader Test/Broken pass 0 does not compile");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("undefinedThing"), std::string::npos) << lines[0]; // the info log
}

TEST_F(ScenePixels, AZeroSizeWorldCanvasIsLoggedOnceAndNotDrawn) {
    MakeCamera("Eye");
    auto* o = SceneObject::Create("Flat");
    o->AddComponent<Canvas>()->renderMode = CanvasMode::World;
    RectTransform::Of(o)->SetSizeDelta({0, 0});
    o->transform().SetPosition({0, 0, 10});
    MakeImage("Lost", o, {-1, -1, 2, 2});
    Draw();
    Draw();
    EXPECT_COLOR_AT(80, 60, kBlack);
    EXPECT_EQ(world.log().Matching("canvas \"Flat\" has zero size").size(), 1u);
}

// Colour bars made by the ffmpeg tool, once as the decoder's YUV 4:2:0 planes and once as its own RGB.
struct Bars {
    int width{0}, height{0};
    std::vector<uint8_t> yuv, rgb;
};

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    // in one read: a byte at a time takes seconds for a large picture in a debug build
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    auto size = in.tellg();
    if (size <= 0)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return in ? bytes : std::vector<uint8_t>{};
}

// The ffmpeg tool's RGB of unpadded 4:2:0 planes (Y, U, V one after the other); empty when it fails.
std::vector<uint8_t> ToolsRgb(const std::string& dir, const std::string& name, int width, int height,
                              const std::vector<uint8_t>& yuv) {
    {
        std::ofstream out(dir + "/" + name + ".yuv", std::ios::binary);
        out.write(reinterpret_cast<const char*>(yuv.data()), std::streamsize(yuv.size()));
    }
    if (!Shell("ffmpeg -nostdin -y -f rawvideo -pix_fmt yuv420p -s " + std::to_string(width) + "x" +
               std::to_string(height) + " -i " + dir + "/" + name + ".yuv -pix_fmt rgb24 -f rawvideo " + dir +
               "/" + name + ".rgb"))
        return {};
    return ReadAll(dir + "/" + name + ".rgb");
}

TEST_F(ScenePixels, AVideoFramesColourBarsShowOnAFlatDisplay) {
    Bars bars{160, 120, {}, {}};
    std::string dir = world.root().string();
    std::string src = "-f lavfi -i smptebars=size=160x120 -frames:v 1 -f rawvideo";
    ASSERT_TRUE(Shell("ffmpeg -nostdin -y " + src + " -pix_fmt yuv420p " + dir + "/bars.yuv"));
    ASSERT_TRUE(Shell("ffmpeg -nostdin -y " + src + " -pix_fmt rgb24 " + dir + "/bars.rgb"));
    bars.yuv = ReadAll(dir + "/bars.yuv");
    bars.rgb = ReadAll(dir + "/bars.rgb");
    ASSERT_EQ(bars.yuv.size(), 160u * 120 * 3 / 2);
    ASSERT_EQ(bars.rgb.size(), 160u * 120 * 3);

    auto frame = std::make_shared<VideoFrame>();
    frame->width = 160;
    frame->height = 120;
    frame->planes[0].assign(bars.yuv.begin(), bars.yuv.begin() + 160 * 120);
    frame->planes[1].assign(bars.yuv.begin() + 160 * 120, bars.yuv.begin() + 160 * 120 * 5 / 4);
    frame->planes[2].assign(bars.yuv.begin() + 160 * 120 * 5 / 4, bars.yuv.end());
    frame->strides = {160, 80, 80};
    PixelCamera("Cam", kHeight);
    auto* display = Quad("Flat", {0, 0, 5}, kWidth, kHeight, kWhite);
    display->material->videoFrame = frame;
    Draw();
    // the middle of each of the seven bars
    int checked = 0;
    for (int y : {20, 50}) // rows of the top band, from the top of the picture
        for (int i = 0; i < 7; ++i) {
            int x = 160 * (2 * i + 1) / 14;
            const uint8_t* p = &bars.rgb[(size_t(y) * 160 + size_t(x)) * 3];
            Color expected{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
            Color got = At(x, kHeight - 1 - y);
            EXPECT_TRUE(Near(got, expected, 6.0f / 255))
                << "bar " << i << " row " << y << ": " << got << " vs " << expected;
            ++checked;
        }
    EXPECT_EQ(checked, 14);

    // an RGBA frame draws as it stands
    auto rgba = std::make_shared<VideoFrame>();
    rgba->format = VideoFrame::Format::RGBA;
    rgba->width = 2;
    rgba->height = 1;
    rgba->planes[0] = {255, 0, 0, 255, 0, 0, 255, 255};
    rgba->strides = {8, 0, 0};
    display->material->videoFrame = rgba;
    Draw();
    // the picture before stays on screen while the new one is still being written off this thread
    for (int i = 0; i < 100 && !Near(At(40, 60), kRed); ++i)
        Draw();
    EXPECT_COLOR_AT(40, 60, kRed);
    EXPECT_COLOR_AT(120, 60, kBlue);
}

// A picture of odd size whose rows are padded, its chroma in regions (the last few columns, past any whole
// block of 16, a region of their own), against the ffmpeg tool's conversion of the same planes: each
// region's colour where U and V meet again, the rows found through the padding.
TEST_F(ScenePixels, AnOddSizedVideoFrameWithPaddedRowsShowsEveryChromaColumnWhereItIs) {
    constexpr int kW = 37, kH = 21, kCw = 19, kCh = 11, kPad = 13;
    auto frame = std::make_shared<VideoFrame>();
    frame->width = kW;
    frame->height = kH;
    frame->strides = {kW + kPad, kCw + kPad, kCw + kPad};
    frame->planes[0].assign(size_t(kW + kPad) * kH, 0);
    frame->planes[1].assign(size_t(kCw + kPad) * kCh, 0);
    frame->planes[2].assign(size_t(kCw + kPad) * kCh, 0);
    std::vector<uint8_t> raw; // the same planes without padding, for the tool
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            raw.push_back(frame->planes[0][size_t(y * (kW + kPad) + x)] = uint8_t(y < kH / 2 ? 90 : 150));
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < kCh; ++y)
            for (int x = 0; x < kCw; ++x) {
                // U by halves across and down, V with the last three columns apart
                uint8_t v =
                    p == 1 ? uint8_t((x < 8 ? 60 : 190) + (y < 6 ? 0 : 20)) : uint8_t(x < 16 ? 200 : 50);
                raw.push_back(frame->planes[size_t(p)][size_t(y * (kCw + kPad) + x)] = v);
            }
    std::vector<uint8_t> rgb = ToolsRgb(world.root().string(), "odd", kW, kH, raw);
    ASSERT_EQ(rgb.size(), size_t(kW) * kH * 3);

    PixelCamera("Cam", kHeight);
    auto* display = Quad("Flat", {0, 0, 5}, kWidth, kHeight, kWhite);
    display->material->videoFrame = frame;
    Draw();
    for (int i = 0; i < 100 && Near(At(kWidth / 2, kHeight / 2), kBlack); ++i)
        Draw();
    // picture pixels inside each region, clear of its edges: first, middle and last columns, both
    // halves of the rows
    int checked = 0;
    for (int y : {2, 8, 14, 19})
        for (int x : {1, 6, 22, 28, 34, 36}) {
            const uint8_t* p = &rgb[(size_t(y) * kW + size_t(x)) * 3];
            Color expected{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
            int sx = int((x + 0.5f) * kWidth / kW), sy = kHeight - 1 - int((y + 0.5f) * kHeight / kH);
            Color got = At(sx, sy);
            EXPECT_TRUE(Near(got, expected, 6.0f / 255))
                << "picture pixel " << x << "," << y << ": " << got << " vs " << expected;
            ++checked;
        }
    EXPECT_EQ(checked, 24);
}

// A 4:2:0 picture too big for new planes, its U and V written in bands of 256 chroma rows: seen pixel for
// pixel around the first band's end and in the last columns, each region where the ffmpeg tool's
// conversion of the same planes has it. Then another picture of the same size, written into the first
// one's planes once it is gone, the same way: nothing of the first shows through.
TEST_F(ScenePixels, ChromaWrittenInBandsLinesUpAcrossThemInNewAndReusedPlanes) {
    constexpr int kW = 4096, kH = 2048, kCw = kW / 2, kCh = kH / 2;
    // first picture column and row on screen: the last columns, luma rows 452-571 (chroma 226-285, the
    // first band ending after chroma row 255)
    constexpr int kX0 = kW - kWidth, kY0 = 452;
    struct Regions {
        int lumaSplit;
        uint8_t lumaTop, lumaBottom;
        int uSplit1, uSplit2; // chroma rows
        uint8_t u[3];
        int vSplit;
        uint8_t vTop, vBottom, vLastColumns;
    };
    // U changes in the first band and again in the second, V in the second but not in its last three
    // columns
    const Regions kPictures[] = {{540, 90, 150, 250, 266, {70, 130, 190}, 270, 200, 110, 50},
                                 {520, 170, 60, 246, 264, {100, 160, 60}, 260, 90, 170, 220}};
    PixelCamera("Cam", kHeight);
    // one picture pixel a screen pixel, the picture's last column at the screen's right edge
    auto* display =
        Quad("Flat", {float(kWidth / 2 - kW / 2), float(kHeight / 2 + kY0 - kH / 2), 5}, kW, kH, kWhite);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE("picture " + std::to_string(n + 1));
        const Regions& r = kPictures[n];
        auto frame = std::make_shared<VideoFrame>();
        frame->width = kW;
        frame->height = kH;
        frame->strides = {kW, kCw, kCw};
        frame->planes[0].resize(size_t(kW) * kH);
        frame->planes[1].resize(size_t(kCw) * kCh);
        frame->planes[2].resize(size_t(kCw) * kCh);
        for (int y = 0; y < kH; ++y)
            std::fill_n(frame->planes[0].begin() + ptrdiff_t(y) * kW, kW,
                        y < r.lumaSplit ? r.lumaTop : r.lumaBottom);
        for (int y = 0; y < kCh; ++y) {
            auto u = frame->planes[1].begin() + ptrdiff_t(y) * kCw,
                 v = frame->planes[2].begin() + ptrdiff_t(y) * kCw;
            std::fill_n(u, kCw, r.u[y < r.uSplit1 ? 0 : y < r.uSplit2 ? 1 : 2]);
            std::fill_n(v, kCw - 3, y < r.vSplit ? r.vTop : r.vBottom);
            std::fill_n(v + kCw - 3, 3, r.vLastColumns);
        }
        ASSERT_GT(frame->bytes(), size_t(8) << 20); // not put into new planes on a software GPU
        std::vector<uint8_t> raw = frame->planes[0];
        raw.insert(raw.end(), frame->planes[1].begin(), frame->planes[1].end());
        raw.insert(raw.end(), frame->planes[2].begin(), frame->planes[2].end());
        std::vector<uint8_t> rgb = ToolsRgb(world.root().string(), "banded", kW, kH, raw);
        ASSERT_EQ(rgb.size(), size_t(kW) * kH * 3);

        display->material->videoFrame = frame;
        for (int i = 0; i < 100 && !frame->drawn; ++i)
            Draw();
        ASSERT_TRUE(frame->drawn);
        Draw();
        // above and below the first band's end (luma row 512) and each split, the two chroma rows each
        // pixel mixes in one region; in the middle and the last columns
        for (int y : {470, 504, 510, 514, 526, 536, 546, 566})
            for (int x : {3940, 4040, 4086, 4093, 4095}) {
                const uint8_t* p = &rgb[(size_t(y) * kW + size_t(x)) * 3];
                Color expected{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
                Color got = At(x - kX0, kHeight - 1 - (y - kY0));
                EXPECT_TRUE(Near(got, expected, 6.0f / 255))
                    << "picture pixel " << x << "," << y << ": " << got << " vs " << expected;
            }
        // the picture goes: its planes are spare once the draws that read them are done
        display->material->videoFrame = nullptr;
        Draw();
        Draw();
    }
}

// A camera whose scene is one mesh that cannot cover itself draws it without the depth buffer (each
// pixel takes one fragment either way); whatever else could read that depth keeps the test.
TEST_F(ScenePixels, DepthDecidesWhereMeshesOverlapAndALoneSphereLooksTheSameWithout) {
    auto checker = Texture2D::Create(8, 4);
    checker->filterMode = FilterMode::Point;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            checker->SetPixel(x, y, (x + y) % 2 ? kRed : Color{1, 1, 0, 1});
    auto* eye = MakeCamera("Eye");
    eye->fieldOfView = 75;
    auto* sphere = SceneObject::Create("Sphere")->AddComponent<MeshDisplay>();
    sphere->mesh = Mesh::Sphere(10, 16, true);
    sphere->material->mainTexture = checker;
    Draw();
    auto alone = shot;
    // the same sphere twice draws the same fragments again, under the depth test
    auto* twin = SceneObject::Create("Twin")->AddComponent<MeshDisplay>();
    twin->mesh = sphere->mesh;
    twin->material->mainTexture = checker;
    Draw();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differing += alone->GetPixel(x, y) != shot->GetPixel(x, y);
    EXPECT_EQ(differing, 0);
    twin->sceneObject()->SetActive(false);

    // a later camera that clears nothing draws against the sphere's depth: a quad beyond it stays hidden,
    // one inside it shows
    auto* over = MakeCamera("Over", 1);
    over->clearFlags = CameraClearFlags::Nothing;
    over->cullingMask = 1 << 8;
    eye->cullingMask = ~(1 << 8);
    auto* beyond = Quad("Beyond", {0, 0, 15}, 40, 40, kGreen, 8);
    Draw();
    EXPECT_TRUE(Near(At(80, 60), kRed) || Near(At(80, 60), Color{1, 1, 0, 1})) << At(80, 60);
    beyond->transform().SetPosition({0, 0, 5});
    Draw();
    EXPECT_COLOR_AT(80, 60, kGreen);
    over->sceneObject()->SetActive(false);
    sphere->sceneObject()->SetActive(false);

    // one mesh of its own making whose far triangle comes last: the near one still shows
    auto* folded = SceneObject::Create("Folded")->AddComponent<MeshDisplay>();
    folded->mesh = std::make_shared<Mesh>();
    folded->mesh->vertices = {{-2, -2, 4}, {0, 2, 4}, {2, -2, 4}, {-8, -8, 8}, {0, 8, 8}, {8, -8, 8}};
    folded->mesh->uv = {{0.25f, 0.5f}, {0.25f, 0.5f}, {0.25f, 0.5f},
                        {0.75f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.5f}};
    folded->mesh->indices = {0, 1, 2, 3, 4, 5};
    auto halves = Texture2D::Create(2, 1);
    halves->filterMode = FilterMode::Point;
    halves->SetPixel(0, 0, kBlue);
    halves->SetPixel(1, 0, kGreen);
    folded->material->mainTexture = halves;
    folded->doubleSided = true;
    Draw();
    EXPECT_COLOR_AT(80, 60, kBlue);
    EXPECT_COLOR_AT(80, 100, kGreen); // above the near triangle
}

// An opaque video sphere around the eye fills the view, so the camera's colour clear under it is left
// out; wherever it may not fill it, the background is cleared as before.
TEST_F(ScenePixels, AVideoSphereAroundTheEyeFillsTheViewAndAnyOtherLeavesTheBackground) {
    auto grey = std::make_shared<VideoFrame>();
    grey->width = grey->height = 16;
    grey->planes[0].assign(16 * 16, 126);
    grey->planes[1].assign(8 * 8, 128);
    grey->planes[2].assign(8 * 8, 128);
    grey->strides = {16, 8, 8};
    auto* eye = MakeCamera("Eye", 0, kRed);
    eye->fieldOfView = 75;
    auto* sphere = SceneObject::Create("Sphere")->AddComponent<MeshDisplay>();
    sphere->mesh = Mesh::Sphere(10, 64, true);
    sphere->material->videoFrame = grey;
    Draw();
    for (int i = 0; i < 100 && Near(At(80, 60), kRed); ++i)
        Draw();
    const Color shade = At(80, 60);
    ASSERT_FALSE(Near(shade, kRed));
    int other = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            other += !Near(At(x, y), shade);
    EXPECT_EQ(other, 0);
    // No pixel keeps the frame before: drawn after one of the background alone, each is the sphere's or
    // the new background (looking straight up at the pole and back at the seam too).
    auto drawAfterBackground = [&](Color background) {
        sphere->sceneObject()->SetActive(false);
        Draw();
        sphere->sceneObject()->SetActive(true);
        eye->backgroundColor = background;
        Draw();
        int stale = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                stale += !Near(At(x, y), shade) && !Near(At(x, y), background);
        return stale;
    };
    for (Vec3 turn : {Vec3{-90, 0, 0}, Vec3{0, 180, 0}, Vec3{30, 45, 10}}) {
        eye->transform().SetEulerAngles(turn);
        EXPECT_EQ(drawAfterBackground(kBlue), 0) << turn.x << " " << turn.y;
        EXPECT_COLOR_AT(80, 60, shade);
        eye->backgroundColor = kRed;
    }
    eye->transform().SetRotation({});
    // mirrored (its inside then faces away), seen from outside, or so close that the near plane cuts it
    sphere->transform().SetLocalScale({-1, 1, 1});
    EXPECT_EQ(drawAfterBackground(kBlue), 0);
    sphere->transform().SetLocalScale({1, 1, 1});
    sphere->transform().SetPosition({0, 0, 40});
    EXPECT_EQ(drawAfterBackground(kGreen), 0);
    EXPECT_COLOR_AT(80, 60, shade);
    EXPECT_COLOR_AT(2, 2, kGreen);
    sphere->transform().SetPosition({0, 0, -9.9f});
    EXPECT_EQ(drawAfterBackground(kWhite), 0);
    EXPECT_COLOR_AT(80, 60, kWhite);
}

// A frame that would draw what the screen shows already draws nothing and presents nothing: the picture
// stays (a capture still has it). Each kind of change draws again, once.
TEST_F(ScenePixels, AFrameDrawsOnlyWhenWhatItShowsChanged) {
    auto* camera = PixelCamera("Cam", kHeight);
    auto* quad = Quad("Red", {0, 0, 5}, 20, 20, kRed);
    auto texture = Texture2D::Create(2, 2);
    auto* canvas = MakeCanvas();
    auto* image = MakeImage("Image", canvas, {0, 0, 30, 30})->GetComponent<Image>();
    image->color = kGreen;
    Text* label = MakeText("Label", canvas, {40, 80, 100, 30}, "one");
    auto frame = std::make_shared<VideoFrame>();
    frame->format = VideoFrame::Format::RGBA;
    frame->width = frame->height = 1;
    frame->planes[0] = {0, 0, 255, 255};
    frame->strides = {4, 0, 0};
    frame->serial = 1;
    auto* screen = Quad("Screen", {60, -45, 5}, 10, 10, kWhite);
    screen->material->videoFrame = frame;

    Draw();
    EXPECT_TRUE(renderer->drewLastFrame());
    int64_t drawn = renderer->framesDrawn();
    world.RunFrames(3);
    EXPECT_EQ(renderer->framesDrawn(), drawn) << "nothing changed";
    EXPECT_FALSE(renderer->drewLastFrame());
    shot = renderer->Capture();
    ASSERT_TRUE(shot);
    EXPECT_COLOR_AT(80, 60, kRed) << "the picture stays";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    std::shared_ptr<VideoFrame> next;
    std::vector<Case> cases = {
        {"a mesh moved",
         [&] {
             quad->transform().SetPosition({2, 0, 5});
         }},
        {"a material's colour", [&] { quad->material->color = kBlue; }},
        {"the camera turned", [&] { camera->transform().SetRotation(Quat::Euler(0, 1, 0)); }},
        {"the camera's clear colour", [&] { camera->backgroundColor = kWhite; }},
        {"a graphic's colour", [&] { image->color = kBlue; }},
        {"a rectangle moved",
         [&] {
             image->rectTransform().SetAnchoredPosition({3, 0});
         }},
        {"a text", [&] { label->SetText("two"); }},
        {"a graphic hidden", [&] { image->sceneObject()->SetActive(false); }},
        {"a texture's pixels",
         [&] {
             quad->material->mainTexture = texture;
             quad->material->color = kWhite;
         }},
        {"the same texture changed",
         [&] {
             texture->SetPixel(0, 0, kGreen);
             texture->Apply();
         }},
        {"a new video frame",
         [&] {
             next = std::make_shared<VideoFrame>(*frame);
             next->serial = 2;
             screen->material->videoFrame = next;
         }},
        {"the screen's size", [&] { Screen::SetResolution(kWidth, kHeight - 2); }},
        {"an immediate draw",
         [&] {
             Graphics::DrawImmediate(ImmediatePrimitive::Quads, {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}},
                                     kRed, Mat4::Identity(), ImmediateSpace::Pixels);
         }},
        {"asked to", [&] { renderer->Invalidate(); }},
    };
    for (const auto& c : cases) {
        c.change();
        drawn = renderer->framesDrawn();
        world.RunFrames(1);
        EXPECT_EQ(renderer->framesDrawn(), drawn + 1) << c.what;
        // a picture still on its way was drawn around by the one before (by one camera or more): drawn
        // again until it is there
        if (next && next->drawnAround) {
            for (int i = 0; i < 100 && renderer->drewLastFrame(); ++i)
                world.RunFrames(1);
            EXPECT_TRUE(next->drawn);
            drawn = renderer->framesDrawn() - 1;
            next.reset();
        }
        world.RunFrames(2);
        EXPECT_EQ(renderer->framesDrawn(), drawn + 1 + (std::string(c.what) == "an immediate draw"))
            << c.what << ", then nothing";
    }
    Screen::SetResolution(kWidth, kHeight);
}

TEST(Screen, CapturesNothingWithoutARenderer) {
    World world;
    world.RunFrames(1);
    EXPECT_EQ(Screen::Capture(), nullptr);
}

} // namespace
} // namespace engine::testing
