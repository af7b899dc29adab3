// Bullet comments at 1280x720, headless: 1,000 comments in flight through the comment engine (pooled
// objects, one tween each, their labels laid out once), beside a bare loop that moves the same 1,000
// labels by hand and draws them with the same renderer in the same run; both wait for the GPU at the end
// of a frame. Goal: the engine's frame at most 2x the bare loop's (median of rounds). Then 200 comments
// start in one frame over the 1,000 already flying; goal: that frame, drawing included, within 16.7 ms.
#include "Harness.h"
#include "support/UiScene.h"

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/comments/ZAVDanMuNewMgr.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using vr::DanMuFunc::ZAVDanMuNewMgr;

constexpr int kW = 1280, kH = 720;
constexpr int kComments = 1000;
constexpr int kSpawn = 200;
constexpr int kFrames = 120;
constexpr int kRounds = 5;
constexpr double kDt = 1.0 / 60;

// Texts of the kinds viewers write: short, long, Latin and CJK.
std::string Text(int i) {
    static const char* words[] = {"wow",       "太美了", "look left", "这是哪里",
                                  "so close!", "好看",   "again",     "哈哈哈"};
    std::string t = "#" + std::to_string(i) + " ";
    for (int w = 0; w <= i % 4; ++w)
        t += std::string(words[(i + w) % 8]) + " ";
    return t;
}

struct Stage {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(clock);
    engine::SceneObject* canvas = engine::testing::MakeCanvas();
    void Frame() {
        clock->Advance(kDt);
        engine->Frame(kDt);
        glFinish();
    }
};

// The comment engine of the app's view, sized to the screen.
struct Engine : Stage {
    ZAVDanMuNewMgr* mgr{nullptr};
    int next{0};
    Engine() {
        auto* view = engine::Instantiate(engine::Resources::LoadTemplate("DanMu/ZAVDanMuNewControl"), canvas);
        engine::RectTransform::Of(view)->SetSizeDelta({float(kW) / 2 + 200, float(kH)});
        mgr = ZAVDanMuNewMgr::Instance();
        Frame();
        for (int i = 0; i < kComments; ++i)
            Show();
        Frame();
    }
    void Show() {
        if (!mgr->ShowDanMu(Text(next), false, next))
            std::fprintf(stderr, "bench_comments: comment %d was dropped\n", next);
        ++next;
    }
};

// The same labels, moved by a plain loop.
struct Bare : Stage {
    std::vector<engine::Transform*> labels;
    std::vector<float> x;
    Bare() {
        static const float lanes[] = {0, 40, -40, 80, -80, 120, -120, 160, -160, 200, -200, 240, -240};
        float W = float(kW) / 2 + 200;
        for (int i = 0; i < kComments; ++i) {
            auto* o = engine::SceneObject::Create("Label", canvas);
            auto* rt = o->AddComponent<engine::RectTransform>();
            auto* t = o->AddComponent<engine::Text>();
            t->fontSize = 30;
            t->color = engine::Color::White();
            t->alignment = engine::Alignment::MiddleCenter;
            t->horizontalOverflow = engine::HorizontalOverflow::Overflow;
            t->raycastTarget = false;
            t->SetText(Text(i));
            rt->SetSizeDelta({t->preferredWidth(), 44});
            rt->SetAnchoredPosition({W, lanes[i % 13]});
            labels.push_back(&o->transform());
            x.push_back(W);
        }
        Frame();
    }
    void Step() {
        float speed = (float(kW) + 400) / 15;
        for (size_t i = 0; i < labels.size(); ++i) {
            x[i] -= speed * float(kDt);
            engine::Vec3 p = labels[i]->localPosition();
            labels[i]->SetLocalPosition({x[i], p.y, p.z});
        }
        Frame();
    }
};

} // namespace

int main() {
    engine::Resources::SetRoot(VIDRO_RESOURCES);
    engine::Screen::SetResolution(kW, kH);
    std::string why;
    auto renderer = engine::Renderer::Create({}, &why);
    if (!renderer) {
        std::fprintf(stderr, "bench_comments: no renderer: %s\n", why.c_str());
        return 1;
    }
    bench::Report report;
    std::vector<double> ratios, engineMs, bareMs, spawnMs;
    for (int round = 0; round < kRounds; ++round) {
        double withEngine = 0, bare = 0;
        auto runEngine = [&] {
            Engine e;
            withEngine = bench::TimeEach(report, "a frame of 1,000 comments", kFrames, [&] { e.Frame(); });
            if (e.mgr->msgTextList.size() != size_t(kComments))
                report.Failed("not every comment flew: " + std::to_string(e.mgr->msgTextList.size()));
            // 200 new ones in one frame, over the 1,000 flying
            double start = bench::Now();
            for (int i = 0; i < kSpawn; ++i)
                e.Show();
            e.Frame();
            spawnMs.push_back((bench::Now() - start) * 1000);
        };
        auto runBare = [&] {
            Bare b;
            bare = bench::TimeEach(report, "a frame of the bare loop", kFrames, [&] { b.Step(); });
        };
        bench::InTurn(round, runEngine, runBare);
        ratios.push_back(withEngine / bare);
        engineMs.push_back(withEngine * 1000);
        bareMs.push_back(bare * 1000);
    }
    size_t median = bench::MedianIndex(ratios);
    double worstSpawn = *std::max_element(spawnMs.begin(), spawnMs.end());
    char line[240];
    std::snprintf(
        line, sizeof line,
        "comments at %dx%d: %.2f ms per frame with %d in flight, bare loop %.2f ms, in the median of %d "
        "rounds of %d frames; a frame that starts %d more: %.2f ms at worst, %.2f ms in the median",
        kW, kH, engineMs[median], kComments, bareMs[median], kRounds, kFrames, kSpawn, worstSpawn,
        bench::Median(spawnMs));
    report.Note(line);
    report.Ratio("comments_frame_over_bare_loop", bench::Median(ratios), bench::AtMost(2.0));
    report.Amount("frame_starting_200_comments", worstSpawn, bench::AtMost(16.7), "ms");
    return report.Finish();
}
