// A chat of 10,000 messages scrolled by a finger for 600 frames, once through the windowed chat list
// and once with every row made up front in the same view; the figure is the frame time of the first
// against the second (goal: at most 0.2), with the most rows the window ever held.
#include "support/ListScene.h"

#include "engine/core/Engine.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutOverride.h"
#include "widgets/ChatListHelper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 10'000;
constexpr int kFrames = 600;
constexpr double kFrame = 1.0 / 60;

std::string Message(int i) {
    std::string text = "#" + std::to_string(i);
    for (int w = 0; w < (i * 7) % 11; ++w)
        text += " word";
    return text;
}

std::string Key(int i) {
    return i % 7 == 0 ? "Notice" : "Message";
}

void Fill(engine::SceneObject* row, int i) {
    if (auto* text = row->GetComponent<engine::Text>())
        text->SetText(Message(i));
}

struct Chat {
    std::unique_ptr<engine::Engine> engine;
    engine::EventSystem* events{nullptr};
    engine::testing::ListScene list;
    vr::ChatListHelper* helper{nullptr};
};

// The same view either way: a 400 x 600 masked list of wrapped messages and taller notices.
Chat Build(bool windowed) {
    Chat chat;
    chat.engine = std::make_unique<engine::Engine>(std::make_shared<engine::VirtualClock>());
    chat.events = engine::testing::MakeEventSystem();
    auto* canvas = engine::testing::MakeCanvas();
    chat.list = engine::testing::MakeList(canvas, {100, 100, 400, 600}, false, 4, true);
    auto* message = engine::testing::MakeText("Message", chat.list.content, {0, 0, 400, 30}, "");
    message->fontSize = 20;
    message->verticalOverflow = engine::VerticalOverflow::Overflow;
    auto* notice = engine::testing::MakeImage("Notice", chat.list.content, {0, 0, 400, 60});
    notice->AddComponent<engine::LayoutOverride>()->preferredHeightValue = 60;
    if (windowed) {
        chat.helper = vr::ChatListHelper::Get(chat.list.content);
        chat.helper->Init(Fill, Key, 200);
        chat.helper->Refresh(0, kRows, false);
    } else {
        message->sceneObject()->SetActive(false);
        notice->SetActive(false);
        for (int i = 0; i < kRows; ++i) {
            auto* row =
                engine::Instantiate(i % 7 == 0 ? *notice : *message->sceneObject(), chat.list.content);
            row->SetActive(true);
            Fill(row, i);
        }
    }
    chat.engine->Frame(kFrame); // the first layout of every row made so far
    return chat;
}

size_t g_peakRows = 0;

// Strokes of 50 frames, 8 pixels a frame upwards, so the chat moves on towards newer messages.
void Scroll(Chat& chat, bool windowed) {
    float x = 300, y = 150;
    for (int f = 0; f < kFrames; ++f) {
        if (f % 50 == 0) {
            y = 150;
            chat.events->PointerDown({x, y});
        }
        y += 8;
        chat.events->PointerMove({x, y});
        if (f % 50 == 49)
            chat.events->PointerUp({x, y});
        chat.engine->Frame(kFrame);
        if (windowed)
            g_peakRows = std::max(g_peakRows, chat.list.content->children().size());
    }
}

void Run(benchmark::State& state, bool windowed) {
    for (auto _ : state) {
        state.PauseTiming();
        Chat chat = Build(windowed);
        state.ResumeTiming();
        Scroll(chat, windowed);
        state.PauseTiming();
        chat = {};
        state.ResumeTiming();
    }
}

void BM_WindowedChatList(benchmark::State& state) {
    Run(state, true);
}
void BM_EveryRowUpFront(benchmark::State& state) {
    Run(state, false);
}

BENCHMARK(BM_WindowedChatList)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryRowUpFront)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    double windowed = 0, all = 0;
    struct Reporter : benchmark::ConsoleReporter {
        double* windowed;
        double* all;
        void ReportRuns(const std::vector<Run>& runs) override {
            // The quickest repetition of each (in milliseconds): what the machine lets through
            // undisturbed.
            for (auto& r : runs) {
                if (r.run_type != Run::RT_Iteration || r.error_occurred)
                    continue;
                double ns = r.GetAdjustedRealTime();
                double* slot = r.run_name.function_name == "BM_WindowedChatList" ? windowed : all;
                if (*slot == 0 || ns < *slot)
                    *slot = ns;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    reporter.windowed = &windowed;
    reporter.all = &all;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (windowed <= 0 || all <= 0) {
        std::printf("chat list scroll: not measured\n");
        return 1;
    }
    double ratio = windowed / all;
    bool ok = ratio <= 0.2;
    std::printf(
        "chat list scroll, %d rows, %d frames: windowed %.2f ms/frame, every row made %.2f ms/frame\n", kRows,
        kFrames, windowed / kFrames, all / kFrames);
    std::printf("chat list frame time: ratio %.3f (goal <= 0.2) %s\n", ratio, ok ? "ok" : "FAIL");
    std::printf("chat list peak alive rows: %zu of %d\n", g_peakRows, kRows);
    return ok ? 0 : 1;
}
