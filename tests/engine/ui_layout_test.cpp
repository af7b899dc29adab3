/*
 * Layout groups, canvas scaling and content fitting are checked by building small trees, running a
 * frame and comparing the rectangles that come out. The group cases are a table: each row gives a
 * setup function, child sizes and the expected boxes, and one test body runs them all. Changes
 * wait for the frame's layout pass, so the tests run a frame, or force a rebuild, before reading
 * positions. Boxes are read relative to the parent with y downwards, although screen rectangles
 * have y upwards.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/app/Screen.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutOverride.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine::testing {
namespace {

// Child rectangles relative to the parent's top-left corner, y downwards: x, y, width, height.
std::vector<Rect> ChildBoxes(SceneObject* parent) {
    auto* prt = RectTransform::Of(parent);
    Rect pr = prt->screenRect();
    std::vector<Rect> out;
    for (auto& c : parent->children()) {
        // Inactive children are left out, so an index into the result counts active children only
        // and shifts when one is switched off.
        if (!c->activeInHierarchy())
            continue;
        Rect r = RectTransform::Of(c.get())->screenRect();
        // The flip measures from top edge to top edge. With the parent's top at 300 and a child
        // covering y 265 to 295, the child's y is 300 - 295 = 5.
        out.push_back({r.x - pr.x, pr.yMax() - r.yMax(), r.width, r.height});
    }
    return out;
}

struct LayoutCase {
    const char* name;
    std::function<void(SceneObject*)> setup; // adds the group to a 300x200 parent
    std::vector<Vec2> childSizes;            // each child's own size (and preferred size)
    // In child order, in the form ChildBoxes returns.
    std::vector<Rect> expected;
};

// What a test's name shows of its case.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class UiLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, PlacesChildren) {
    World world;
    auto* canvas = MakeCanvas();
    auto* parent = MakeRect("Group", canvas, {100, 100, 300, 200});
    const auto& c = GetParam();
    int i = 0;
    for (Vec2 s : c.childSizes) {
        auto* child = MakeRect("C" + std::to_string(i++), parent, {0, 0, s.x, s.y});
        // The preferred size equals the child's own size, so a group that controls its children
        // and one that leaves them alone start from the same numbers.
        auto* o = child->AddComponent<LayoutOverride>();
        o->preferredWidthValue = s.x;
        o->preferredHeightValue = s.y;
    }
    // The group is added last, when the children already exist, so it has to pick up those that
    // were there before it.
    c.setup(parent);
    world.RunFrames(1); // the render phase lays out what changed
    auto boxes = ChildBoxes(parent);
    // Fatal on purpose: the loop below indexes both lists by the same k.
    ASSERT_EQ(boxes.size(), c.expected.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
        EXPECT_NEAR(boxes[k].x, c.expected[k].x, 1e-3) << "child " << k;
        EXPECT_NEAR(boxes[k].y, c.expected[k].y, 1e-3) << "child " << k;
        EXPECT_NEAR(boxes[k].width, c.expected[k].width, 1e-3) << "child " << k;
        EXPECT_NEAR(boxes[k].height, c.expected[k].height, 1e-3) << "child " << k;
    }
}

// Turns a function that tunes a group of type G into the setup a case needs: it adds the group to
// the parent and passes it on. G must be named at the call, since it cannot be deduced from a
// generic lambda. It serves the grid as well as the linear groups.
template <typename G> std::function<void(SceneObject*)> Linear(std::function<void(G&)> tune) {
    return [tune](SceneObject* o) { tune(*o->AddComponent<G>()); };
}

INSTANTIATE_TEST_SUITE_P(
    Groups, UiLayout,
    ::testing::Values(LayoutCase{"VerticalControlledNoExpand",
                                 Linear<VerticalLayoutGroup>([](auto& g) {
                                     // The order is left, right, top, bottom. The first child
                                     // starts at (10, 5) and the second at 5 + 30 + 4 = 39;
                                     // without expansion both keep their preferred sizes.
                                     g.padding = {10, 10, 5, 5};
                                     g.spacing = 4;
                                     g.childForceExpandWidth = false;
                                     g.childForceExpandHeight = false;
                                 }),
                                 {{50, 30}, {80, 40}},
                                 {{10, 5, 50, 30}, {10, 39, 80, 40}}},
                      LayoutCase{"VerticalExpandsIntoSpareRoom",
                                 Linear<VerticalLayoutGroup>([](auto& g) { g.spacing = 10; }),
                                 {{50, 30}, {80, 40}},
                                 // 200 - 70 - 10 = 120 spare, split evenly; widths stretch to the group
                                 {{0, 0, 300, 90}, {0, 100, 300, 100}}},
                      LayoutCase{"HorizontalUncontrolledCentred",
                                 Linear<HorizontalLayoutGroup>([](auto& g) {
                                     // Neither sized nor stretched, the children keep their own
                                     // sizes and only the block is centred. It is 50 + 20 + 80 =
                                     // 150 wide, so it starts at (300 - 150) / 2 = 75, and each
                                     // child is centred in height by itself: (200 - 30) / 2 = 85
                                     // and (200 - 40) / 2 = 80.
                                     g.childControlWidth = g.childControlHeight = false;
                                     g.childForceExpandWidth = g.childForceExpandHeight = false;
                                     g.childAlignment = Alignment::MiddleCenter;
                                     g.spacing = 20;
                                 }),
                                 {{50, 30}, {80, 40}},
                                 {{75, 85, 50, 30}, {145, 80, 80, 40}}},
                      LayoutCase{"HorizontalLowerRight",
                                 Linear<HorizontalLayoutGroup>([](auto& g) {
                                     g.childForceExpandWidth = g.childForceExpandHeight = false;
                                     g.childAlignment = Alignment::LowerRight;
                                     // Right and bottom padding of 10: the row is 130 wide and
                                     // starts at 300 - 10 - 130 = 160. Each child rests on the
                                     // bottom padding, at 200 - 10 - 30 = 160 and 200 - 10 - 40 =
                                     // 150.
                                     g.padding = {0, 10, 0, 10};
                                 }),
                                 {{50, 30}, {80, 40}},
                                 {{160, 160, 50, 30}, {210, 150, 80, 40}}},
                      LayoutCase{"GridFlexibleFillsRows",
                                 Linear<GridLayoutGroup>([](auto& g) {
                                     // Three cells need 3 * 90 + 2 * 10 = 290 of the 300, and a
                                     // fourth does not fit, so it wraps to y = 50 + 10 = 60. The
                                     // cell size replaces the children's own 1x1.
                                     g.cellSize = {90, 50};
                                     g.spacing = {10, 10};
                                 }),
                                 {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
                                 {{0, 0, 90, 50}, {100, 0, 90, 50}, {200, 0, 90, 50}, {0, 60, 90, 50}}},
                      LayoutCase{"GridTwoColumnsFromLowerRightByColumn",
                                 Linear<GridLayoutGroup>([](auto& g) {
                                     g.cellSize = {100, 50};
                                     g.constraint = GridConstraint::FixedColumnCount;
                                     // Three children in two columns need two rows, so the block
                                     // is 200 by 100 and its last cell, at the top of the left
                                     // column, stays empty.
                                     g.constraintCount = 2;
                                     g.startCorner = GridCorner::LowerRight;
                                     g.startAxis = GridAxis::Vertical;
                                 }),
                                 {{1, 1}, {1, 1}, {1, 1}},
                                 // two rows per column, filled upwards from the right-hand column; the block
                                 // sits at the upper left
                                 {{100, 50, 100, 50}, {100, 0, 100, 50}, {0, 50, 100, 50}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A canvas scaled against 1280x720: a dialog made for that size fits whole on a smaller, wider, taller
// or portrait screen, and the match setting picks the ratio.
TEST(UiCanvasScaler, ScalesAgainstTheReferenceResolutionByTheMatchSetting) {
    struct Case {
        int w, h;
        CanvasMatchMode mode;
        float match;
        float scale;
    };
    // Expand takes the smaller of width / 1280 and height / 720, and Shrink the larger. For
    // 360x640 the ratios are 0.28125 and 0.889, so Expand gives 0.28125. Matching blends from the
    // width at 0 to the height at 1: 2560x360 has ratios 2 and 0.5, whose logarithms cancel out at
    // 0.5 and give 1.
    const Case cases[] = {
        {1280, 720, CanvasMatchMode::Expand, 0, 1},
        {640, 360, CanvasMatchMode::Expand, 0, 0.5f},
        {360, 640, CanvasMatchMode::Expand, 0, 0.28125f}, // portrait: the width decides
        {1920, 720, CanvasMatchMode::Expand, 0, 1},       // wide: the height decides
        {1920, 720, CanvasMatchMode::Shrink, 0, 1.5f},
        {640, 720, CanvasMatchMode::MatchWidthOrHeight, 1, 1},
        {640, 720, CanvasMatchMode::MatchWidthOrHeight, 0, 0.5f},
        {2560, 360, CanvasMatchMode::MatchWidthOrHeight, 0.5f, 1}, // halfway on the log scale
    };
    for (const Case& c : cases) {
        // A new world for each case, so no canvas from the case before remains in the scene under
        // test.
        World world;
        Screen::SetResolution(c.w, c.h);
        auto* canvasObject = MakeCanvas();
        auto* canvas = canvasObject->GetComponent<Canvas>();
        canvas->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1280, 720};
        canvas->screenMatchMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        auto* dialog = SceneObject::Create("Dialog", canvasObject)->AddComponent<RectTransform>();
        dialog->SetSizeDelta({900, 560});
        world.RunFrames(1);
        std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_NEAR(canvasObject->transform().localScale().x, c.scale, 1e-4) << at;
        Rect r = dialog->screenRect();
        EXPECT_NEAR(r.width, 900 * c.scale, 0.01) << at;
        // Only Expand promises that the whole reference area is visible. At 1920x720 Shrink scales
        // by 1.5 and the dialog becomes 840 high, more than the screen.
        if (c.mode == CanvasMatchMode::Expand) {
            EXPECT_GE(r.x, -0.01) << at;
            EXPECT_LE(r.x + r.width, c.w + 0.01) << at;
            EXPECT_GE(r.y, -0.01) << at;
            EXPECT_LE(r.y + r.height, c.h + 0.01) << at;
        }
    }
}

TEST(UiLayoutRebuild, InactiveChildrenLeaveTheLayoutAndChangesRebuildOncePerFrame) {
    World world;
    auto* canvas = MakeCanvas();
    auto* list = MakeRect("List", canvas, {0, 0, 200, 400});
    auto* g = list->AddComponent<VerticalLayoutGroup>();
    // Without expansion the rows keep their 50 and stack at 0, 50 and 100; otherwise the list's
    // 400 would be shared out among them.
    g->childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i)
        MakeRect("Row" + std::to_string(i), list, {0, 0, 200, 50})
            ->AddComponent<LayoutOverride>()
            ->preferredHeightValue = 50;
    world.RunFrames(1);
    EXPECT_NEAR(ChildBoxes(list)[2].y, 100, 1e-3);

    // The last row keeps its old place for now. Its anchored y of -150 is its lower edge measured
    // from the list's top: 100 above it plus its own 50.
    list->children()[0]->SetActive(false);
    // nothing moves until the frame's layout pass
    EXPECT_NEAR(RectTransform::Of(list->children()[2].get())->anchoredPosition().y, -150, 1e-3);
    world.RunFrames(1);
    // Index 1 is now the last row, as the inactive one is skipped, and it has moved up from 100 to
    // 50.
    EXPECT_NEAR(ChildBoxes(list)[1].y, 50, 1e-3);

    // a forced rebuild applies at once
    list->children()[0]->SetActive(true);
    LayoutSystem::ForceRebuild(*RectTransform::Of(list));
    EXPECT_NEAR(ChildBoxes(list)[2].y, 100, 1e-3);
}

// A row destroyed in a group nested in another: the nested group closes up though the destroyed row
// marks nothing of its own, and its neighbour in the outer group follows.
TEST(UiLayoutRebuild, ARowDestroyedInANestedGroupIsLaidOutAgain) {
    World world;
    auto* canvas = MakeCanvas();
    auto* list = MakeRect("List", canvas, {0, 0, 200, 400});
    auto* outer = list->AddComponent<VerticalLayoutGroup>();
    outer->childForceExpandHeight = false;
    // The outer group must set the inner one's height from its preferred size, or the neighbour
    // below would not move when the inner group shrinks.
    outer->childControlHeight = true;
    auto* inner = MakeRect("Inner", list, {0, 0, 200, 150});
    auto* g = inner->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    g->childControlHeight = true;
    for (int i = 0; i < 3; ++i)
        MakeRect("Row" + std::to_string(i), inner, {0, 0, 200, 50})
            ->AddComponent<LayoutOverride>()
            ->preferredHeightValue = 50;
    MakeRect("After", list, {0, 0, 200, 50})->AddComponent<LayoutOverride>()->preferredHeightValue = 50;
    world.RunFrames(1);
    ASSERT_NEAR(ChildBoxes(list)[1].y, 150, 1e-3);

    // The inner group's preferred height falls from 150 to 100, so the outer group has to be laid
    // out again as well, which takes the neighbour from 150 to 100.
    engine::Destroy(inner->children()[0].get());
    world.RunFrames(2);
    auto rows = ChildBoxes(inner);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].y, 0, 1e-3);
    EXPECT_NEAR(rows[1].y, 50, 1e-3);
    EXPECT_NEAR(ChildBoxes(list)[1].y, 100, 1e-3);
}

TEST(UiContentSizeFitter, FitsTextAndGroupsToPreferredSize) {
    World world;
    auto* canvas = MakeCanvas();
    // a tip: a fitted text of fontSize 20
    auto* tip = MakeText("Tip", canvas, {0, 0, 10, 10}, "Hello world");
    tip->fontSize = 20;
    auto* fit = tip->sceneObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = FitMode::PreferredSize;
    fit->verticalFit = FitMode::PreferredSize;

    // a list whose height follows its rows
    auto* list = MakeRect("List", canvas, {500, 0, 200, 10});
    auto* g = list->AddComponent<VerticalLayoutGroup>();
    // 8 at the top and 8 at the bottom, which the fitted height has to include.
    g->padding = {0, 0, 8, 8};
    g->spacing = 2;
    g->childForceExpandHeight = false;
    // Only the height is fitted; the width stays at the 200 given above.
    list->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        MakeRect("Row", list, {0, 0, 200, 30})->AddComponent<LayoutOverride>()->preferredHeightValue = 30;

    world.RunFrames(1);
    TextSettings one;
    // Sizes are compared exactly, so the text must be measured with the same font size as the tip.
    one.fontSize = 20;
    const float line = TextGenerator::LineHeight(20);
    EXPECT_EQ(RectTransform::Of(tip->sceneObject())->size(),
              (Vec2{TextGenerator::PreferredWidth("Hello world", one), line}));
    // Four rows have three gaps: 8 + 120 + 6 + 8 = 142.
    EXPECT_EQ(RectTransform::Of(list)->size(), (Vec2{200, 8 + 4 * 30 + 3 * 2 + 8}));

    // The second round shrinks the tip and grows the list, showing that a fitter follows later
    // changes in both directions and not just the first layout.
    tip->SetText("Hi");
    MakeRect("Row", list, {0, 0, 200, 30})->AddComponent<LayoutOverride>()->preferredHeightValue = 30;
    world.RunFrames(1);
    EXPECT_EQ(RectTransform::Of(tip->sceneObject())->size(),
              (Vec2{TextGenerator::PreferredWidth("Hi", one), line}));
    // The fifth row adds its 30 and one more gap of 2, so 142 becomes 174.
    EXPECT_EQ(RectTransform::Of(list)->size().y, 8 + 5 * 30 + 4 * 2 + 8);
}

} // namespace
} // namespace engine::testing
