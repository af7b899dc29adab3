/*
 * Copies of object trees are compared with their originals: fields, references, active and enabled
 * flags, and the moment Awake runs. A probe component records in Awake what it can see, which
 * shows whether a copy was complete by then. The remaining tests cover when layout runs, how a
 * scroll drag copes with another component moving the content, and how tags combine with a label's
 * own style. Layout is checked around whole frames, because changes wait for the frame's layout
 * pass unless a rebuild is asked for.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ObjectCopy.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutOverride.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

namespace engine::testing {

// What a copy's Awake sees of its own fields and of the tree around it.
class CopyProbe final : public Component {
public:
    std::string label;
    Ref<SceneObject> partner;
    // This and the counter are not named in Describe, so they tell what happened to the copy
    // itself: a fresh copy's counter starts at 0 whatever the original's stands at.
    std::string seenInAwake;
    int awakes{0};
    void Awake() override {
        ++awakes;
        // The result joins both fields, such as "t/none" for a label "t" with no partner, so one
        // string shows whether each was set before Awake.
        seenInAwake = label + "/" + (partner ? partner->Path() : "none");
    }
    static void Describe(TypeBuilder<CopyProbe>& b) {
        // Names the fields a copy takes over; a new field that copies should carry has to be added
        // here.
        b.Field("label", &CopyProbe::label).Field("partner", &CopyProbe::partner);
    }
};
ENGINE_COMPONENT(CopyProbe)

// Not registered: a copy cannot make one.
class Unlisted final : public Component {};

namespace {

TEST(ObjectCopy, CopiesTheTreeWithItsFieldsAndPointsInnerReferencesIntoTheCopy) {
    World world;
    auto* canvas = MakeCanvas();
    auto* list = MakeRect("List", canvas, {100, 100, 400, 600});
    // The group lies outside the row's tree, so the copy has no counterpart for it and must keep
    // pointing at this one.
    auto* outside = SceneObject::Create("Tabs", canvas)->AddComponent<ToggleGroup>();

    auto* row = MakeRect("Row", list, {20, 30, 300, 80});
    auto* title = MakeText("Title", row, {10, 10, 200, 40}, "hello");
    title->fontSize = 31;
    auto* titleRect = RectTransform::Of(title->sceneObject());
    titleRect->SetAnchors({0, 0}, {1, 1}); // stretched: its size depends on the parent's
    // With the anchors at the parent's corners the delta is added to the parent's size: 300 - 20
    // by 80 - 20 gives 280 by 60. The copy's title can only match if the copied row has its size
    // too.
    titleRect->SetSizeDelta({-20, -20});
    auto* toggle = row->AddComponent<Toggle>();
    toggle->graphic = title;
    toggle->SetGroup(outside);
    toggle->SetIsOnWithoutNotify(true);
    auto* probe = row->AddComponent<CopyProbe>();
    probe->label = "original";
    probe->partner = title->sceneObject();
    // The copy must drop this component, log that it did, and still copy the rest of the row.
    row->AddComponent<Unlisted>();
    auto* hidden = MakeRect("Hidden", row, {0, 0, 10, 10});
    // An inactive object and a disabled component are separate flags, so the tree holds one of
    // each.
    hidden->SetActive(false);
    MakeImage("Off", row, {0, 0, 10, 10})->GetComponent<Image>()->SetEnabled(false);
    world.RunFrames(1);

    SceneObject* copy = Instantiate(*row, list);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), list);
    EXPECT_EQ(copy->name(), "Row");
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    EXPECT_TRUE(world.log().Contains("unregistered type"));

    auto* copyTitle = copy->FindDescendant("Title")->GetComponent<Text>();
    EXPECT_EQ(copyTitle->text(), "hello");
    EXPECT_EQ(copyTitle->fontSize, 31);
    EXPECT_EQ(RectTransform::Of(copy)->anchoredPosition(), RectTransform::Of(row)->anchoredPosition());
    EXPECT_EQ(RectTransform::Of(copyTitle->sceneObject())->screenRect().width, titleRect->screenRect().width);
    EXPECT_EQ(RectTransform::Of(copyTitle->sceneObject())->anchoredPosition(), titleRect->anchoredPosition());

    auto* copyToggle = copy->GetComponent<Toggle>();
    EXPECT_TRUE(copyToggle->isOn());
    EXPECT_EQ(copyToggle->graphic.get(), copyTitle) << "a reference inside the tree follows the copy";
    EXPECT_EQ(copyToggle->group(), outside) << "one outside stays";
    EXPECT_FALSE(toggle->isOn()) << "the copy joined the group and took the choice, as any new member";

    auto* copyProbe = copy->GetComponent<CopyProbe>();
    // The string was built during Awake, so this shows that the label and the partner were in
    // place before Awake ran, not filled in afterwards.
    EXPECT_EQ(copyProbe->seenInAwake, "original/" + copyTitle->sceneObject()->Path());
    EXPECT_FALSE(copy->FindDescendant("Hidden")->activeSelf());
    EXPECT_FALSE(copy->FindDescendant("Off")->GetComponent<Image>()->enabled());
}

TEST(ObjectCopy, AnInactiveOriginalGivesAnInactiveCopyThatWakesOnActivation) {
    World world;
    auto* canvas = MakeCanvas();
    auto* tmpl = MakeRect("Template", canvas, {0, 0, 100, 40});
    tmpl->AddComponent<CopyProbe>()->label = "t";
    // Deactivated only after the probe was added, so the original may have woken already; the copy
    // must still start asleep.
    tmpl->SetActive(false);

    SceneObject* copy = Instantiate(*tmpl, canvas);
    auto* probe = copy->GetComponent<CopyProbe>();
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(probe->awakes, 0);
    // Activation is what wakes the copy, and its label has to have survived until then.
    copy->SetActive(true);
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(probe->seenInAwake, "t/none");
}

TEST(LayoutPasses, MovingARectangleLaysNothingOutAndRebuildIfDirtyMeasuresAtOnce) {
    World world;
    auto* canvas = MakeCanvas();
    auto* content = MakeRect("Content", canvas, {0, 0, 200, 10});
    content->AddComponent<VerticalLayoutGroup>();
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    // The content starts 10 high and the fitter brings it to its single row's 50.
    fitter->verticalFit = FitMode::PreferredSize;
    auto* row = MakeRect("Row", content, {0, 0, 200, 50});
    row->AddComponent<LayoutOverride>()->preferredHeightValue = 50;
    world.RunFrames(1);
    auto* rt = RectTransform::Of(content);
    EXPECT_EQ(rt->size().y, 50);

    // Something moves the row by hand: moving lays nothing out, so it stays where it was put.
    RectTransform::Of(row)->SetAnchoredPosition({7, -3});
    // Had the move marked the layout as changed, this frame would put the row back in its place.
    world.RunFrames(1);
    EXPECT_EQ(RectTransform::Of(row)->anchoredPosition(), (Vec2{7, -3}));

    auto* second = MakeRect("Second", content, {0, 0, 200, 30});
    second->AddComponent<LayoutOverride>()->preferredHeightValue = 30;
    EXPECT_EQ(rt->size().y, 50) << "laid out in the frame's layout pass";
    // The new row has already marked the content, so the rebuild runs here without a frame: 50 +
    // 30 = 80.
    LayoutSystem::RebuildIfDirty(*rt);
    EXPECT_EQ(rt->size().y, 80);
}

TEST(ScrollRectDrag, AMoveOfTheContentByAnotherComponentDuringADragNeitherJumpsNorFlings) {
    World world;
    auto* es = MakeEventSystem();
    auto* canvas = MakeCanvas();
    auto* view = MakeImage("View", canvas, {0, 0, 200, 200});
    // The content's top is at -800 + 1000 = 200, level with the view's top, so there is room to
    // drag it upwards.
    auto* content = MakeRect("Content", view, {0, -800, 200, 1000});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = RectTransform::Of(content);
    scroll->horizontal = false;
    auto* rt = RectTransform::Of(content);
    world.RunFrames(1);

    es->PointerDown({100, 100});
    for (int y = 100; y <= 150; y += 10) {
        es->PointerMove({100, static_cast<float>(y)});
        // A frame after each move gives the scroll rect time to work out a speed from the drag.
        world.RunFrames(1);
    }
    float before = rt->screenRect().y;
    // A list flips its content's pivot in place mid-drag: the anchored position changes, the
    // content does not move on screen.
    Vec2 pos = rt->anchoredPosition();
    Vec2 size = rt->size();
    rt->SetPivot({0, 1});
    // The anchored position is that of the pivot. Moving the pivot from the bottom edge to the top
    // raises it by the full height of 1000, so adding the height leaves the rectangle where it
    // was.
    rt->SetAnchoredPosition({pos.x, pos.y + size.y});
    ASSERT_NEAR(rt->screenRect().y, before, 1e-3);
    world.RunFrames(1);
    es->PointerMove({100, 160});
    // The pointer went from 150 to 160, so the content must rise by exactly 10; a drag still
    // measured from the old anchored position would be off by the 1000.
    EXPECT_NEAR(rt->screenRect().y, before + 10, 1e-3) << "the drag goes on from where the content is";
    world.RunFrames(1);
    // Taken as movement, 1000 units within one frame would read as a huge speed and fling the list
    // on release.
    EXPECT_LT(std::fabs(scroll->velocity.y), 2000) << "the pivot's move is no speed";
    es->PointerUp({100, 160});
}

TEST(TextStyle, ALabelsFontStyleIsTheBaseThatTagsAddTo) {
    TextSettings st;
    st.bold = true;
    auto layout = TextGenerator::Generate("a<i>b</i></b>c", st);
    // Tags make no glyphs, so only a, b and c are counted.
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_TRUE(layout.glyphs[0].bold);
    // Bold comes from the label and italic from the tag, so b has both.
    EXPECT_TRUE(layout.glyphs[1].bold && layout.glyphs[1].italic);
    EXPECT_TRUE(layout.glyphs[2].bold) << "a stray closing tag does not undo the label's own style";
    EXPECT_FALSE(layout.glyphs[2].italic);
}

} // namespace
} // namespace engine::testing
