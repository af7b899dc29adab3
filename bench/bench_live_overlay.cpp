// A live room's overlay under load against the same room without it, headless at 1280x720: a playing
// stream (a 2048x1024 picture whose YUV frame changes every frame, as the player hands them over) with
// 100 chat lines a second arriving and 20 gift icons always in flight, against the same stream and the
// same lines with the overlay off. Goals: the overlay's frame at most 1.5x the bare one (median of
// rounds), and no overlay frame over 16.7 ms. Rounds of each alternate.
#include "Harness.h"
#include "VideoSphere.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/media/Texture2D.h"
#include "engine/media/VideoFrame.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/ui/LiveCommunicationPanel.h"
#include "live/ui/LiveGiftEffectView.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kW = 1280, kH = 720;
constexpr double kDt = 1.0 / 60;
// At kDt this is about 1.67 lines a frame, so Frame() sends one or two and carries the rest over.
constexpr double kLinesPerSecond = 100;
constexpr size_t kGiftsInFlight = 20;

// Members are destroyed in reverse order, so the engine, declared first, is there before the
// renderer and outlives it. The body of ~Room runs before either goes. The plain pointers refer to
// objects in the engine's scene and are not deleted here.
struct Room {
    engine::Engine engine;
    std::unique_ptr<engine::Renderer> renderer;
    std::array<std::shared_ptr<engine::VideoFrame>, 2> frames = bench::CheckerFrames();
    engine::MeshDisplay* sphere{nullptr};
    vr::LiveCommunicationCtrl* ctrl{nullptr};
    engine::SceneObject* overlay{nullptr};
    engine::SceneObject* effects{nullptr};
    vr::LiveGiftEffectView* view{nullptr};
    std::shared_ptr<engine::Texture2D> icon = engine::Texture2D::Create(64, 64);
    // Frames run so far, the warm-up and settling ones included; its parity picks the picture.
    int64_t n{0};
    // Lines due but not yet sent, below 1 between frames.
    double lines{0};
    int sent{0};

    // The process id keeps two runs on one machine from sharing a settings store.
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("vidro-bench-live-overlay-" + std::to_string(getpid()));

    Room() {
        engine::Resources::SetRoot(VIDRO_RESOURCES);
        // the overlay reads its switch from the settings store: a store of the run's own
        std::filesystem::create_directories(home);
        engine::Settings::Open((home / "settings.db").string());
        engine::ApplicationConfig config;
        config.persistentDataPath = home / "data";
        config.configPath = home / "config";
        engine::Application::Configure(config);
        engine::Screen::SetResolution(kW, kH);
        renderer = bench::RendererOrExit("bench_live_overlay");
        bench::AddMainCamera();
        sphere = bench::AddVideoSphere(frames[0]);

        ctrl =
            engine::SceneObject::Create("LiveCommunicationCtrl")->AddComponent<vr::LiveCommunicationCtrl>();
        ctrl->isViewerClient = true;
        auto* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        auto* c = canvas->AddComponent<engine::Canvas>();
        c->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
        // Equal to kW and kH, so the canvas scales by 1 and the forms are laid out in screen
        // pixels.
        c->referenceResolution = {1280, 720};
        c->FitToScreen();
        overlay = engine::Instantiate(
            engine::Resources::LoadTemplate(vr::LiveCommunicationPanel::kViewerPath), canvas);
        effects = engine::Instantiate(engine::Resources::LoadTemplate(vr::LiveGiftEffectView::kPath), canvas);
        // Both pointers are used without a check from here on.
        if (!overlay || !effects) {
            std::fprintf(stderr, "bench_live_overlay: the overlay's forms did not load\n");
            std::exit(1);
        }
        view = effects->GetComponent<vr::LiveGiftEffectView>();
        // A fixed seed gives every run the same sequence of random numbers.
        view->random.seed(11);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                icon->SetPixel(x, y, engine::Color{1, 0.8f, 0.2f, 1});
        icon->Apply();
        overlay->GetComponent<vr::LiveCommunicationPanel>()->Display();
        // Five untimed frames take the first-use costs out of the measured rounds. Their chat
        // lines still count in `sent`.
        for (int i = 0; i < 5; ++i)
            Frame();
    }

    // The store is closed before its directory is deleted. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~Room() {
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    // Both forms switch together, and Frame() reads the state of `effects` to decide whether gifts
    // are wanted.
    void SetOverlay(bool on) {
        overlay->SetActive(on);
        effects->SetActive(on);
    }

    // One frame: the stream's next picture, the lines due by now and gifts to keep 20 flying.
    void Frame() {
        sphere->material->videoFrame = frames[size_t(++n % 2)];
        // The fraction left over is kept for the next frame: 1.67 sends one line and leaves 0.67,
        // then 2.33 sends two and leaves 0.33. The lines go in with the overlay on or off, so both
        // sides carry the same chat load.
        for (lines += kLinesPerSecond * kDt; lines >= 1; lines -= 1) {
            ++sent;
            ctrl->AddChatMsg({std::to_string(sent % 40), "Viewer" + std::to_string(sent % 40),
                              "line " + std::to_string(sent) + " of the evening's chat"});
        }
        if (effects->activeSelf()) {
            vr::WebSocketProtocol::GiftModel gift;
            // Tops up whatever has landed since the last frame. The loop ends only because
            // AddEffect lengthens flying(), and the new gift is then taken from its back. Ids go
            // 1, 2, 3, 1 and so on with the current count.
            while (view->flying().size() < kGiftsInFlight) {
                gift.GiftsId = 1 + int(view->flying().size() % 3);
                view->AddEffect(gift, 1 + int(n % 5));
                // A gift the view left without a picture gets the local icon, so that it still
                // draws a textured quad.
                if (auto* image = view->flying().back().obj->GetComponent<engine::RawImage>();
                    image && !image->texture)
                    image->texture = icon;
            }
        }
        engine.Frame(kDt);
        // Waits for the GPU, so that the time around Frame() holds the drawing and not just the
        // issuing of commands.
        glFinish();
    }
};

} // namespace

int main() {
    Room room;
    bench::Report report;
    const int kRounds = 7, kFrames = 60;
    std::vector<double> bare, shown;
    double worst = 0;
    for (int round = 0; round < kRounds; ++round)
        for (bool on : {false, true}) {
            room.SetOverlay(on);
            room.Frame(); // the switch settles
            room.Frame();
            double start = bench::Now();
            // Seven rounds of 60 give 420 timed frames a side.
            for (int i = 0; i < kFrames; ++i) {
                double t = bench::Now();
                room.Frame();
                double took = bench::Now() - t;
                report.Latency(took, on ? "a frame with the overlay" : "a frame without it");
                // Kept apart from the round's mean, which would hide one slow frame among 60.
                if (on)
                    worst = std::max(worst, took);
            }
            double ms = (bench::Now() - start) * 1000 / kFrames;
            (on ? shown : bare).push_back(ms);
        }
    // 873 frames in all, warm-up and settling included, send about 1455 lines. The length must
    // equal the cap exactly: fewer means lines were lost, more means the list was not trimmed.
    if (room.ctrl->GetChatMsgLen() != int(vr::LiveCommunicationCtrl::kMaxChatLines))
        report.Failed("the chat did not keep its last lines");
    double b = bench::Median(bare), s = bench::Median(shown);
    char line[200];
    std::snprintf(
        line, sizeof line,
        "live overlay: %.2f ms a frame with 100 lines/s and %zu gifts flying, %.2f ms without the overlay, "
        "%d lines sent",
        s, kGiftsInFlight, b, room.sent);
    report.Note(line);
    report.Ratio("live overlay frame", s / b, bench::AtMost(1.5));
    report.Amount("live overlay longest frame", worst * 1000, bench::AtMost(16.7), "ms");
    return report.Finish();
}
