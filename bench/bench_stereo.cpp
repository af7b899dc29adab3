// A stereo VR frame against a mono frame of the same scene, headless at 1280x720: a video sphere whose
// YUV frame changes every frame, seen by the main camera alone (normal mode) or by the two eye cameras
// with the lens pass of the first Cardboard (VR mode). The physical bound is two views plus one
// full-screen pass, so the stereo frame may cost at most 2.3 mono frames. Both wait for the GPU at the end
// of a frame; rounds of each alternate.
#include "Harness.h"
#include "VideoSphere.h"

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/media/VideoFrame.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "player/vr/Cardboard.h"
#include "player/vr/StereoController.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 1280, kH = 720;

struct World {
    engine::Engine engine;
    std::unique_ptr<engine::Renderer> renderer;
    std::array<std::shared_ptr<engine::VideoFrame>, 2> frames = bench::CheckerFrames();
    engine::MeshDisplay* sphere{nullptr};
    vr::Cardboard* cardboard{nullptr};
    int64_t n{0};
    World() {
        engine::Resources::SetRoot(VIDRO_RESOURCES);
        engine::Screen::SetResolution(kW, kH);
        renderer = bench::RendererOrExit("bench_stereo");
        auto* rig = engine::SceneObject::Create("VRRig");
        cardboard = rig->AddComponent<vr::Cardboard>();
        bench::AddMainCamera(rig)->AddComponent<vr::StereoController>();
        sphere = bench::AddVideoSphere(frames[0]);
        for (int i = 0; i < 5; ++i)
            Frame();
    }
    void Frame() {
        sphere->material->videoFrame = frames[size_t(++n % 2)];
        engine.Frame(1.0 / 60);
        glFinish();
    }
};

} // namespace

int main() {
    World w;
    bench::Report report;
    const int kRounds = 7, kFrames = 20;
    std::vector<double> mono, stereo;
    for (int round = 0; round < kRounds; ++round)
        for (bool vr : {false, true}) {
            w.cardboard->SetVRModeEnabled(vr);
            w.Frame(); // the switch settles
            w.Frame();
            double start = bench::Now();
            for (int i = 0; i < kFrames; ++i) {
                double t = bench::Now();
                w.Frame();
                report.Latency(bench::Now() - t, vr ? "a stereo frame" : "a mono frame");
            }
            double ms = (bench::Now() - start) * 1000 / kFrames;
            (vr ? stereo : mono).push_back(ms);
        }
    if (w.renderer->framesDrawn() < kRounds * 2 * kFrames)
        report.Failed("frames were skipped: " + std::to_string(w.renderer->framesDrawn()) + " drawn");
    double m = bench::Median(mono), s = bench::Median(stereo);
    char line[160];
    std::snprintf(line, sizeof line, "stereo frame: %.2f ms (two eyes and the lens pass), mono frame %.2f ms",
                  s, m);
    report.Note(line);
    report.Ratio("stereo frame", s / m, bench::AtMost(2.3));
    return report.Finish();
}
