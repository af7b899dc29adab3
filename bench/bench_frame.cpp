// One frame of a scene shaped like the app's: 1,000 objects in trees four deep, each with a mover (Update
// moves it, LateUpdate reads its world position through its parents) and nine light components, a
// routine per object waiting a frame at a time, and a looping scale tween per object. Beside it a bare
// loop makes the same calls on the same kind of objects: every Update and LateUpdate, every routine
// resumed, every tween moved on. Goal: the frame loop at most 1.5x the bare loop (median of rounds).
#include "Harness.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTrees = 250; // each a root, two children and a grandchild under the first: 1,000 objects
constexpr int kLight = 9;
constexpr int kFrames = 200;
constexpr int kRounds = 9;
constexpr double kDt = 1.0 / 60;

struct Light : engine::Component {
    int n{0};
    void Update() override { ++n; }
};

struct Mover : engine::Component {
    float seen{0};
    void Update() override {
        engine::Vec3 p = transform().localPosition();
        p.x += 0.001f;
        transform().SetLocalPosition(p);
    }
    void LateUpdate() override { seen += transform().position().x; }
};

engine::Coroutine Wander(int* counter) {
    for (;;) {
        ++*counter;
        co_await engine::NextFrame{};
    }
}

struct Scene {
    std::vector<engine::Component*> updates;
    std::vector<Mover*> movers;
    std::vector<engine::Tween> tweens;
    int steps{0};
};

// The same objects for both sides; the frame loop finds them itself, the bare loop gets them handed.
Scene Build(bool startRoutines, std::vector<engine::Coroutine::Handle>* bareRoutines) {
    Scene s;
    auto add = [&](engine::SceneObject* o) {
        auto* m = o->AddComponent<Mover>();
        s.movers.push_back(m);
        s.updates.push_back(m);
        for (int k = 0; k < kLight; ++k)
            s.updates.push_back(o->AddComponent<Light>());
        s.tweens.push_back(
            engine::Tweens::Scale(o->transform(), 1.2f, 0.5).SetLoops(-1, engine::LoopType::Yoyo));
        if (startRoutines)
            m->StartCoroutine(Wander(&s.steps));
        else
            bareRoutines->push_back(Wander(&s.steps).Release());
    };
    for (int t = 0; t < kTrees; ++t) {
        auto* root = engine::SceneObject::Create("root");
        auto* a = engine::SceneObject::Create("a", root);
        auto* b = engine::SceneObject::Create("b", root);
        auto* c = engine::SceneObject::Create("c", a);
        for (auto* o : {root, a, b, c})
            add(o);
    }
    return s;
}

} // namespace

int main() {
    bench::Report report;
    std::vector<double> ratios, frameUs, bareUs;
    for (int round = 0; round < kRounds; ++round) {
        double frame = 0, bare = 0;
        auto runFrameLoop = [&] {
            engine::Engine engine(std::make_shared<engine::VirtualClock>());
            Scene s = Build(true, nullptr);
            engine.Frame(kDt); // Start runs, the tweens begin
            engine.Frame(kDt);
            frame = bench::TimeEach(report, "a frame of the frame loop", kFrames, [&] { engine.Frame(kDt); });
            benchmark::DoNotOptimize(s.steps);
        };
        auto runBareLoop = [&] {
            engine::Engine engine(std::make_shared<engine::VirtualClock>());
            std::vector<engine::Coroutine::Handle> routines;
            Scene s = Build(false, &routines);
            auto step = [&] {
                ++engine.time().frameCount;
                for (auto* c : s.updates)
                    c->Update();
                for (auto h : routines)
                    h.resume();
                for (auto& t : s.tweens)
                    t.core()->GoTo(t.core()->position() + kDt);
                for (auto* m : s.movers)
                    m->LateUpdate();
                benchmark::ClobberMemory();
            };
            step();
            bare = bench::TimeEach(report, "a frame of the bare loop", kFrames, step);
            for (auto h : routines)
                h.destroy();
            benchmark::DoNotOptimize(s.steps);
        };
        bench::InTurn(round, runFrameLoop, runBareLoop);
        ratios.push_back(frame / bare);
        frameUs.push_back(frame * 1e6);
        bareUs.push_back(bare * 1e6);
    }
    size_t median = bench::MedianIndex(ratios);
    char line[200];
    std::snprintf(
        line, sizeof line,
        "frame loop: %.0f us per frame, bare loop: %.0f us in the median of %d rounds of %d frames (%d "
        "components, %d routines, %d tweens)",
        frameUs[median], bareUs[median], kRounds, kFrames, kTrees * 4 * (kLight + 1), kTrees * 4, kTrees * 4);
    report.Note(line);
    report.Ratio("frame_loop_over_bare_loop", bench::Median(ratios), bench::AtMost(1.5));
    return report.Finish();
}
