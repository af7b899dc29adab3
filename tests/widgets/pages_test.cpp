/*
 * Tests paged views turned by swipes, by a strip of tabs or by plain buttons. The helpers at the
 * top build a page view under a canvas and record what it reports; a swipe then goes through the
 * event system like a real finger, and the page showing is worked out from screen positions. The
 * Tabs fixture joins such a view to a tab strip through a binding object, so its tests can move
 * either side and check that the other follows. The button pages have a fixture of their own.
 * Roots are built inactive and activated once their fields are filled in, and frames are run
 * before sizes or destroyed objects are checked.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "widgets/PageViewAndSegmentViewBinding.h"
#include "widgets/VESKPageViewController.h"
#include "widgets/ZAVPageViewController.h"
#include "widgets/ZAVSegmentViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using engine::testing::MakeImage;
using engine::testing::MakeRect;
using vr::ZAVPageViewController;
using vr::ZAVSegmentViewController;
using Direction = ZAVPageViewController::ScrollDirection;
using Move = ZAVPageViewController::PositionDirection;

// Half the view, the distance that turns a page, is 300 across and 200 up or down.
constexpr engine::Rect kView{100, 100, 600, 400};

// Spreads a rectangle over its parent, its pivot at the top-left corner.
void FillParent(SceneObject* o) {
    auto* rt = RectTransform::Of(o);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0, 1});
    // With the anchors spread over the parent, a size delta of zero means exactly the parent's
    // size.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

// Leaves the size alone. With the anchors and the pivot in the same corner, the anchored position
// is the offset from the parent's top-left corner.
void TopLeft(SceneObject* o) {
    auto* rt = RectTransform::Of(o);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({0, 0});
}

// A page view with its pages and everything it has reported. The handlers set by Listen point into
// this object, so it has to stay where it is from then on.
struct PageView {
    SceneObject* root{nullptr};
    ZAVPageViewController* pages{nullptr};
    std::vector<SceneObject*> list;
    // Page indices in the order they were reported, including reports of a page that was kept.
    std::vector<int> settled;
    std::vector<std::pair<float, Move>> drags;
    int ends{0};

    // The page that fills the view now, or -1.
    int Shown() const {
        engine::Rect view = RectTransform::Of(root)->screenRect();
        for (size_t i = 0; i < list.size(); ++i) {
            // Compares the corner positions within half a unit and leaves sizes out. An inactive
            // page doesn't count even when it lies in the right place.
            engine::Rect r = RectTransform::Of(list[i])->screenRect();
            if (list[i]->activeInHierarchy() && std::fabs(r.x - view.x) < 0.5f &&
                std::fabs(r.y - view.y) < 0.5f)
                return static_cast<int>(i);
        }
        return -1;
    }
};

PageView MakePageView(SceneObject* canvas, Direction direction, int count) {
    PageView v;
    v.root = MakeRect("Pages", canvas, kView);
    // Held inactive until the end of this function, so the controller first wakes with its pages,
    // content and direction in place.
    v.root->SetActive(false);
    auto* port = MakeImage("Viewport", v.root, {0, 0, 10, 10});
    port->AddComponent<engine::Mask>();
    FillParent(port);
    auto* content = MakeRect("Content", port, {0, 0, 10, 10});
    TopLeft(content);
    // A child of the content that isn't in the page list; the controller is expected to remove it.
    MakeRect("Leftover", content, {0, 0, 10, 10});
    // The pages start out under the canvas, not under the content. Bringing them into the view is
    // left to the controller.
    for (int i = 0; i < count; ++i)
        v.list.push_back(MakeImage("Page" + std::to_string(i), canvas, {0, 0, 600, 400}));
    v.pages = v.root->AddComponent<ZAVPageViewController>();
    v.pages->PageContent = RectTransform::Of(content);
    v.pages->PageViewPort = RectTransform::Of(port);
    for (auto* p : v.list)
        v.pages->PagesList.emplace_back(p);
    v.pages->PageScrollDirection = direction;
    v.root->SetActive(true);
    return v;
}

// Call this once the view has reached its final variable. The handlers capture it by reference,
// and one bound to a temporary copy would write into a dead object.
void Listen(PageView& v) {
    v.pages->PageViewControllerMoveToPage = [&v](int i) { v.settled.push_back(i); };
    v.pages->PageViewControllerOnDragDelegate = [&v](float ratio, Move m) { v.drags.emplace_back(ratio, m); };
    v.pages->PageViewControllerOnEndDragDelegate = [&v] { ++v.ends; };
}

// A finger that, once the drag has begun, moves by delta along the axis and lifts.
void Swipe(engine::EventSystem* es, bool horizontal, float delta) {
    // The centre of kView: 100 + 600 / 2 and 100 + 400 / 2.
    Vec2 at{400, 300};
    Vec2 along = horizontal ? Vec2{1, 0} : Vec2{0, 1};
    // The small first move must go the same way as the swipe, or it would take distance off or
    // send the drag the other way first.
    float sign = delta < 0 ? -1.0f : 1.0f;
    es->PointerDown(at);
    Vec2 start = at + along * (11 * sign); // past the drag threshold: where the drag begins
    es->PointerMove(start);
    // delta counts from where the drag began, not from the press. For -300 across, the finger goes
    // from 400 to 389 and on to 89.
    es->PointerMove(start + along * delta);
    es->PointerUp(start + along * delta);
}

TEST(PageViewSnap, DragsPastHalfTheViewTurnOnePageAndShorterOnesSnapBack) {
    struct Case {
        const char* name;
        Direction direction;
        std::vector<float> before; // swipes that bring the view to its start page
        float delta;
        int expected;
    };
    // Moving left or up leads to the next page, so the sign that goes forward is negative across
    // and positive vertically. The swipes of 400 are well past half, which makes them dependable
    // for reaching a start page.
    const std::vector<Case> cases = {
        {"exactly half to the left turns to the next page", Direction::Horizontal, {}, -300, 1},
        {"just short of half snaps back", Direction::Horizontal, {}, -299, 0},
        {"to the right goes back a page", Direction::Horizontal, {-300}, 300, 0},
        {"never before the first page", Direction::Horizontal, {}, 450, 0},
        {"the last page stays the last", Direction::Horizontal, {-400, -400}, -400, 2},
        {"up turns to the next page", Direction::Vertical, {}, 200, 1},
        {"down goes back a page", Direction::Vertical, {200}, -250, 0},
        {"a short one up snaps back", Direction::Vertical, {}, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::World world;
        auto* es = engine::testing::MakeEventSystem();
        auto* canvas = engine::testing::MakeCanvas();
        PageView v = MakePageView(canvas, c.direction, 3);
        Listen(v);
        // Gives the removal of Leftover and the placing of the pages a frame to take effect.
        world.RunFrames(1);
        EXPECT_EQ(SceneObject::Find("Leftover"), nullptr) << "whatever is not a page leaves the content";
        bool horizontal = c.direction == Direction::Horizontal;
        for (float d : c.before) {
            Swipe(es, horizontal, d);
            world.RunFrames(1);
        }
        // Drops the reports of the preparing swipes, so the vector shows the tested swipe alone.
        v.settled.clear();
        Swipe(es, horizontal, c.delta);
        world.RunFrames(1);
        EXPECT_EQ(v.settled, std::vector<int>{c.expected}) << "reported once, the page kept or not";
        EXPECT_EQ(v.Shown(), c.expected);
        // Further frames would bring out a page that slides away or reports again after it has
        // settled.
        world.RunFrames(10);
        EXPECT_EQ(v.Shown(), c.expected) << "and it stays";
        EXPECT_EQ(v.settled.size(), 1u);
        // Unlike settled, this counter wasn't reset, so the preparing swipes count too.
        EXPECT_EQ(v.ends, static_cast<int>(c.before.size()) + 1);
    }
}

TEST(PageViewSnap, AHorizontalDragTellsHowFarAndWhichWay) {
    engine::testing::World world;
    auto* es = engine::testing::MakeEventSystem();
    PageView v = MakePageView(engine::testing::MakeCanvas(), Direction::Horizontal, 3);
    Listen(v);
    world.RunFrames(1);
    Swipe(es, true, -300);
    // Swipe makes two moves, the one that crosses the threshold and the one by delta, and each
    // brings a report.
    ASSERT_EQ(v.drags.size(), 2u);
    // 1200 is the way the content can travel: three pages of 600 less the view of 600. The ratio
    // is therefore 0.25 and carries no sign; the direction is reported beside it.
    EXPECT_FLOAT_EQ(v.drags.back().first, 300.0f / 1200);
    EXPECT_EQ(v.drags.back().second, Move::Left);
    Swipe(es, true, 150);
    // Measured from the start of this drag, not from the first page, although the view stood on
    // page 1 when it began.
    EXPECT_FLOAT_EQ(v.drags.back().first, 150.0f / 1200);
    EXPECT_EQ(v.drags.back().second, Move::Right);
}

// A strip of tabs over a page view, bound together.
class Tabs : public ::testing::Test {
protected:
    // The page view comes first, then the strip, then the binding, since the binding refers to
    // both. The strip stays inactive until it has its titles.
    void SetUp() override {
        es = engine::testing::MakeEventSystem();
        canvas = engine::testing::MakeCanvas();
        view = MakePageView(canvas, Direction::Horizontal, 3);
        Listen(view);

        stripObject = MakeRect("Strip", canvas, {100, 520, 300, 80});
        stripObject->SetActive(false);
        auto* port = MakeImage("SegmentViewport", stripObject, {0, 0, 10, 10});
        port->AddComponent<engine::Mask>();
        FillParent(port);
        auto* content = MakeRect("SegmentContent", port, {0, 0, 10, 10});
        TopLeft(content);
        auto* holder = MakeRect("Tabs", content, {0, 0, 10, 80});
        TopLeft(holder);
        auto* row = holder->AddComponent<engine::HorizontalLayoutGroup>();
        row->childForceExpandWidth = false; // each tab as wide as its label and padding
        // Makes the holder as wide as all its tabs together, the width that the content takes over
        // at the end of this function.
        holder->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::FitMode::PreferredSize;
        auto* indicator = MakeRect("Indicator", content, {0, 0, 10, 4});
        TopLeft(indicator);
        auto* bar = MakeImage("Bar", indicator, {0, 0, 50, 4});
        // With a centred pivot the bar's anchored x is its middle, which the tests compare with
        // that of a tab.
        RectTransform::Of(bar)->SetPivot({0.5f, 0.5f});
        auto* scroll = stripObject->AddComponent<engine::ScrollRect>();
        scroll->content = RectTransform::Of(content);
        scroll->vertical = false;
        scroll->movementType =
            engine::MovementType::Unrestricted; // the strip's own placement is what is checked
        strip = stripObject->AddComponent<ZAVSegmentViewController>();
        strip->SegmentContent = RectTransform::Of(content);
        strip->SegmentViewport = RectTransform::Of(port);
        strip->segmentTitleLists = {"推荐", "Following people", "Live"};

        auto* bindingObject = SceneObject::Create("Binding", canvas);
        bindingObject->SetActive(false);
        binding = bindingObject->AddComponent<vr::PageViewAndSegmentViewBinding>();
        binding->PageViewController = view.root;
        binding->SegmentViewController = stripObject;
        // The strip wakes before the binding that is to join it to the pages. The page view has
        // been active since MakePageView.
        stripObject->SetActive(true);
        bindingObject->SetActive(true);
        // The tabs must be built and laid out by now, because the holder's width is read next.
        world.RunFrames(2);
        // The whole content is as wide as the tabs, so the strip can scroll along them.
        content->GetComponent<RectTransform>()->SetSizeWithCurrentAnchors(
            engine::Axis::Horizontal, RectTransform::Of(holder)->size().x);
    }
    // The index has to be within the strip's present tabs. The tab is fetched anew each time
    // because new titles replace the tab objects.
    RectTransform* Tab(int i) const {
        return RectTransform::Of(strip->m_SegmentTabsLists[static_cast<size_t>(i)].get());
    }
    RectTransform* Bar() const { return RectTransform::Of(SceneObject::Find("Bar")); }
    engine::Text* Label(int i) const { return Tab(i)->GetComponentInChildren<engine::Text>(); }
    void ClickTab(int i) { es->ClickOn(*Tab(i)->sceneObject()); }

    // First among the members, so the scene the raw pointers refer to is torn down after they are
    // gone.
    engine::testing::World world;
    engine::EventSystem* es{nullptr};
    SceneObject* canvas{nullptr};
    // The handlers set by Listen refer to this member, so it mustn't be replaced by another view
    // without calling Listen again.
    PageView view;
    SceneObject* stripObject{nullptr};
    ZAVSegmentViewController* strip{nullptr};
    vr::PageViewAndSegmentViewBinding* binding{nullptr};
};

TEST_F(Tabs, BuildsATabPerTitleSizedToItsLabel) {
    ASSERT_EQ(strip->m_SegmentTabsLists.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tab(i)->sceneObject()->name(), "SegmentTab" + std::to_string(i));
        EXPECT_EQ(Label(i)->text(), strip->segmentTitleLists[static_cast<size_t>(i)]);
        // 20 is the padding on both sides together. The chosen tab's label has a larger bold font,
        // so its tab is wider for the same text.
        EXPECT_NEAR(Tab(i)->size().x, Label(i)->preferredWidth() + 20, 0.01) << "the label and its padding";
        bool on = i == 0;
        EXPECT_EQ(Label(i)->fontSize, on ? 24 : 20);
        EXPECT_EQ(Label(i)->fontStyle, on ? engine::FontStyle::Bold : engine::FontStyle::Normal);
        EXPECT_EQ(Label(i)->color, on ? strip->SelectTabColor : strip->NoSelectTabColor);
    }
    // The bar spans the label without the padding, hence the same 20 taken off.
    EXPECT_NEAR(Bar()->size().x, Tab(0)->size().x - 20, 0.01);
    EXPECT_NEAR(Bar()->anchoredPosition().x, Tab(0)->anchoredPosition().x, 0.01);
}

// Swipes on the pages and clicks on the tabs; after each, which page shows and which tab is chosen.
TEST_F(Tabs, StripAndPagesFollowEachOther) {
    // The order of the steps matters, as each starts from the page and tab the one before it left.
    // A swipe of 320 is just past half of 600.
    struct Step {
        const char* what;
        int tab;      // a tab to click, or -1
        float swipe;  // else a horizontal swipe
        int expected; // page shown and tab chosen afterwards
    };
    const std::vector<Step> steps = {
        {"swipe to the next page", -1, -320, 1},
        {"and on to the last", -1, -320, 2},
        {"a tab shows its page", 0, 0, 0},
        {"a swipe from a page a tab chose goes to its neighbour", -1, -320, 1},
        {"the first tab can be clicked again after the swipe", 0, 0, 0},
        {"a tab further along", 2, 0, 2},
        {"a swipe back from there", -1, 320, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.tab >= 0)
            ClickTab(s.tab);
        else
            Swipe(es, true, s.swipe);
        // Leaves time for the choice to pass through the binding and for the tab widths to settle,
        // since the chosen label changes its font.
        world.RunFrames(3);
        EXPECT_EQ(view.Shown(), s.expected);
        EXPECT_EQ(strip->GetCurrentSelectIndex(), s.expected);
        EXPECT_EQ(Label(s.expected)->fontStyle, engine::FontStyle::Bold);
        EXPECT_TRUE(Tab(s.expected)->GetComponent<engine::Toggle>()->isOn());
        EXPECT_NEAR(Bar()->anchoredPosition().x, Tab(s.expected)->anchoredPosition().x, 0.01)
            << "the bar sits under it";
        // The strip scrolls the chosen tab to its middle where it can.
        float W = RectTransform::Of(stripObject)->size().x, x = Tab(s.expected)->anchoredPosition().x;
        float width = strip->SegmentContent->size().x;
        // W is 300, so a tab nearer than 150 to the start leaves the strip at 0, and one within
        // 150 of the end puts the strip at its far end. In a strip 500 wide, x = 200 gives 150 -
        // 200 = -50, while x = 400 gives 300 - 500 = -200.
        float expectedX = x < W / 2 ? 0 : width <= x + W / 2 ? W - width : W / 2 - x;
        EXPECT_NEAR(strip->SegmentContent->anchoredPosition().x, expectedX, 0.01);
    }
}

TEST_F(Tabs, TheBarStretchesTowardsTheNeighbourDuringADragAndSettlesAfter) {
    float left = Bar()->screenRect().x;
    float w = Label(0)->sceneObject()->GetComponent<RectTransform>()->size().x;
    float next = Label(1)->sceneObject()->GetComponent<RectTransform>()->size().x;
    es->PointerDown({400, 300});
    // This move only starts the drag. The ratio counts from 389, so the next one makes 389 - 149 =
    // 240.
    es->PointerMove({389, 300});
    es->PointerMove({149, 300}); // 240 of 1200: ratio 0.2
    EXPECT_NEAR(Bar()->screenRect().x, left, 0.01) << "its left edge stays";
    // The bar grows by the ratio times the distance to the far edge of the neighbour's label. With
    // widths of 40 and 100 it would be 40 + (40 + 100 - 20) * 0.2 = 64.
    EXPECT_NEAR(Bar()->size().x, w + (w + next - 20) * 0.2f, 0.01);
    // The finger is still down. The strip also places the bar while frames run, and that must not
    // undo the stretch.
    world.RunFrames(2);
    EXPECT_NEAR(Bar()->screenRect().x, left, 0.01) << "the frames leave it to the drag";
    es->PointerUp({149, 300});
    world.RunFrames(3);
    // The centred pivot has to be back before the next check, because anchored positions compare
    // with the tab's only around the same point.
    EXPECT_EQ(Bar()->pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_NEAR(Bar()->anchoredPosition().x, Tab(0)->anchoredPosition().x, 0.01)
        << "short of half: back under tab 0";
    EXPECT_NEAR(Bar()->size().x, Tab(0)->size().x - 20, 0.01);
}

// Tab 1 is chosen first because tab 0 is also the starting choice and would not show whether the
// choice was kept.
TEST_F(Tabs, NewTitlesRebuildTheTabsAndKeepTheChoice) {
    ClickTab(1);
    world.RunFrames(1);
    strip->SetSegmentTitleLists({"A", "B", "C", "D"});
    // The old tabs leave the scene with this frame. Without it the toggle group could still hold
    // three of them beside the four new ones.
    world.RunFrames(1);
    ASSERT_EQ(strip->m_SegmentTabsLists.size(), 4u);
    EXPECT_EQ(strip->m_ContentToggleGroup->sceneObject()->children().size(), 4u) << "the old tabs are gone";
    EXPECT_EQ(Label(3)->text(), "D");
    EXPECT_EQ(strip->GetCurrentSelectIndex(), 1);
    EXPECT_EQ(Label(1)->fontStyle, engine::FontStyle::Bold);
    EXPECT_TRUE(Tab(1)->GetComponent<engine::Toggle>()->isOn());
}

TEST_F(Tabs, TheRememberedTabComesBackWhenTheScreenShowsAgain) {
    ClickTab(2);
    world.RunFrames(1);
    binding->sceneObject()->SetActive(false);
    // Hiding the binding is what stores the tab; nothing has called SetCurrentIndex.
    EXPECT_EQ(binding->CurrentIndex, 2);
    // Moves the strip without telling the binding, so the strip shows 0 while 2 is remembered.
    strip->SelectTabWithoutNotify(0); // the screen was reset while hidden
    binding->sceneObject()->SetActive(true);
    world.RunFrames(2);
    EXPECT_EQ(strip->GetCurrentSelectIndex(), 2);
    EXPECT_EQ(view.Shown(), 2);
    // isFix is true while the binding still waits to restore the tab, and turns false once it has
    // done so.
    EXPECT_FALSE(binding->isFix) << "restored once";

    // Shown again on the remembered tab, it keeps watching until the strip shows another.
    binding->sceneObject()->SetActive(false);
    binding->sceneObject()->SetActive(true);
    world.RunFrames(3);
    EXPECT_TRUE(binding->isFix) << "nothing to restore while the tabs agree";
    // The strip leaves the remembered tab silently after two quiet rounds, which shows that the
    // waiting has no time limit of a frame or two.
    strip->SelectTabWithoutNotify(1);
    world.RunFrames(2);
    EXPECT_EQ(strip->GetCurrentSelectIndex(), 2) << "the remembered tab comes back";
    EXPECT_EQ(view.Shown(), 2);
    EXPECT_FALSE(binding->isFix);

    // The user's own first switch after showing stands.
    binding->sceneObject()->SetActive(false);
    binding->sceneObject()->SetActive(true);
    world.RunFrames(2);
    // This too takes the strip away from the remembered tab while the binding is waiting, but a
    // click is the user's choice and must not be undone.
    ClickTab(0);
    world.RunFrames(3);
    EXPECT_EQ(strip->GetCurrentSelectIndex(), 0);
    EXPECT_EQ(view.Shown(), 0);

    // The strip has tabs 0 to 2. The jump must leave it alone and bring the stored index back to
    // the tab that shows.
    binding->SetCurrentIndex(5); // more than the strip has
    binding->JumpLastIndexTab();
    world.RunFrames(1);
    EXPECT_EQ(binding->CurrentIndex, 0);
    EXPECT_EQ(strip->GetCurrentSelectIndex(), 0);
    EXPECT_EQ(view.Shown(), 0);
}

// Buttons and pages are paired by their place in the two lists, with a bar that slides under the
// chosen button.
class ButtonPages : public ::testing::Test {
protected:
    void SetUp() override {
        es = engine::testing::MakeEventSystem();
        auto* canvas = engine::testing::MakeCanvas();
        root = SceneObject::Create("Switcher", canvas);
        root->SetActive(false);
        pages = root->AddComponent<vr::VESKPageViewController>();
        for (int i = 0; i < 3; ++i) {
            // The buttons start at x = 100, 300 and 500, which are also the places the bar is
            // checked against.
            auto* b = MakeImage("Button" + std::to_string(i), canvas, {100.0f + 200 * i, 800, 150, 60});
            engine::testing::MakeText("Label", b, {0, 0, 150, 60}, "tab");
            pages->SegmentLists.emplace_back(b->AddComponent<engine::Button>());
            pages->PageLists.emplace_back(MakeRect("Page" + std::to_string(i), canvas, {0, 0, 10, 10}));
        }
        bar = MakeRect("SliderBar", canvas, {100, 780, 150, 4});
        pages->SliderBar = bar;
        // Set before activation, so it would also catch a report for the page shown at the start.
        // The tests expect none.
        pages->SwitchSuccessHandler = [this](int i) { switched.push_back(i); };
        root->SetActive(true);
        world.RunFrames(1);
    }
    // One digit for each page in list order, 1 for active: "100" means that page 0 alone is shown.
    std::string ShownPages() const {
        std::string s;
        for (auto& p : pages->PageLists)
            s += p->activeSelf() ? '1' : '0';
        return s;
    }
    float Alpha(int i) const {
        return pages->SegmentLists[static_cast<size_t>(i)]->GetComponentInChildren<engine::Text>()->color.a;
    }

    engine::testing::World world;
    engine::EventSystem* es{nullptr};
    SceneObject* root{nullptr};
    SceneObject* bar{nullptr};
    vr::VESKPageViewController* pages{nullptr};
    std::vector<int> switched;
};

TEST_F(ButtonPages, AButtonShowsItsPageLightsItsLabelAndSlidesTheBar) {
    EXPECT_EQ(ShownPages(), "100");
    es->ClickOn(*pages->SegmentLists[2]->sceneObject());
    // The page changes within the click. The bar alone needs time.
    EXPECT_EQ(ShownPages(), "001");
    EXPECT_EQ(pages->GetCurrentIndex(), 2);
    EXPECT_EQ(switched, std::vector<int>{2});
    EXPECT_FLOAT_EQ(Alpha(2), 1);
    EXPECT_FLOAT_EQ(Alpha(0), 0.6f);
    // The bar goes from 100 to 500 and is caught about midway; after 0.55 seconds in all it must
    // have arrived.
    world.Advance(0.25);
    float x = RectTransform::Of(bar)->anchoredPosition().x;
    EXPECT_GT(x, 100);
    EXPECT_LT(x, 500) << "on its way";
    world.Advance(0.3);
    EXPECT_FLOAT_EQ(RectTransform::Of(bar)->anchoredPosition().x, 500);

    es->ClickOn(*pages->SegmentLists[2]->sceneObject());
    EXPECT_EQ(switched, std::vector<int>{2}) << "the chosen button again does nothing";
    // An index without a page leaves the shown page as it was instead of hiding them all.
    pages->JumpPageWithIndex(7);
    EXPECT_EQ(ShownPages(), "001") << "no such page";
}

TEST_F(ButtonPages, ShownAgainItStartsOnTheFirstPageAndEveryButtonWorks) {
    es->ClickOn(*pages->SegmentLists[1]->sceneObject());
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(ShownPages(), "100");
    EXPECT_EQ(pages->GetCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(Alpha(0), 1);
    // No time has passed since the root was shown again, so the bar is put back directly and
    // doesn't slide.
    EXPECT_FLOAT_EQ(RectTransform::Of(bar)->anchoredPosition().x, 100);
    es->ClickOn(*pages->SegmentLists[1]->sceneObject());
    EXPECT_EQ(ShownPages(), "010");
    // The return to page 0 isn't reported. The second 1 shows that the earlier choice was
    // forgotten, or the click would have counted as a repeat.
    EXPECT_EQ(switched, (std::vector<int>{1, 1}));
}

TEST(ButtonPagesSetUp, SaysWhenButtonsAndPagesDoNotPair) {
    engine::testing::World world;
    auto* root = SceneObject::Create("Switcher");
    root->SetActive(false);
    auto* pages = root->AddComponent<vr::VESKPageViewController>();
    // One page against no buttons. The mismatch is found on activation, so the list has to be
    // filled before that.
    pages->PageLists.emplace_back(SceneObject::Create("Page"));
    root->SetActive(true);
    EXPECT_TRUE(world.log().Contains("请检查 Segment和Page的数量是否一致"));
}

} // namespace
