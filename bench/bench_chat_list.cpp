// A chat of 10,000 messages scrolled by a finger for 600 frames of 1/60 s: through the windowed chat list
// (rows of wrapped text sized by the layout, made one a frame within a margin of the view and dropped
// again beyond it), against a plain windowed list in the same view doing the same work at the same pace:
// it keeps the rows the chat list keeps (those within its margin of the view, dropped only beyond twice
// the margin), made from the same templates filled the same way, measures each
// message's wrapped height once with the app's own text shaping, and places the rows itself. Sides take
// turns; the figure is the median over the rounds of each side's mean frame time, app against plain (goal:
// at most 1.5), with both sides' 99th percentile frames and the most rows each ever held, and a check
// that rows both lists made are of the same height. The list's own work: nothing is drawn on either side.
#include "Harness.h"

#include "support/ListScene.h"

#include "engine/core/Engine.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutOverride.h"
#include "engine/ui/TextGenerator.h"
#include "widgets/ChatListHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10'000;
constexpr int kFrames = 600;
// A round takes 10-20 ms; more of them keep one busy neighbour from moving the median.
constexpr int kRounds = 45;
constexpr double kFrame = 1.0 / 60;
constexpr float kSpacing = 4;
constexpr float kMargin = 200; // the chat list's own margin beyond each end of the view, as the app sets it

std::string Message(int i) {
    std::string text = "#" + std::to_string(i);
    for (int w = 0; w < (i * 7) % 11; ++w)
        text += " word";
    return text;
}

bool IsNotice(int i) {
    return i % 7 == 0;
}

std::string Key(int i) {
    return IsNotice(i) ? "Notice" : "Message";
}

void Fill(engine::SceneObject* row, int i) {
    if (auto* text = row->GetComponent<engine::Text>())
        text->SetText(Message(i));
}

// The plain list: the content keeps no layout; rows are placed from their measured tops, and the content
// reaches one view beyond the last row measured, so a finger never meets an end it has not measured yet.
class PlainList {
public:
    PlainList(engine::RectTransform* content, float viewHeight, float margin, engine::Text* message,
              engine::SceneObject* notice)
        : m_content(content), m_view(viewHeight), m_margin(margin), m_message(message), m_notice(notice),
          m_noticeHeight(engine::RectTransform::Of(notice)->size().y) {
        m_textSettings = message->settings();
        m_textSettings.extents = {content->size().x, 0};
    }

    // After the frame's scrolling: the rows within the margin of the view exist, and rows stay until they
    // lie beyond twice the margin.
    void Step() {
        float view = std::max(0.f, m_content->anchoredPosition().y);
        float from = std::max(0.f, view - m_margin), to = view + m_view + m_margin;
        float keepFrom = view - 2 * m_margin, keepTo = view + m_view + 2 * m_margin;
        while (m_tops.empty() || (m_tops.back() < to && static_cast<int>(m_tops.size()) < kRows))
            Measure();
        int first =
            static_cast<int>(std::upper_bound(m_tops.begin(), m_tops.end(), from) - m_tops.begin()) - 1;
        first = std::max(first, 0);
        if (m_tops[first] + m_heights[first] <= from && first + 1 < static_cast<int>(m_tops.size()))
            ++first;
        int last = static_cast<int>(std::lower_bound(m_tops.begin(), m_tops.end(), to) - m_tops.begin()) - 1;
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            float top = m_tops[it->first], bottom = top + m_heights[it->first];
            if (bottom <= keepFrom || top >= keepTo) {
                engine::Destroy(it->second);
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
        for (int i = first; i <= last; ++i)
            if (!m_rows.count(i))
                m_rows[i] = Make(i);
        peakRows = std::max(peakRows, m_rows.size());
        lastRow = std::max(lastRow, last);
    }

    size_t peakRows{0};
    int lastRow{0};
    float Height(int i) const { return i < static_cast<int>(m_heights.size()) ? m_heights[i] : -1; }

private:
    void Measure() {
        int i = static_cast<int>(m_tops.size());
        float top = i == 0 ? 0 : m_tops.back() + m_heights.back() + kSpacing;
        float height =
            IsNotice(i) ? m_noticeHeight : engine::TextGenerator::PreferredHeight(Message(i), m_textSettings);
        m_tops.push_back(top);
        m_heights.push_back(height);
        m_content->SetSizeWithCurrentAnchors(engine::Axis::Vertical, top + height + m_view);
    }

    engine::SceneObject* Make(int i) {
        auto* row = engine::Instantiate(IsNotice(i) ? *m_notice : *m_message->sceneObject(),
                                        m_content->sceneObject());
        row->SetActive(true);
        Fill(row, i);
        auto* rt = engine::RectTransform::Of(row);
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({0, m_heights[i]});
        rt->SetAnchoredPosition({0, -m_tops[i]});
        return row;
    }

    engine::RectTransform* m_content;
    float m_view, m_margin;
    engine::Text* m_message;
    engine::SceneObject* m_notice;
    float m_noticeHeight;
    engine::TextSettings m_textSettings;
    std::vector<float> m_tops, m_heights;
    std::map<int, engine::SceneObject*> m_rows;
};

struct Chat {
    std::unique_ptr<engine::Engine> engine;
    engine::EventSystem* events{nullptr};
    engine::testing::ListScene list;
    vr::ChatListHelper* helper{nullptr};
    std::unique_ptr<PlainList> plain;
};

// The same view either way: a 400 x 600 masked list of wrapped messages and taller notices.
Chat Build(bool app) {
    Chat chat;
    chat.engine = std::make_unique<engine::Engine>(std::make_shared<engine::VirtualClock>());
    chat.events = engine::testing::MakeEventSystem();
    auto* canvas = engine::testing::MakeCanvas();
    chat.list = engine::testing::MakeList(canvas, {100, 100, 400, 600}, false, kSpacing, true);
    auto* message = engine::testing::MakeText("Message", chat.list.content, {0, 0, 400, 30}, "");
    message->fontSize = 20;
    message->verticalOverflow = engine::VerticalOverflow::Overflow;
    auto* notice = engine::testing::MakeImage("Notice", chat.list.content, {0, 0, 400, 60});
    notice->AddComponent<engine::LayoutOverride>()->preferredHeightValue = 60;
    if (app) {
        chat.helper = vr::ChatListHelper::Get(chat.list.content);
        chat.helper->Init(Fill, Key, kMargin);
        chat.helper->Refresh(0, kRows, false);
    } else {
        // no layout: the plain list places its rows itself; the templates wait outside the content
        chat.list.content->GetComponent<engine::VerticalLayoutGroup>()->SetEnabled(false);
        chat.list.content->GetComponent<engine::ContentSizeFitter>()->SetEnabled(false);
        auto* templates = engine::SceneObject::Create("Templates", chat.list.view);
        templates->AddComponent<engine::RectTransform>();
        templates->SetActive(false);
        for (auto* t : {message->sceneObject(), notice})
            t->transform().SetParent(&templates->transform(), false);
        // the margin as the chat list widens it for a template taller than it allows
        float margin = std::max({kMargin, engine::RectTransform::Of(message->sceneObject())->size().y + 50,
                                 engine::RectTransform::Of(notice)->size().y + 50});
        chat.plain = std::make_unique<PlainList>(chat.list.contentRect(), 600, margin, message, notice);
        chat.plain->Step();
    }
    chat.engine->Frame(kFrame); // the first layout of the rows made so far
    return chat;
}

struct Run {
    double meanFrame{0};
    std::vector<double> frames;
    size_t peakRows{0};
    int lastRow{0};
    std::map<int, float> heights; // of the rows alive at the end, by data index
};

// Strokes of 50 frames, 8 pixels a frame upwards, so the chat moves on towards newer messages.
Run Scroll(bench::Report& report, bool app) {
    Chat chat = Build(app);
    Run run;
    float x = 300, y = 150;
    double total = 0;
    for (int f = 0; f < kFrames; ++f) {
        double start = bench::Now();
        if (f % 50 == 0) {
            y = 150;
            chat.events->PointerDown({x, y});
        }
        y += 8;
        chat.events->PointerMove({x, y});
        if (f % 50 == 49)
            chat.events->PointerUp({x, y});
        chat.engine->Frame(kFrame);
        if (chat.plain)
            chat.plain->Step();
        double took = bench::Now() - start;
        total += took;
        run.frames.push_back(took);
        report.Latency(took, app ? "a frame of the chat list" : "a frame of the plain list");
        if (app) {
            run.peakRows = std::max(run.peakRows, chat.list.content->children().size());
            run.lastRow = std::max(run.lastRow, chat.helper->endIndex);
        }
    }
    if (chat.plain) {
        run.peakRows = chat.plain->peakRows;
        run.lastRow = chat.plain->lastRow;
        for (int i = 0; i <= run.lastRow; ++i)
            run.heights[i] = chat.plain->Height(i);
    } else {
        const auto& rows = chat.list.content->children();
        for (size_t i = 0; i < rows.size(); ++i)
            run.heights[chat.helper->beginIndex + static_cast<int>(i)] =
                engine::RectTransform::Of(rows[i].get())->size().y;
    }
    run.meanFrame = total / kFrames;
    return run;
}

} // namespace

int main() {
    bench::Report report;
    std::vector<Run> app, plain;
    for (int round = 0; round < kRounds; ++round)
        bench::InTurn(
            round, [&] { app.push_back(Scroll(report, true)); },
            [&] { plain.push_back(Scroll(report, false)); });
    auto summary = [](const std::vector<Run>& runs, double& mean, double& p99, size_t& rows, int& last) {
        std::vector<double> means, all;
        for (const auto& r : runs) {
            means.push_back(r.meanFrame);
            all.insert(all.end(), r.frames.begin(), r.frames.end());
            rows = std::max(rows, r.peakRows);
            last = std::max(last, r.lastRow);
        }
        mean = bench::Median(means);
        p99 = bench::Percentile(all, 0.99);
    };
    double appMean = 0, appP99 = 0, plainMean = 0, plainP99 = 0;
    size_t appRows = 0, plainRows = 0;
    int appLast = 0, plainLast = 0;
    summary(app, appMean, appP99, appRows, appLast);
    summary(plain, plainMean, plainP99, plainRows, plainLast);
    char line[400];
    std::snprintf(
        line, sizeof line,
        "chat list scroll, %d rows, %d frames, medians of %d rounds in turns: windowed chat list %.3f "
        "ms a frame (99th percentile %.3f ms, at most %zu rows alive, rows up to #%d made), plain "
        "windowed list %.3f ms a frame (99th percentile %.3f ms, at most %zu rows alive, rows up to "
        "#%d made)",
        kRows, kFrames, kRounds, appMean * 1000, appP99 * 1000, appRows, appLast, plainMean * 1000,
        plainP99 * 1000, plainRows, plainLast);
    report.Note(line);
    // the same rows at the same heights: the layout's wrapped text against the plain list's measure
    int compared = 0, alive = static_cast<int>(app.back().heights.size());
    for (const auto& [i, height] : app.back().heights)
        if (auto it = plain.back().heights.find(i); it != plain.back().heights.end()) {
            ++compared;
            if (std::abs(it->second - height) > 0.5f)
                report.Failed("row #" + std::to_string(i) + " is " + std::to_string(height) +
                              " high in the chat list, " + std::to_string(it->second) + " in the plain list");
        }
    if (compared == 0)
        report.Failed("the two lists ended with no row in common");
    report.Note("rows of the chat list at its last round's end that the plain list measured, all of the "
                "same height: " +
                std::to_string(compared) + " of " + std::to_string(alive));
    report.Ratio("chat_list_frame_vs_plain_list", appMean / std::max(1e-9, plainMean), bench::AtMost(1.5));
    return report.Finish();
}
