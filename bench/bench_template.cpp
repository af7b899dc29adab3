// Instantiating a 200-node template against building the same tree in code, building alone (destroying
// the trees is left out of both); the goal is at most 1.5x (median of alternating rounds).
#include "Harness.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace engine {

// Carries a number, a string, a colour and a reference to another node, so that a template has
// fields of several kinds to fill in, including a reference that must end up pointing into the new
// tree.
class BenchWidget final : public Component {
public:
    float size{0};
    std::string label;
    Color tint;
    Ref<SceneObject> buddy;
    int awakes{0};
    void Awake() override { ++awakes; }
    // These names are the keys that Widget() writes into the JSON; a field renamed here has to be
    // renamed there too.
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

// The sum is 1 + 19 + 19 * 9 + 9 = 200. main compares the template's node count with a literal
// 200, so a change to these numbers has to reach that check and the printed text as well.
constexpr int kGroups = 19;
constexpr int kLeaves = 9; // 1 root, 19 groups of 9 leaves and 9 more leaves under the root: 200 nodes
constexpr int kExtra = 9;
constexpr int kTrees = 200;
// An odd number, so there is a middle round whose own times can be printed.
constexpr int kRounds = 9;

std::string GroupName(int g) {
    return "Group" + std::to_string(g);
}
std::string LeafName(int l) {
    return "Leaf" + std::to_string(l);
}

nlohmann::json Widget(float size, const std::string& label, const std::string& buddy) {
    nlohmann::json c = {{"type", "BenchWidget"}, {"size", size}, {"label", label}, {"tint", "#FF8800"}};
    // An empty buddy leaves the key out altogether, which matches the nullptr that BuildInCode
    // passes for the root and the extra leaves.
    if (!buddy.empty())
        c["buddy"] = {{"ref", buddy}};
    return c;
}

// Returns null after printing the reason when the JSON is not accepted; main checks for that.
std::shared_ptr<const engine::Template> MakeTemplate() {
    nlohmann::json root = {{"name", "Root"}, {"components", {Widget(1, "root", "")}}};
    nlohmann::json children = nlohmann::json::array();
    for (int g = 0; g < kGroups; ++g) {
        nlohmann::json group = {{"name", GroupName(g)}, {"position", {g, 0, 0}}};
        // A group refers to its first leaf by path, as in "Group3/Leaf0", and its leaves refer
        // back to "Group3". BuildInCode sets the same links with pointers.
        group["components"] = {Widget(float(g), GroupName(g), GroupName(g) + "/" + LeafName(0))};
        nlohmann::json leaves = nlohmann::json::array();
        for (int l = 0; l < kLeaves; ++l)
            leaves.push_back(
                {{"name", LeafName(l)}, {"components", {Widget(float(l), LeafName(l), GroupName(g))}}});
        // push_back copies the group into the array, so its leaves have to be in place before
        // that.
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

// Gives a widget the values that Widget() writes as JSON, so both trees hold the same data:
// #FF8800 is red 1, green 136 / 255 and blue 0, with full alpha.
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
        // The group's widget is added now but filled in after the loop, because its buddy is the
        // first leaf, which does not exist yet.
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

// Seconds per tree; each tree is destroyed before the next is built (so memory is reused, as in the app),
// outside the timing.
template <typename F> double TimeBuilds(bench::Report& report, const char* what, F build) {
    // Shared by the two callbacks: the timed one stores the new tree here, and the untimed one
    // destroys it. DoNotOptimize keeps the compiler from treating the built tree as unused.
    engine::SceneObject* root = nullptr;
    return bench::TimeEach(
        report, what, kTrees, [&] { root = build(); },
        [&] {
            benchmark::DoNotOptimize(root);
            engine::DestroyImmediate(root);
        });
}

} // namespace

int main() {
    bench::Report report;
    engine::Engine engine(std::make_shared<engine::VirtualClock>());
    auto tmpl = MakeTemplate();
    // The null test comes first because MakeTemplate can fail. The count makes sure that the
    // template is as large as the figures claim.
    if (!tmpl || tmpl->nodeCount() != 200) {
        std::fprintf(stderr, "bench_template: the template is not 200 nodes\n");
        return 1;
    }
    std::vector<double> ratios, templateUs, codeUs;
    for (int round = 0; round < kRounds; ++round) {
        // The two lambdas write these by reference, so they are read only after InTurn has
        // returned.
        double code = 0, instantiated = 0;
        auto fromTemplate = [&] {
            instantiated =
                TimeBuilds(report, "instantiating the template", [&] { return engine::Instantiate(tmpl); });
        };
        auto inCode = [&] { code = TimeBuilds(report, "building the tree in code", BuildInCode); };
        bench::InTurn(round, fromTemplate, inCode);
        // The ratio is taken within a round, where both sides ran close together, so a slow spell
        // of the machine weighs less on it. For example, 150 us against 100 us gives 1.5.
        ratios.push_back(instantiated / code);
        templateUs.push_back(instantiated * 1e6);
        codeUs.push_back(code * 1e6);
    }
    // The printed times come from the one round with the median ratio, so they belong together;
    // separate medians could pair times from different rounds.
    size_t median = bench::MedianIndex(ratios);
    char line[200];
    std::snprintf(line, sizeof line,
                  "template: %.0f us per 200-node tree, code: %.0f us in the median of %d rounds of %d trees",
                  templateUs[median], codeUs[median], kRounds, kTrees);
    report.Note(line);
    report.Ratio("template_over_code", bench::Median(ratios), bench::AtMost(1.5));
    return report.Finish();
}
