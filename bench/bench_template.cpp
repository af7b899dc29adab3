// Instantiating a 200-node template against building the same tree in code; the goal is at most 3x.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace engine {

class BenchWidget final : public Component {
public:
    float size{0};
    std::string label;
    Color tint;
    Ref<SceneObject> buddy;
    int awakes{0};
    void Awake() override { ++awakes; }
    static void Describe(TypeBuilder<BenchWidget>& b) {
        b.Field("size", &BenchWidget::size);
        b.Field("label", &BenchWidget::label);
        b.Field("tint", &BenchWidget::tint);
        b.Field("buddy", &BenchWidget::buddy);
    }
};
ENGINE_COMPONENT(BenchWidget)

} // namespace engine

namespace {

constexpr int kGroups = 19;
constexpr int kLeaves = 9; // 1 root, 19 groups of 9 leaves and 9 more leaves under the root: 200 nodes
constexpr int kExtra = 9;

std::string GroupName(int g) {
    return "Group" + std::to_string(g);
}
std::string LeafName(int l) {
    return "Leaf" + std::to_string(l);
}

nlohmann::json Widget(float size, const std::string& label, const std::string& buddy) {
    nlohmann::json c = {{"type", "BenchWidget"}, {"size", size}, {"label", label}, {"tint", "#FF8800"}};
    if (!buddy.empty())
        c["buddy"] = {{"ref", buddy}};
    return c;
}

std::shared_ptr<const engine::Template> MakeTemplate() {
    nlohmann::json root = {{"name", "Root"}, {"components", {Widget(1, "root", "")}}};
    nlohmann::json children = nlohmann::json::array();
    for (int g = 0; g < kGroups; ++g) {
        nlohmann::json group = {{"name", GroupName(g)}, {"position", {g, 0, 0}}};
        group["components"] = {Widget(float(g), GroupName(g), GroupName(g) + "/" + LeafName(0))};
        nlohmann::json leaves = nlohmann::json::array();
        for (int l = 0; l < kLeaves; ++l)
            leaves.push_back(
                {{"name", LeafName(l)}, {"components", {Widget(float(l), LeafName(l), GroupName(g))}}});
        group["children"] = leaves;
        children.push_back(group);
    }
    for (int l = 0; l < kExtra; ++l)
        children.push_back({{"name", "Extra" + std::to_string(l)}, {"components", {Widget(2, "extra", "")}}});
    root["children"] = children;
    std::string error;
    auto t = engine::Template::FromJson(root, &error);
    if (!t)
        std::fprintf(stderr, "bench_template: %s\n", error.c_str());
    return t;
}

void SetWidget(engine::BenchWidget* w, float size, std::string label, engine::SceneObject* buddy) {
    w->size = size;
    w->label = std::move(label);
    w->tint = {1, 0x88 / 255.0f, 0, 1};
    w->buddy = buddy;
}

// The same tree as the template, written the way a script would.
engine::SceneObject* BuildInCode() {
    using engine::SceneObject;
    SceneObject* root = SceneObject::Create("Root");
    SetWidget(root->AddComponent<engine::BenchWidget>(), 1, "root", nullptr);
    for (int g = 0; g < kGroups; ++g) {
        SceneObject* group = SceneObject::Create(GroupName(g), root);
        group->transform().SetLocalPosition({float(g), 0, 0});
        auto* gw = group->AddComponent<engine::BenchWidget>();
        SceneObject* first = nullptr;
        for (int l = 0; l < kLeaves; ++l) {
            SceneObject* leaf = SceneObject::Create(LeafName(l), group);
            SetWidget(leaf->AddComponent<engine::BenchWidget>(), float(l), LeafName(l), group);
            if (!first)
                first = leaf;
        }
        SetWidget(gw, float(g), GroupName(g), first);
    }
    for (int l = 0; l < kExtra; ++l)
        SetWidget(SceneObject::Create("Extra" + std::to_string(l), root)->AddComponent<engine::BenchWidget>(),
                  2, "extra", nullptr);
    return root;
}

void BM_BuildInCode(benchmark::State& state) {
    engine::Engine engine(std::make_shared<engine::VirtualClock>());
    for (auto _ : state) {
        engine::SceneObject* root = BuildInCode();
        benchmark::DoNotOptimize(root);
        engine::DestroyImmediate(root);
    }
}
BENCHMARK(BM_BuildInCode);

void BM_InstantiateTemplate(benchmark::State& state) {
    engine::Engine engine(std::make_shared<engine::VirtualClock>());
    auto tmpl = MakeTemplate();
    if (!tmpl || tmpl->nodeCount() != 200) {
        state.SkipWithError("the template is not 200 nodes");
        return;
    }
    for (auto _ : state) {
        engine::SceneObject* root = engine::Instantiate(tmpl);
        benchmark::DoNotOptimize(root);
        engine::DestroyImmediate(root);
    }
}
BENCHMARK(BM_InstantiateTemplate);

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double code = reporter.times["BM_BuildInCode"], tmpl = reporter.times["BM_InstantiateTemplate"];
    if (code > 0 && tmpl > 0)
        std::printf("template / code: %.2fx (goal: at most 3x)\n", tmpl / code);
    benchmark::Shutdown();
    return 0;
}
