/*
 * Drives a list helper in a small scene and checks which rows exist after a given number of
 * frames. Each fill names its row after the data index, so the child names give the order of the
 * rows while a separate vector keeps the order of the fill calls. A test calls Build first, as
 * that makes the list and the helper, then starts a fill and steps the world. The frame counts are
 * part of the checks: rows made inside a call, rows made one a frame and the countdown before an
 * indexed opening differ in nothing else.
 */
#include "support/ListScene.h"
#include "support/World.h"

#include "widgets/ItemListHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vec2;
using vr::ItemListHelper;

// The heights passed to Build are picked against this value: 350 cuts through the fourth row, 500
// holds exactly five and 1000 holds ten.
constexpr float kRow = 100;

// A vertical list of 100-high rows in a view of the given height.
class ItemList : public ::testing::Test {
protected:
    // With horizontal set, viewHeight becomes the width of the view, the length along the
    // scrolling axis.
    void Build(float viewHeight, bool horizontal = false) {
        canvas = engine::testing::MakeCanvas();
        list = engine::testing::MakeList(
            canvas, {100, 100, horizontal ? viewHeight : 300, horizontal ? 300 : viewHeight}, horizontal);
        // The row has to be in the content before the helper is fetched, because the helper takes
        // its template from the first child at that point.
        engine::testing::MakeRect("Row", list.content, {0, 0, kRow, kRow});
        helper = ItemListHelper::Get(list.content);
        helper->onCreateLast = [this](int total) { lastReports.push_back(total); };
    }
    ItemListHelper::SetItem Filler() {
        return [this](SceneObject* row, int index) {
            // Rows and ScreenTop find a row by this name. A row that was never filled would have
            // no number in it, and std::stoi in Rows would throw.
            row->SetName("Row" + std::to_string(index));
            filled.push_back(index);
        };
    }
    ItemListHelper::EndCall Ender() {
        return [this] { ++ends; };
    }
    // The data index of each row in child order.
    std::vector<int> Rows() const {
        std::vector<int> out;
        auto& children = list.content->children();
        // Child 0 is the hidden template, so the data rows start at 1.
        for (size_t k = 1; k < children.size(); ++k)
            out.push_back(std::stoi(children[k]->name().substr(3)));
        return out;
    }
    // Includes both ends and counts down when from is the larger: Range(2, 0) gives 2, 1, 0. It
    // can't express an empty range.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> out;
        for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
            out.push_back(i);
        return out;
    }
    // The upper edge of the row on screen, where y grows upwards, or -1 when no row bears that
    // index.
    float ScreenTop(int index) const {
        for (auto& c : list.content->children())
            if (c->name() == "Row" + std::to_string(index))
                return engine::RectTransform::Of(c.get())->screenRect().yMax();
        return -1;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    engine::testing::World world;
    SceneObject* canvas{nullptr};
    engine::testing::ListScene list;
    ItemListHelper* helper{nullptr};
    // Indices in the order of the fill calls, repeats included, which is how a row filled twice
    // shows up.
    std::vector<int> filled;
    std::vector<int> lastReports;
    int ends{0};
};

TEST_F(ItemList, TakesItsFirstChildAsTheHiddenTemplateAndLogsWhenThereIsNone) {
    Build(350);
    EXPECT_EQ(helper->item->name(), "Row");
    EXPECT_FALSE(helper->item->activeSelf());

    auto* bare = engine::testing::MakeRect("Bare", canvas, {0, 0, 10, 10});
    auto* lonely = ItemListHelper::Get(bare);
    EXPECT_TRUE(world.log().Contains("ItemListHelper没有拷贝对象！"));
    // Without a template the start must come to nothing: neither the filler runs nor does a child
    // appear.
    lonely->StartCreate(3, Filler(), Ender());
    world.RunFrames(3);
    EXPECT_TRUE(filled.empty());
    EXPECT_EQ(bare->children().size(), 0u);
}

TEST_F(ItemList, SmallListsAppearAtOnceAndReportTheirTotalOnce) {
    Build(350);
    // The total is reported inside this call, whereas the end callback needs frames to pass.
    helper->StartCreate(0, Filler(), Ender());
    EXPECT_EQ(lastReports, std::vector<int>{0}) << "an empty list reports at the first step";
    EXPECT_EQ(ends, 0);
    world.RunFrames(3);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(lastReports, std::vector<int>{0});

    helper->StartCreate(3, Filler(), Ender());
    // Read before a frame has run, so these three rows were made within StartCreate itself.
    EXPECT_EQ(Rows(), Range(0, 2));
    world.RunFrames(3);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(lastReports, (std::vector<int>{0, 3}));
}

TEST_F(ItemList, GrowsOneRowPerFrameWhileTheLastRowIsInViewAndAsksForEachPageOnce) {
    Build(350); // rows 0-3 show, row 4 starts below the view
    helper->StartCreate(10, Filler(), Ender());
    EXPECT_EQ(Rows(), Range(0, 4)) << "the first batch";
    world.RunFrames(3);
    EXPECT_EQ(Rows(), Range(0, 4)) << "row 4 lies below the view, so nothing more is made";
    EXPECT_EQ(ends, 1) << "a pause ends the creation for the end callback";

    // The user scrolls down as the rows arrive; pages of 10 come in whenever the last row exists.
    helper->onCreateLast = [this](int total) {
        // This callback replaces the one from Build, so it has to record the total itself. It
        // stops asking at 30, or the list would grow without end.
        lastReports.push_back(total);
        if (total < 30)
            helper->RefreshCount(total + 10, helper->currentFill());
    };
    size_t before = Rows().size();
    // Row 29 is made once row 28, which starts 2800 down, comes into view. That takes a scroll of
    // about 2450, some 82 frames of 30, so the bound of 200 merely stops a list that has got
    // stuck.
    for (int frame = 0; frame < 200 && Rows().size() < 30; ++frame) {
        list.contentRect()->SetAnchoredPosition({0, list.contentRect()->anchoredPosition().y + 30});
        world.RunFrames(1);
        EXPECT_LE(Rows().size(), before + 1) << "at most one row a frame, frame " << frame;
        before = Rows().size();
    }
    world.RunFrames(5);
    EXPECT_EQ(Rows(), Range(0, 29));
    EXPECT_EQ(lastReports, (std::vector<int>{10, 20, 30})) << "each page asked for once";
    EXPECT_EQ(filled, Range(0, 29)) << "every row filled once, in range";
}

TEST_F(ItemList, OpensAtAnIndexAfterThreeFramesAndGrowsBackwardsWithoutMovingWhatShows) {
    Build(350);
    helper->StartCreateByIndex(20, 100, Filler(), Ender());
    world.RunFrames(3);
    EXPECT_TRUE(Rows().empty()) << "three frames of countdown";
    world.RunFrames(1);
    EXPECT_EQ(Rows(), std::vector<int>{20});
    // Taken while row 20 stands alone, as the reference for the later checks that it hasn't moved.
    float top = ScreenTop(20);
    world.RunFrames(4);
    EXPECT_EQ(Rows(), Range(20, 24)) << "forward while the last row is in view";
    world.RunFrames(3);
    EXPECT_EQ(Rows(), Range(17, 24)) << "then backwards, one a frame";
    EXPECT_FLOAT_EQ(ScreenTop(20), top) << "rows made above keep the shown ones in place";
    EXPECT_FLOAT_EQ(ScreenTop(17), top + 3 * kRow);
    // Rows 16 to 0 are still to come, 17 frames' work. Row 25 stays unmade because row 24 lies
    // below the view.
    world.RunFrames(20);
    EXPECT_EQ(Rows(), Range(0, 24));
    EXPECT_FLOAT_EQ(ScreenTop(20), top);
}

TEST_F(ItemList, OpeningNearTheEndFillsTheViewWithTheLastRowsAndHoldsScrollingUntilAllExist) {
    Build(500); // five rows fit
    helper->StartCreateByIndex(98, 100, Filler(), Ender());
    world.RunFrames(2);
    // Opening at 98 would leave room for three more rows below 99. The start is therefore pulled
    // back to 100 - 5 = 95, and backward growth begins at 94.
    EXPECT_EQ(helper->createIndex, 95);
    EXPECT_EQ(helper->reverseCreateIndex, 94);
    EXPECT_FALSE(list.scroll->enabled());
    world.RunFrames(2);
    EXPECT_EQ(Rows(), std::vector<int>{94}) << "the first row made is row 94";
    world.RunFrames(5);
    EXPECT_EQ(Rows(), Range(94, 99));
    float viewTop = engine::RectTransform::Of(list.view)->screenRect().yMax();
    EXPECT_FLOAT_EQ(ScreenTop(95), viewTop) << "the last five rows fill the view";
    // Rows 93 to 0 remain, one a frame, which makes 94 frames. Scrolling is checked before each of
    // them.
    for (int frame = 0; frame < 94; ++frame) {
        EXPECT_FALSE(list.scroll->enabled());
        world.RunFrames(1);
    }
    world.RunFrames(2);
    EXPECT_EQ(Rows(), Range(0, 99));
    EXPECT_TRUE(list.scroll->enabled());
    EXPECT_FLOAT_EQ(ScreenTop(95), viewTop);
    EXPECT_EQ(lastReports, std::vector<int>{100});
}

TEST_F(ItemList, RefreshDropsSurplusRowsRefillsKeptOnesAndGrowsPerFrame) {
    Build(1000);
    helper->StartCreate(8, Filler(), Ender());
    world.RunFrames(6);
    ASSERT_EQ(Rows(), Range(0, 7));
    // Emptied so that the vector holds just the fills caused by the refresh.
    filled.clear();

    helper->Refresh(5);
    EXPECT_EQ(Rows(), Range(0, 4));
    EXPECT_EQ(filled, Range(0, 4)) << "only the kept rows are filled again";
    world.RunFrames(1);
    EXPECT_EQ(lastReports, (std::vector<int>{8, 5}));

    filled.clear();
    helper->Refresh(7);
    EXPECT_EQ(filled, Range(0, 4));
    world.RunFrames(1);
    EXPECT_EQ(Rows(), Range(0, 5)) << "the rest one a frame";
    world.RunFrames(3);
    EXPECT_EQ(Rows(), Range(0, 6));
    EXPECT_EQ(lastReports, (std::vector<int>{8, 5, 7}));

    filled.clear();
    helper->RefreshCount(9);
    world.RunFrames(4);
    EXPECT_EQ(filled, (std::vector<int>{7, 8})) << "a count change fills only the new rows";
}

TEST_F(ItemList, ALateAnswerForAnEarlierFillChangesNothing) {
    Build(1000);
    helper->StartCreate(5, Filler(), Ender());
    // Identifies the running fill. The next StartCreate begins another one, so answers carrying
    // this number no longer match.
    int asked = helper->currentFill();
    world.RunFrames(2);
    helper->StartCreate(2, Filler(), Ender()); // the user switched the list's source meanwhile
    filled.clear();
    helper->RefreshCount(15, asked);
    helper->Refresh(15, asked);
    world.RunFrames(20);
    EXPECT_EQ(Rows(), Range(0, 1));
    EXPECT_TRUE(filled.empty());
    EXPECT_EQ(helper->totalCount, 2);
}

TEST_F(ItemList, RefreshingAListOpenedAtAnIndexFillsEachRowWithItsOwnIndex) {
    Build(350);
    helper->StartCreateByIndex(20, 100, Filler(), Ender());
    // Row 20 comes on frame 4, rows 21 to 24 on frames 5 to 8, and rows 19 and 18 on frames 9 and
    // 10.
    world.RunFrames(10);
    std::vector<int> rows = Rows();
    ASSERT_EQ(rows.front(), 18);
    filled.clear();
    // Here the first child holds data index 18, so a refresh that numbered rows by their position
    // would fill them wrongly.
    helper->Refresh(-1);
    EXPECT_EQ(filled, rows);
    world.RunFrames(30);
    EXPECT_EQ(Rows(), Range(0, rows.back())) << "no row lost or made twice";

    filled.clear();
    helper->StartCreateByIndex(5, 0, Filler(), Ender());
    world.RunFrames(10);
    EXPECT_TRUE(filled.empty()) << "an empty list has no index to open at";
}

TEST_F(ItemList, ClearThenReEnableStartsAnEmptyFillThatOnlyReportsZero) {
    Build(350);
    helper->StartCreate(3, Filler(), Ender());
    world.RunFrames(2);
    helper->Clear();
    EXPECT_TRUE(Rows().empty());
    lastReports.clear();
    filled.clear();
    // The helper sits on the content object, so switching that off and on enables the helper
    // again.
    list.content->SetActive(false);
    list.content->SetActive(true);
    world.RunFrames(3);
    EXPECT_EQ(lastReports, std::vector<int>{0});
    EXPECT_TRUE(filled.empty());
}

} // namespace
