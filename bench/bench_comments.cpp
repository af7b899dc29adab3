// Bullet comments at 1280x720, headless: 1,000 comments in flight through the comment engine (pooled
// objects, one tween each, their labels laid out once), beside a bare loop that moves the same 1,000
// labels by hand and draws them with the same renderer in the same run; both wait for the GPU at the end
// of a frame. Goal: the engine's frame at most 2x the bare loop's (median of rounds). Then 200 comments
// start in one frame beside 800 flying (the lanes' cap leaves no room for 200 more beside 1,000); goal: the
// app's own work of that frame (the frame loop: texts laid out once each, objects from the pool, tweens
// made) within 16.7 ms at worst; the same frame drawn is printed beside it.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// A fresh engine, drawing with a renderer of its own (a renderer draws the engine current when it is
// made) or not drawing at all.
struct Stage {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(clock);
    bool sized = [] {
        engine::Screen::SetResolution(kW, kH);
        return true;
    }();
    bool draws;
    std::unique_ptr<engine::Renderer> renderer = [this]() -> std::unique_ptr<engine::Renderer> {
        if (!draws)
            return nullptr;
        std::string why;
        auto r = engine::Renderer::Create({}, &why);
        if (!r) {
            std::fprintf(stderr, "bench_comments: no renderer: %s\n", why.c_str());
            std::exit(1);
        }
        return r;
    }();
    engine::SceneObject* canvas = engine::testing::MakeCanvas();
    explicit Stage(bool draw) : draws(draw) {}
    void Frame() {
        clock->Advance(kDt);
        engine->Frame(kDt);
        if (renderer)
            glFinish();
    }
};

// The comment engine of the app's view, sized to the screen.
struct Engine : Stage {
    ZAVDanMuNewMgr* mgr{nullptr};
    int next{0};
    explicit Engine(int flying, bool draw = true) : Stage(draw) {
        auto* view = engine::Instantiate(engine::Resources::LoadTemplate("DanMu/ZAVDanMuNewControl"), canvas);
        engine::RectTransform::Of(view)->SetSizeDelta({float(kW) / 2 + 200, float(kH)});
        mgr = ZAVDanMuNewMgr::Instance();
        Frame();
        for (int i = 0; i < flying; ++i)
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
    Bare() : Stage(true) {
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
    bench::Report report;
    std::vector<double> ratios, engineMs, bareMs, spawnMs, spawnDrawnMs;
    for (int round = 0; round < kRounds; ++round) {
        double withEngine = 0, bare = 0;
        auto runEngine = [&] {
            Engine e(kComments);
            withEngine = bench::TimeEach(report, "a frame of 1,000 comments", kFrames, [&] { e.Frame(); });
            if (e.mgr->msgTextList.size() != size_t(kComments))
                report.Failed("not every comment flew: " + std::to_string(e.mgr->msgTextList.size()));
        };
        // 200 new ones in one frame, joining 800 in flight: once the app's own work of that frame (the frame
        // loop, drawing aside), once the whole frame drawn
        auto spawn = [&](bool draw, std::vector<double>& into) {
            Engine e(kComments - kSpawn, draw);
            for (int f = 0; f < 10; ++f)
                e.Frame();
            double start = bench::Now();
            for (int i = 0; i < kSpawn; ++i)
                e.Show();
            e.Frame();
            double took = bench::Now() - start;
            report.Latency(took,
                           draw ? "a drawn frame starting 200 comments" : "a frame starting 200 comments");
            into.push_back(took * 1000);
            if (e.mgr->msgTextList.size() != size_t(kComments))
                report.Failed("not every new comment flew: " + std::to_string(e.mgr->msgTextList.size()));
        };
        spawn(false, spawnMs);
        spawn(true, spawnDrawnMs);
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
    char line[300];
    std::snprintf(
        line, sizeof line,
        "comments at %dx%d: %.2f ms per frame with %d in flight, bare loop %.2f ms, in the median of %d "
        "rounds of %d frames",
        kW, kH, engineMs[median], kComments, bareMs[median], kRounds, kFrames);
    report.Note(line);
    std::snprintf(
        line, sizeof line,
        "a frame that starts %d comments beside %d flying: the frame loop %.2f ms at worst (%.2f ms median); "
        "drawn, %.2f ms at worst (%.2f ms median)",
        kSpawn, kComments - kSpawn, worstSpawn, bench::Median(spawnMs),
        *std::max_element(spawnDrawnMs.begin(), spawnDrawnMs.end()), bench::Median(spawnDrawnMs));
    report.Note(line);
    report.Ratio("comments_frame_over_bare_loop", bench::Median(ratios), bench::AtMost(2.0));
    // a timing, so it is a ratio (to the 16.7 ms of a frame at 60 Hz): a run the machine disturbed gives none
    report.Ratio("frame_loop_starting_200_comments_over_a_60hz_frame", worstSpawn / (1000.0 / 60),
                 bench::AtMost(1.0));
    return report.Finish();
}
