// One frame over 10,000 active components with a trivial Update, beside a bare loop that makes the
// same 10,000 virtual calls on the same components, so the figure is the frame loop's own cost.
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kComponents = 10'000;

struct Ticker : engine::Component {
    int n{0};
    void Update() override { ++n; }
};

double g_frameNs = 0, g_bareNs = 0;

std::vector<engine::Component*> BuildScene() {
    std::vector<engine::Component*> all;
    for (int i = 0; i < kComponents / 10; ++i) {
        auto* o = engine::SceneObject::Create("o");
        for (int k = 0; k < 10; ++k)
            all.push_back(o->AddComponent<Ticker>());
    }
    return all;
}

void BM_EngineFrame(benchmark::State& state) {
    auto clock = std::make_shared<engine::VirtualClock>();
    engine::Engine engine(clock);
    BuildScene();
    engine.Frame(1.0 / 60);
    for (auto _ : state)
        engine.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void BM_BareLoop(benchmark::State& state) {
    auto clock = std::make_shared<engine::VirtualClock>();
    engine::Engine engine(clock);
    auto raw = BuildScene();
    for (auto _ : state) {
        for (auto* i : raw)
            i->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

} // namespace

BENCHMARK(BM_EngineFrame);
BENCHMARK(BM_BareLoop);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            for (auto& r : runs) {
                double ns = r.GetAdjustedRealTime();
                if (r.benchmark_name() == "BM_EngineFrame")
                    g_frameNs = ns;
                else if (r.benchmark_name() == "BM_BareLoop")
                    g_bareNs = ns;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_bareNs > 0)
        std::printf("frame loop / bare loop: %.2fx (goal: at most 3x)\n", g_frameNs / g_bareNs);
    benchmark::Shutdown();
    return 0;
}
