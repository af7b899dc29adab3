#include "support/ListScene.h"
#include "support/World.h"

#include "engine/ui/LayoutOverride.h"
#include "engine/ui/LayoutSystem.h"
#include "shell/services/Util.h"
#include "widgets/ChatListHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using vr::ChatListHelper;

// Messages of one or two lines; every seventh row is a notice of its own template.
std::string Message(int i) {
    std::string text = "#" + std::to_string(i);
    for (int w = 0; w < (i * 7) % 11; ++w)
        text += " word";
    return text;
}

class ChatList : public ::testing::Test {
protected:
    void Build(bool horizontal, engine::Rect view = {100, 100, 400, 600}) {
        canvas = engine::testing::MakeCanvas();
        list = engine::testing::MakeList(canvas, view, horizontal, 4, true);
        auto* message = engine::testing::MakeText("Message", list.content, {0, 0, 400, 30}, "");
        message->fontSize = 20;
        message->verticalOverflow = engine::VerticalOverflow::Overflow;
        if (horizontal) {
            message->horizontalOverflow = engine::HorizontalOverflow::Overflow;
            message->sceneObject()->AddComponent<engine::LayoutOverride>()->minWidthValue = 40;
        }
        auto* notice = engine::testing::MakeRect("Notice", list.content, {0, 0, 400, 60});
        auto* size = notice->AddComponent<engine::LayoutOverride>();
        size->preferredHeightValue = size->preferredWidthValue = 60;
        helper = ChatListHelper::Get(list.content);
        helper->Init([](SceneObject* row, int i) { Fill(row, i); }, [](int i) { return Key(i); }, 200);
    }
    static std::string Key(int i) { return i % 7 == 0 ? "Notice" : "Message"; }
    static void Fill(SceneObject* row, int i) {
        row->SetName("Row" + std::to_string(i));
        if (auto* text = row->GetComponentInChildren<engine::Text>(true))
            text->SetText(Message(i));
    }
    // Rows as the live room makes them: a box that its own layout fits to its wrapped text, and
    // notices of a fixed height with a text stretched over them.
    void BuildNested() {
        canvas = engine::testing::MakeCanvas();
        list = engine::testing::MakeList(canvas, {100, 100, 400, 600}, false, 4, true);
        auto* message = engine::testing::MakeRect("Message", list.content, {0, 0, 380, 30});
        auto* own = message->AddComponent<engine::VerticalLayoutGroup>();
        own->childControlHeight = true;
        own->childForceExpandHeight = false;
        own->padding = {6, 6, 3, 5};
        message->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::FitMode::PreferredSize;
        auto* text = engine::testing::MakeText("Text", message, {0, 0, 380, 30}, "");
        text->fontSize = 18;
        text->verticalOverflow = engine::VerticalOverflow::Overflow;
        auto* notice = engine::testing::MakeRect("Notice", list.content, {0, 0, 380, 40});
        notice->AddComponent<engine::LayoutOverride>()->preferredHeightValue = 40;
        auto* label = engine::testing::MakeText("Text", notice, {0, 0, 380, 40}, "");
        auto* stretched = engine::RectTransform::Of(label->sceneObject());
        stretched->SetAnchors({0, 0}, {1, 1});
        stretched->SetSizeDelta({-16, 0});
        helper = ChatListHelper::Get(list.content);
        helper->Init([](SceneObject* row, int i) { Fill(row, i); }, [](int i) { return Key(i); }, 200);
    }
    engine::RectTransform* RowRect(int i) const { return engine::RectTransform::Of(helper->Row(i)); }
    // The row's box in the mask's space.
    engine::Rect InMask(int i) const {
        return vr::Util::CalculateRelativeRect(list.view->transform(), helper->Row(i)->transform());
    }
    std::vector<int> Rows() const {
        std::vector<int> out;
        for (auto& c : list.content->children())
            out.push_back(std::stoi(c->name().substr(3)));
        return out;
    }

    engine::testing::World world;
    SceneObject* canvas{nullptr};
    engine::testing::ListScene list;
    ChatListHelper* helper{nullptr};
};

TEST_F(ChatList, RebuildsAroundAnIndexWithAtMostElevenRows) {
    Build(false);
    struct Case {
        int index, count;
        int first, last; // -1, -1: no rows
    };
    for (Case c : std::vector<Case>{
             {95, 100, 95, 99}, {40, 100, 40, 50}, {-3, 100, 0, 10}, {7, 0, -1, -1}, {500, 20, 19, 19}}) {
        helper->Refresh(c.index, c.count, false);
        std::vector<int> expected;
        for (int i = c.first; c.first >= 0 && i <= c.last; ++i)
            expected.push_back(i);
        EXPECT_EQ(Rows(), expected) << "index " << c.index << " of " << c.count;
    }
}

struct ScrollCase {
    const char* name;
    bool horizontal;
    int rows;
    int turnAt; // the last row the view reaches before it scrolls back to the first
};

class ChatListScroll : public ChatList, public ::testing::WithParamInterface<ScrollCase> {};

// Scrolls from the first row far down the list and back at a steady pace: at every frame the rows
// that exist are one unbroken run in data order that covers the view, and only rows near the view
// live, however far the view has travelled.
TEST_P(ChatListScroll, KeepsOnlyRowsNearTheViewAlive) {
    const ScrollCase& c = GetParam();
    Build(c.horizontal);
    helper->Refresh(0, c.rows, false);
    world.RunFrames(30); // the window fills the view and the margin below it
    float view = c.horizontal ? 400 : 600;
    float R = helper->rectOffset;
    float minRow = 1e9f, maxRow = 0;
    size_t peak = 0;
    auto check = [&](int frame) {
        std::vector<int> rows = Rows();
        ASSERT_FALSE(rows.empty());
        ASSERT_EQ(rows.front(), helper->beginIndex);
        ASSERT_EQ(rows.back(), helper->endIndex);
        for (size_t k = 1; k < rows.size(); ++k)
            ASSERT_EQ(rows[k], rows[k - 1] + 1) << "frame " << frame;
        engine::Rect first = InMask(helper->beginIndex), last = InMask(helper->endIndex);
        // Mask space: x from 0 to the width, y from 0 to the height.
        float firstGap = c.horizontal ? first.x : view - first.yMax();
        float lastGap = c.horizontal ? view - last.xMax() : last.y;
        if (helper->beginIndex > 0) {
            ASSERT_LE(firstGap, 0.01f) << "a gap before the first row, frame " << frame;
        }
        if (helper->endIndex < c.rows - 1) {
            ASSERT_LE(lastGap, 0.01f) << "a gap after the last row, frame " << frame;
        }
        for (int i = helper->beginIndex; i <= helper->endIndex; ++i) {
            float length = helper->GetPositionValue(RowRect(i)->size());
            minRow = std::min(minRow, length);
            maxRow = std::max(maxRow, length);
        }
        peak = std::max(peak, rows.size());
    };
    // Half the shortest row a frame: the list has a frame to make a row and one to drop one.
    const float step = 10;
    int frame = 0;
    for (int way : {1, -1}) {
        for (; frame < 100000; ++frame) {
            bool atEnd = way > 0 ? helper->endIndex >= c.turnAt && helper->ItemInsideView(c.turnAt)
                                 : helper->beginIndex == 0 && helper->ItemInsideView(0);
            if (atEnd)
                break;
            helper->SetContentPos(c.horizontal ? -way * step : way * step, false);
            world.RunFrames(1);
            check(frame);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_LT(frame, 100000) << "both ends reached";
    EXPECT_GE(minRow, step * 2) << "the pace suits the rows";
    size_t bound = static_cast<size_t>((view + 4 * R + 2 * maxRow) / minRow) + 2;
    EXPECT_LE(peak, bound) << "memory stays bounded";
    EXPECT_LT(peak, 60u);
}

INSTANTIATE_TEST_SUITE_P(Axes, ChatListScroll,
                         ::testing::Values(ScrollCase{"Vertical", false, 5000, 400},
                                           ScrollCase{"Horizontal", true, 150, 149}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    bool horizontal, nested;
};

class ChatListLayout : public ChatList, public ::testing::WithParamInterface<LayoutCase> {};

// A row made or dropped lays out only that row; the others keep their own layout and the list moves
// them. Over a scroll down and back with jumps, messages coming in and a row's text growing, every
// frame leaves each row, and everything in it, exactly where a layout of the whole list puts it.
TEST_P(ChatListLayout, EveryRowStaysWhereAWholeLayoutPutsIt) {
    const LayoutCase& c = GetParam();
    if (c.nested)
        BuildNested();
    else
        Build(c.horizontal);
    helper->Refresh(0, 3000, false);
    struct Placed {
        std::string name;
        engine::Vec3 local;
        engine::Vec2 size;
        bool operator==(const Placed&) const = default;
    };
    auto placed = [&] {
        std::vector<Placed> out;
        std::function<void(SceneObject&, const std::string&)> add = [&](SceneObject& o,
                                                                        const std::string& at) {
            auto* rt = engine::RectTransform::Of(&o);
            out.push_back({at + o.name(), o.transform().localPosition(), rt ? rt->size() : engine::Vec2{}});
            for (auto& child : o.children())
                add(*child, at + o.name() + "/");
        };
        add(*list.content, "");
        return out;
    };
    int made = 0, dropped = 0;
    for (int frame = 0; frame < 900; ++frame) {
        float step = frame < 300 ? 9 : frame < 340 ? 60 : frame < 700 ? -11 : -45;
        helper->SetContentPos(c.horizontal ? -step : step, false);
        if (frame % 150 == 75)
            helper->UpdateCount(helper->listCount + 3);
        if (frame % 150 == 120) {
            // a live row's text grows: the rows after it move
            int mid = (helper->beginIndex + helper->endIndex) / 2;
            if (auto* text = helper->Row(mid)->GetComponentInChildren<engine::Text>(true))
                text->SetText(Message(mid) + " and a good many more words, so that it wraps once more");
        }
        int begin = helper->beginIndex, end = helper->endIndex;
        size_t rows = list.content->children().size();
        world.RunFrames(1);
        size_t now = list.content->children().size();
        made += now > rows;
        dropped += now < rows || helper->beginIndex > begin || helper->endIndex < end;
        auto kept = placed();
        engine::LayoutSystem::ForceRebuild(*list.contentRect());
        auto whole = placed();
        ASSERT_EQ(kept.size(), whole.size());
        for (size_t k = 0; k < kept.size(); ++k)
            ASSERT_TRUE(kept[k] == whole[k])
                << kept[k].name << " at frame " << frame << ": (" << kept[k].local.x << ", "
                << kept[k].local.y << ") " << kept[k].size.x << " x " << kept[k].size.y
                << " where a whole layout puts it at (" << whole[k].local.x << ", " << whole[k].local.y
                << ") " << whole[k].size.x << " x " << whole[k].size.y;
        // and where the rows' own contents put them: each as long as they ask, one after another
        auto axis = c.horizontal ? engine::Axis::Horizontal : engine::Axis::Vertical;
        for (int i = helper->beginIndex; i <= helper->endIndex; ++i) {
            // a nested message's box is its text and the box's padding
            bool boxed = c.nested && Key(i) == "Message";
            auto* sized =
                boxed ? engine::RectTransform::Of(helper->Row(i)->children().front().get()) : RowRect(i);
            float asks = engine::LayoutSystem::PreferredSize(*sized, axis) + (boxed ? 8 : 0);
            ASSERT_NEAR(helper->GetPositionValue(RowRect(i)->size()), asks, 0.01)
                << "row " << i << " at frame " << frame;
            if (i > helper->beginIndex) {
                engine::Rect before = InMask(i - 1), row = InMask(i);
                ASSERT_NEAR(c.horizontal ? row.x - before.xMax() : before.y - row.yMax(), 4, 0.01)
                    << "rows " << i - 1 << " and " << i << " at frame " << frame;
            }
        }
    }
    EXPECT_GT(made, 30);
    EXPECT_GT(dropped, 30);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChatListLayout,
                         ::testing::Values(LayoutCase{"Vertical", false, false},
                                           LayoutCase{"NestedVertical", false, true},
                                           LayoutCase{"Horizontal", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatList, ANewRowWaitsWhileTheUserReadsOlderOnesAndAnOwnMessageScrollsToIt) {
    Build(false, {100, 100, 400, 300});
    // Opening a room: the last ten messages, scrolled to the end.
    helper->Refresh(90, 100, true);
    EXPECT_TRUE(helper->refreshing);
    world.RunFrames(3);
    ASSERT_FALSE(helper->refreshing);
    EXPECT_NEAR(InMask(99).y, 0, 0.01) << "the last row sits on the view's bottom edge";

    // The user scrolls up a long way to read; a message comes in.
    for (int f = 0; f < 80; ++f) {
        helper->SetContentPos(-10, false);
        world.RunFrames(1);
    }
    ASSERT_FALSE(helper->ItemInsideView(99));
    helper->UpdateCount(101);
    world.RunFrames(5);
    EXPECT_FALSE(helper->IsCreated(100)) << "the last end is far from the view";
    EXPECT_EQ(helper->moveIndex, -1);

    // The user's own message: the list scrolls to it at 2000 units a second. Steps are read off a
    // row that exists before and after each frame, so they also show that no row jumps.
    helper->MoveTo(100);
    std::vector<float> steps;
    for (int f = 0; f < 200 && helper->moveIndex != -1; ++f) {
        int seen = helper->endIndex;
        float before = InMask(seen).y;
        world.RunFrames(1);
        if (helper->IsCreated(seen))
            steps.push_back(InMask(seen).y - before);
    }
    EXPECT_EQ(helper->moveIndex, -1);
    ASSERT_TRUE(helper->IsCreated(100));
    engine::Rect row = InMask(100);
    EXPECT_GE(row.y, -0.01);
    EXPECT_LE(row.yMax(), 300.01);
    float speed = 2000 * static_cast<float>(engine::testing::World::kFrame);
    ASSERT_FALSE(steps.empty());
    for (float s : steps) {
        EXPECT_GE(s, -0.01f) << "the content only moves up";
        EXPECT_LE(s, speed + 0.01f) << "never faster than the move speed";
    }
    EXPECT_NEAR(*std::max_element(steps.begin(), steps.end()), speed, 0.01f);
    EXPECT_EQ(SceneObject::Find("moveHerlper"), nullptr) << "the proxy goes with the move";
}

TEST_F(ChatList, AMoveToARowThatDoesNotExistIsDropped) {
    Build(false);
    helper->Refresh(0, 20, false);
    world.RunFrames(20);
    float at = InMask(0).yMax();
    helper->MoveTo(20);
    world.RunFrames(5);
    EXPECT_EQ(helper->moveIndex, -1);
    EXPECT_EQ(InMask(0).yMax(), at);
}

TEST_F(ChatList, ContentShorterThanTheViewNeverDropsOrFlips) {
    Build(false, {100, 100, 400, 2000});
    helper->UpdateCount(1);
    for (int n = 2; n <= 12; ++n) {
        helper->UpdateCount(n);
        world.RunFrames(2);
        EXPECT_TRUE(helper->IsFoward());
        EXPECT_TRUE(helper->ContentInMask());
    }
    EXPECT_EQ(Rows().size(), 12u);
    EXPECT_EQ(Rows().front(), 0);
}

TEST_F(ChatList, DisablingDuringTheScrollToEndLeavesTheListWorking) {
    Build(false);
    helper->Refresh(50, 100, true);
    EXPECT_TRUE(helper->refreshing);
    list.content->SetActive(false);
    list.content->SetActive(true);
    EXPECT_FALSE(helper->refreshing);
    world.RunFrames(10);
    EXPECT_GT(Rows().size(), 11u) << "the window grows again";
}

TEST_F(ChatList, ARowWithoutATemplateKeepsEveryLaterRowAtItsIndex) {
    Build(false);
    helper->getItemKey = [](int i) { return i == 3 ? std::string("Gone") : Key(i); };
    helper->Refresh(0, 20, false);
    world.RunFrames(10);
    EXPECT_TRUE(world.log().Contains("[ChatList]: no row template \"Gone\" for row 3"));
    for (int i = helper->beginIndex; i <= helper->endIndex; ++i)
        if (i != 3) {
            EXPECT_EQ(helper->Row(i)->name(), "Row" + std::to_string(i));
        }
    EXPECT_FALSE(helper->ItemInsideView(-1));
}

TEST_F(ChatList, AContentWithoutALayoutRemovesItsList) {
    auto* view = engine::testing::MakeRect("View", engine::testing::MakeCanvas(), {0, 0, 100, 100});
    auto* bare = engine::testing::MakeRect("Bare", view, {0, 0, 100, 100});
    ChatListHelper::Get(bare)->Init({}, {}, 200);
    EXPECT_TRUE(world.log().Contains("无效组件:ScrollListHelper"));
    world.RunFrames(1);
    EXPECT_EQ(bare->GetComponent<ChatListHelper>(), nullptr);
}

} // namespace
