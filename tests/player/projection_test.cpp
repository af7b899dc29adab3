// What each eye of the headset sees of every video type, against the ffmpeg tool's v360 filter drawing
// the same eye's view of the same frame: a mirrored or flipped picture, a wrong field of view or scale,
// a misplaced flat screen or swapped eyes all fall far below the bound a right picture clears.
#include "support/FeedScene.h"

#include "engine/app/Screen.h"
#include "engine/media/MeshDisplay.h"
#include "engine/render/Renderer.h"
#include "player/vr/Cardboard.h"
#include "player/vr/CardboardEye.h"
#include "player/vr/PlayerController.h"
#include "shell/PanelName.h"
#include "support/Files.h"
#include "support/Pixels.h"
#include "support/RangeReply.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace playertest {
namespace {

using platform::testing::RangeReply;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 360;
// A right picture measured 34-35 dB on a sphere and 53-54 on the flat screen; a mirrored, upside-down,
// other eye's or 5% wider one 9-22.
constexpr double kBoundDb = 30;

double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// One eye as the rig draws it: its camera's fields of view (and off-axis offsets, in v360's units: the
// tangent of the view's centre) and where its picture lies on the screen. Only this reads the rig, so a rig
// of other eye cameras is checked by changing this alone. The view is the undistorted one (the lens
// pre-distortion off): that pass is drawn after the projection and is not v360's to check.
struct EyeView {
    engine::Camera* camera{};
    double hFov{}, vFov{};             // degrees
    double hOffset{}, vOffset{};       // v360's h_offset (right) and v_offset (down)
    int x{}, y{}, width{}, height{};   // pixels of the screen, from its top-left corner
    double screenYaw{}, screenPitch{}; // degrees, where a flat screen's centre lies from this eye
    double screenHFov{}, screenVFov{}; // degrees, the flat screen's size as this eye sees it
};

// The stereo pair in VR mode without the lens pass; call before the frames that draw the shot.
void UseUndistortedStereo() {
    vr::PlayerController::instence()->SetToVRMode();
    if (vr::Cardboard* sdk = vr::Cardboard::SDK())
        sdk->distortionCorrection = false;
}

// The eyes as the last frame drew them (each eye camera is set up just before it draws).
std::vector<EyeView> EyeViews() {
    std::vector<EyeView> eyes;
    auto found = engine::SceneObject::FindObjectsOfType<vr::CardboardEye>(true);
    for (auto side : {vr::CardboardEye::Eye::Left, vr::CardboardEye::Eye::Right})
        for (vr::CardboardEye* eye : found) {
            engine::Camera* camera = eye->camera();
            if (eye->eye != side || !camera)
                continue;
            EyeView e;
            e.camera = camera;
            engine::Mat4 p = camera->projectionMatrix();
            e.hFov = Degrees(2 * std::atan(1 / p(0, 0)));
            e.vFov = Degrees(2 * std::atan(1 / p(1, 1)));
            e.hOffset = p(0, 2) / p(0, 0);
            e.vOffset = -p(1, 2) / p(1, 1);
            engine::Rect r = camera->pixelRect();
            e.x = int(std::lround(r.x));
            e.width = int(std::lround(r.width));
            e.height = int(std::lround(r.height));
            e.y = engine::Screen::height() - int(std::lround(r.y)) - e.height;
            eyes.push_back(e);
            break;
        }
    return eyes;
}

// The flat screen's place from each eye, from the screen's own corners in the world.
void MeasureFlatScreen(std::vector<EyeView>& eyes, const engine::SceneObject& plane, float width,
                       float height) {
    const auto& t = plane.transform();
    for (auto& e : eyes) {
        const auto& eye = e.camera->sceneObject()->transform();
        auto local = [&](float x, float y) { return eye.InverseTransformPoint(t.TransformPoint({x, y, 0})); };
        engine::Vec3 c = local(0, 0), l = local(-width / 2, 0), r = local(width / 2, 0),
                     b = local(0, -height / 2), u = local(0, height / 2);
        e.screenYaw = Degrees(std::atan2(c.x, c.z));
        e.screenPitch = Degrees(std::atan2(c.y, c.z));
        e.screenHFov = Degrees(std::atan2(r.x, r.z) - std::atan2(l.x, l.z));
        e.screenVFov = Degrees(std::atan2(u.y, u.z) - std::atan2(b.y, b.z));
    }
}

struct VideoCase {
    const char* name;
    int code;
    const char* packing; // none, lr, tb
    int eyeWidth, eyeHeight;
    int waves; // across one eye's picture: about one per 10 degrees it spans
};

std::ostream& operator<<(std::ostream& o, const VideoCase& c) {
    return o << c.name;
}

// One labelled frame, held for two seconds: per eye a picture that changes everywhere under a mirror, a
// flip or a change of scale (colour ramps across and down, waves of about 10 degrees) and a mark of its eye
// in the middle of the view; the two eyes' pictures differ in every pixel.
std::string LabelledClip(const VideoCase& c) {
    auto dir = std::filesystem::path(VIDRO_BUILD_DIR) / "projection-clips";
    std::filesystem::create_directories(dir);
    auto out = dir / (std::string(c.name) + ".mp4");
    if (std::filesystem::exists(out))
        return out.string();
    std::string font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    int w = c.eyeWidth, h = c.eyeHeight, size = c.code >= 130 ? h / 4 : h / 12;
    double period = double(w) / c.waves;
    auto eye = [&](const std::string& colours, const char* mark) {
        return fmt::format("nullsrc=s={}x{}:d=1,format=rgb24,geq={},drawtext=fontfile={}:text={}:fontsize={}:"
                           "fontcolor=white:x=w*0.42:y=h*0.38,gblur=sigma=1.5",
                           w, h, colours, font, mark, size);
    };
    std::string wave = fmt::format("128+127*sin(2*PI*X/{0:.3f})*cos(2*PI*Y/{0:.3f})", period);
    std::string left = eye(fmt::format("r='255*X/W':g='{}':b='255*Y/H'", wave), "L");
    std::string right = eye(fmt::format("r='255*(1-Y/H)':g='255-({})':b='255*(1-X/W)'", wave), "R");
    std::string graph;
    if (std::string(c.packing) == "none")
        graph = eye(fmt::format("r='255*X/W':g='{}':b='255*(1-Y/H)'", wave), "M");
    else
        graph = left + "[l];" + right + "[r];[l][r]" + (std::string(c.packing) == "lr" ? "hstack" : "vstack");
    auto png = dir / (std::string(c.name) + ".png");
    auto tmp = dir / (std::string(c.name) + ".tmp.mp4");
    std::string cmd =
        fmt::format("ffmpeg -nostdin -loglevel error -y -filter_complex \"{}\" -frames:v 1 \"{}\" && "
                    "ffmpeg -nostdin -loglevel error -y -loop 1 -i \"{}\" -t 2 -r 25 -vf "
                    "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p -colorspace bt709 "
                    "-color_primaries bt709 -color_trc bt709 -c:v libx264 -preset ultrafast \"{}\" && "
                    "mv \"{}\" \"{}\"",
                    graph, png.string(), png.string(), tmp.string(), tmp.string(), out.string());
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return out.string();
}

// v360's picture of one eye (0 left, 1 right), RGB rows from the top; empty when the tool failed. The
// pixels along a flat screen's edge are marked: how much of an edge pixel is covered is each renderer's
// own rule, not the projection.
struct V360Picture {
    std::vector<uint8_t> rgb;
    std::vector<bool> edge;
};
struct Reference {
    bool mirrored{false};
    bool flipped{false};
    double fovScale{1};
};
V360Picture V360Eye(const std::string& clip, const VideoCase& c, const EyeView& e, int eye,
                    Reference how = {}) {
    std::string input, stereo = c.packing == std::string("lr")   ? "sbs"
                                : c.packing == std::string("tb") ? "tb"
                                                                 : "2d";
    double yaw = 0, pitch = 0;
    if (c.code >= 130) {
        input = fmt::format("flat:ih_fov={:.4f}:iv_fov={:.4f}", e.screenHFov, e.screenVFov);
        yaw = -e.screenYaw;
        pitch = -e.screenPitch;
    } else {
        input = c.code >= 120 ? "equirect" : "hequirect";
    }
    // v360 draws the left (or top) eye of a packed frame; the right one is cut out for it first
    std::string cut;
    if (eye == 1 && stereo != "2d") {
        cut = stereo == "sbs" ? "crop=iw/2:ih:iw/2:0," : "crop=iw:ih/2:0:ih/2,";
        stereo = "2d";
    }
    std::string filter =
        fmt::format("{}format=gbrap,v360=input={}:output=flat:in_stereo={}:alpha_mask=1:h_fov={:.4f}:"
                    "v_fov={:.4f}:h_offset={:.5f}:v_offset={:.5f}:yaw={:.4f}:pitch={:.4f}:w={}:h={}:"
                    "ih_flip={}:iv_flip={}",
                    cut, input, stereo, e.hFov * how.fovScale, e.vFov * how.fovScale, e.hOffset, e.vOffset,
                    yaw, pitch, e.width, e.height, how.mirrored ? 1 : 0, how.flipped ? 1 : 0);
    std::string cmd =
        fmt::format("ffmpeg -nostdin -loglevel error -i \"{}\" -frames:v 1 -vf \"{}\" -f rawvideo "
                    "-pix_fmt rgba -",
                    clip, filter);
    std::vector<uint8_t> picture;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        uint8_t buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            picture.insert(picture.end(), buffer, buffer + n);
        pclose(pipe);
    }
    if (picture.size() != size_t(e.width) * size_t(e.height) * 4) {
        ADD_FAILURE() << "v360 gave " << picture.size() << " bytes: " << cmd;
        return {};
    }
    // what lies outside the input (around a flat screen) is transparent; the app clears it to black
    V360Picture p;
    for (size_t i = 0; i < picture.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            p.rgb.push_back(uint8_t(picture[i + size_t(k)] * picture[i + 3] / 255));
    auto opaque = [&](int x, int y) {
        x = std::clamp(x, 0, e.width - 1);
        y = std::clamp(y, 0, e.height - 1);
        return picture[size_t(y * e.width + x) * 4 + 3] > 127;
    };
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            bool here = opaque(x, y);
            p.edge.push_back(opaque(x - 1, y) != here || opaque(x + 1, y) != here ||
                             opaque(x, y - 1) != here || opaque(x, y + 1) != here);
        }
    return p;
}

// The eye's part of the screen, RGB rows from the top, with a mask of the pixels a form covers.
struct EyePicture {
    std::vector<uint8_t> rgb;
    std::vector<bool> covered;
};
EyePicture Cut(const engine::Texture2D& shot, const engine::Texture2D& formsOnly, const EyeView& e) {
    EyePicture p;
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            const uint8_t* px = &shot.pixels()[size_t((e.y + y) * shot.width() + e.x + x) * 4];
            const uint8_t* form = &formsOnly.pixels()[size_t((e.y + y) * shot.width() + e.x + x) * 4];
            p.rgb.insert(p.rgb.end(), px, px + 3);
            p.covered.push_back(form[0] > 8 || form[1] > 8 || form[2] > 8);
        }
    return p;
}

double Psnr(const EyePicture& app, const V360Picture& reference) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < app.covered.size() && i < reference.edge.size(); ++i) {
        if (app.covered[i] || reference.edge[i])
            continue;
        for (size_t k = 0; k < 3; ++k) {
            double d = double(app.rgb[i * 3 + k]) - double(reference.rgb[i * 3 + k]);
            sum += d * d;
        }
        n += 3;
    }
    if (n == 0)
        return 0;
    double mse = sum / double(n);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The one work of the feed, its clip served from the fake server, on a screen of the size above.
struct ProjectionFeed {
    ProjectionFeed(int code, std::string bytes)
        : scene(Feed{Work("w", code, "server:/media/clip.mp4")}, true, [this, bytes] {
              engine::Screen::SetResolution(kScreenWidth, kScreenHeight);
              scene.server.On("/media/clip.mp4",
                              [bytes](const FakeApiServer::Request& r) { return RangeReply(r, bytes); });
          }) {}
    FeedScene scene;
};

// Writes an eye's picture (RGB rows from the top) beside the clips, for a look at a failure.
std::string WritePicture(const std::vector<uint8_t>& rgb, int width, int height, const std::string& name) {
    engine::Texture2D picture(width, height);
    auto& px = picture.pixels();
    for (size_t i = 0; i * 3 + 2 < rgb.size() && i * 4 + 3 < px.size(); ++i) {
        std::copy_n(&rgb[i * 3], 3, &px[i * 4]);
        px[i * 4 + 3] = 255;
    }
    auto path = std::filesystem::path(VIDRO_BUILD_DIR) / "projection-clips" / (name + ".png");
    auto png = picture.EncodeToPNG();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return path.string();
}

class Projection : public ::testing::TestWithParam<VideoCase> {};

TEST_P(Projection, EachEyeSeesWhatV360DrawsOfItsView) {
    const VideoCase& c = GetParam();
    std::string clip = LabelledClip(c);
    ASSERT_TRUE(std::filesystem::exists(clip));
    std::string bytes = engine::testing::ReadBytes(clip);
    ProjectionFeed feed(c.code, engine::testing::ReadBytes(clip));
    FeedScene& s = feed.scene;
    START_RENDERER_OR_SKIP(renderer)
    ASSERT_TRUE(s.world.RunUntil([&] { return s.Count(vr::EventName::VESK_MEDIA_FIRST_FRAME) >= 1; }));
    s.player().Open3DEffect();
    UseUndistortedStereo();
    s.ui().CloseUIForms(vr::PanelName::ZAV_MAIN_MENU_PANEL);
    s.world.RunFrames(3);
    auto shot = renderer->Capture();
    ASSERT_TRUE(shot);
    // the same frame without the video: whatever is drawn then is a form over the picture
    for (auto* display : {s.player().displays.sphere.get(), s.player().displays.plane.get()})
        display->sceneObject()->SetActive(false);
    s.world.RunFrames(1);
    auto formsOnly = renderer->Capture();
    ASSERT_TRUE(formsOnly);

    auto eyes = EyeViews();
    ASSERT_EQ(eyes.size(), 2u) << "no eye cameras";
    if (c.code >= 130) {
        auto* plane = s.player().displays.plane->sceneObject();
        auto* mesh = plane->GetComponent<engine::MeshDisplay>();
        ASSERT_TRUE(mesh);
        MeasureFlatScreen(eyes, *plane, mesh->width, mesh->height);
    }
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye == 0 ? "the left eye" : "the right eye");
        const EyeView& e = eyes[size_t(eye)];
        EyePicture app = Cut(*shot, *formsOnly, e);
        size_t covered = size_t(std::count(app.covered.begin(), app.covered.end(), true));
        EXPECT_LT(covered, app.covered.size() / 4) << "forms cover most of the picture";
        auto reference = V360Eye(clip, c, e, eye);
        double right = Psnr(app, reference);
        std::string line = fmt::format("{} {} eye: {:.1f} dB", c.name, eye ? "right" : "left", right);
        if (right < kBoundDb || std::getenv("VIDRO_PROJECTION_PICTURES")) {
            std::string name = std::string(c.name) + (eye ? "-right" : "-left");
            ADD_FAILURE_AT(__FILE__, __LINE__)
                << "unlike v360's view (" << right << " dB): see "
                << WritePicture(app.rgb, e.width, e.height, name + "-app") << " and "
                << WritePicture(reference.rgb, e.width, e.height, name + "-v360");
        }
        // the bound tells a right picture from the faults it is for
        struct Wrong {
            const char* what;
            Reference how;
            int eye;
        };
        std::vector<Wrong> wrongs = {{"mirrored", {.mirrored = true}, eye},
                                     {"upside down", {.flipped = true}, eye},
                                     {"5% wider", {.fovScale = 1.05}, eye}};
        if (std::string(c.packing) != "none")
            wrongs.push_back({"the other eye's", {}, 1 - eye});
        for (const auto& wrong : wrongs) {
            double db = Psnr(app, V360Eye(clip, c, e, wrong.eye, wrong.how));
            EXPECT_LT(db, kBoundDb) << wrong.what << " picture would pass";
            line += fmt::format(", {} {:.1f}", wrong.what, db);
        }
        std::printf("%s\n", line.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVideoType, Projection,
                         ::testing::Values(VideoCase{"mono180", 110, "none", 1024, 1024, 18},
                                           VideoCase{"lr180", 111, "lr", 1024, 1024, 18},
                                           VideoCase{"tb180", 112, "tb", 1024, 1024, 18},
                                           VideoCase{"mono360", 120, "none", 2048, 1024, 36},
                                           VideoCase{"lr360", 121, "lr", 2048, 1024, 36},
                                           VideoCase{"tb360", 122, "tb", 2048, 1024, 36},
                                           VideoCase{"flat2d", 130, "none", 512, 288, 5},
                                           VideoCase{"flatlr", 131, "lr", 512, 288, 5},
                                           VideoCase{"flattb", 132, "tb", 512, 288, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace playertest
