/*
 * Checks which UI objects lie under a screen point, in what order, and which handler then gets the
 * pointer event. The tests build images under the fixture's canvas and either list the hits
 * through HitNames or send pointer events and count what arrives, in a Recorder or a button
 * callback. Rectangles are x, y, width and height relative to the parent, so each expected hit can
 * be worked out from the numbers. The order in which siblings are made matters, as later ones lie
 * on top. The last test clicks by object path through World instead.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// Keeps the order of RaycastAll, topmost first, so a comparison checks the order as well as the
// set of hits.
std::vector<std::string> HitNames(EventSystem& es, Vec2 p) {
    std::vector<std::string> out;
    for (auto& h : es.RaycastAll(p))
        out.push_back(h.object->name());
    return out;
}

class UiRaycast : public ::testing::Test {
protected:
    // Declared first because members are initialised in this order: the world exists before the
    // event system and canvas are made, and is destroyed after the pointers to them are gone.
    World world;
    EventSystem* es{MakeEventSystem()};
    SceneObject* canvas{MakeCanvas()};
};

TEST_F(UiRaycast, TopmostFirstBySortingOrderThenLaterSiblingsAndChildren) {
    auto* back = MakeImage("Back", canvas, {0, 0, 400, 400});
    MakeImage("BackChild", back, {10, 10, 100, 100});
    MakeImage("Front", canvas, {50, 50, 400, 400});
    auto* top = MakeCanvas("Popup", 5);
    MakeImage("Dialog", top, {0, 0, 200, 200});

    // The point (60, 60) lies in all four rectangles. At (300, 300) the dialog, which ends at 200,
    // and the back child, which ends at 110, drop out.
    EXPECT_EQ(HitNames(*es, {60, 60}), (std::vector<std::string>{"Dialog", "Front", "BackChild", "Back"}));
    EXPECT_EQ(HitNames(*es, {300, 300}), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_TRUE(HitNames(*es, {1000, 1000}).empty());

    // moving the back panel to the end puts it (and its child) on top
    back->transform().SetAsLastSibling();
    // The dialog stays first, because its canvas has the higher sorting order and sibling order
    // counts only within a canvas.
    EXPECT_EQ(HitNames(*es, {60, 60}), (std::vector<std::string>{"Dialog", "BackChild", "Back", "Front"}));
}

// Both images cover the same area, so whatever takes the upper one out must leave the lower one as
// the only hit. Each switch is put back before the next, so every rule is tried alone.
TEST_F(UiRaycast, PassThroughRules) {
    MakeImage("Below", canvas, {0, 0, 500, 500});
    auto* above = MakeImage("Above", canvas, {0, 0, 500, 500});
    auto* img = above->GetComponent<Image>();
    EXPECT_EQ(HitNames(*es, {100, 100}).front(), "Above");

    img->raycastTarget = false;
    EXPECT_EQ(HitNames(*es, {100, 100}), std::vector<std::string>{"Below"});
    img->raycastTarget = true;

    // a hit filter that only takes the left half
    img->hitFilter = [](Vec2 p) { return p.x < 250; };
    EXPECT_EQ(HitNames(*es, {100, 100}).front(), "Above");
    EXPECT_EQ(HitNames(*es, {300, 100}), std::vector<std::string>{"Below"});
    img->hitFilter = nullptr;

    img->SetEnabled(false);
    EXPECT_EQ(HitNames(*es, {100, 100}), std::vector<std::string>{"Below"});
    img->SetEnabled(true);
    above->SetActive(false);
    EXPECT_EQ(HitNames(*es, {100, 100}), std::vector<std::string>{"Below"});
}

TEST_F(UiRaycast, MaskClipsItsSubtreeToItsRectangle) {
    auto* view = MakeImage("View", canvas, {100, 100, 200, 200});
    view->AddComponent<Mask>();
    // In canvas terms the row runs from x = 50 to 450 and the view from 100 to 300. The points at
    // 60 and 400 are therefore on the row but outside the mask.
    MakeImage("Row", view, {-50, 0, 400, 50}); // sticks out on both sides

    EXPECT_EQ(HitNames(*es, {150, 120}), (std::vector<std::string>{"Row", "View"}));
    EXPECT_TRUE(HitNames(*es, {60, 120}).empty());
    EXPECT_TRUE(HitNames(*es, {400, 120}).empty());

    // With the mask off the row is hit at 60 again. The view is not in the list, since its own
    // rectangle starts at 100.
    view->GetComponent<Mask>()->SetEnabled(false);
    EXPECT_EQ(HitNames(*es, {60, 120}), std::vector<std::string>{"Row"});
}

TEST_F(UiRaycast, CanvasGroupsBlockRaysOrInteraction) {
    MakeImage("Below", canvas, {0, 0, 500, 500});
    auto* panel = MakeRect("Panel", canvas, {0, 0, 500, 500});
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* buttonObj = MakeImage("OK", panel, {0, 0, 100, 100});
    int clicks = 0;
    buttonObj->AddComponent<Button>()->onClick.Add([&] { ++clicks; });

    group->blocksRaycasts = false;
    EXPECT_EQ(HitNames(*es, {50, 50}), std::vector<std::string>{"Below"});

    // a nested group that ignores its parents catches rays again
    auto* inner = buttonObj->AddComponent<CanvasGroup>();
    // The button's own group has default settings, so once it stops listening to the panel's group
    // the button catches rays although the panel still lets them through.
    inner->ignoreParentGroups = true;
    EXPECT_EQ(HitNames(*es, {50, 50}).front(), "OK");
    // The inner group must be out of the way here, or it would go on shielding the button from the
    // panel's group and the interactable check below would not reach it.
    buttonObj->GetComponent<CanvasGroup>()->SetEnabled(false);

    group->blocksRaycasts = true;
    // Rays are blocked again, so the click does land on the button. It is the group's interactable
    // flag that keeps the callback from running.
    group->interactable = false;
    es->Click({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(buttonObj->GetComponent<Button>()->currentState(), SelectionState::Disabled);

    group->interactable = true;
    es->Click({50, 50});
    EXPECT_EQ(clicks, 1);
}

// Records what reaches an object.
class Recorder final : public Component,
                       public PointerClickHandler,
                       public PointerDownHandler,
                       public PointerEnterHandler,
                       public PointerExitHandler {
public:
    // One entry for each click delivered, so the size gives the number of clicks and the values
    // give the count each one carried.
    std::vector<int> clickCounts;
    int downs{0}, enters{0}, exits{0};
    void OnPointerClick(const PointerEvent& e) override { clickCounts.push_back(e.clickCount); }
    void OnPointerDown(const PointerEvent&) override { ++downs; }
    void OnPointerEnter(const PointerEvent&) override { ++enters; }
    void OnPointerExit(const PointerEvent&) override { ++exits; }
};

TEST_F(UiRaycast, SecondClickWithinMultiClickTimeOnSameObjectCountsTwo) {
    auto* a = MakeImage("A", canvas, {0, 0, 100, 100})->AddComponent<Recorder>();
    auto* b = MakeImage("B", canvas, {200, 0, 100, 100})->AddComponent<Recorder>();

    es->Click({50, 50});
    // A pause of 0.2 seconds continues the count to 2, while the 0.5 seconds after the second
    // click start it again at 1.
    world.Advance(0.2);
    es->Click({50, 50});
    world.Advance(0.5);
    es->Click({50, 50});
    EXPECT_EQ(a->clickCounts, (std::vector<int>{1, 2, 1}));

    // another object in between starts the count again, and time is unscaled
    es->Click({250, 50});
    // Only one frame passes before the click returns to A, so the count of 1 comes from the click
    // on B in between and not from a long pause.
    world.RunFrames(1);
    es->Click({50, 50});
    Time::SetTimeScale(0);
    world.Advance(0.1);
    es->Click({50, 50});
    EXPECT_EQ(a->clickCounts, (std::vector<int>{1, 2, 1, 1, 2}));
    EXPECT_EQ(b->clickCounts, std::vector<int>{1});
}

TEST_F(UiRaycast, EventsBubbleToNearestHandlerAndHoverTracksTheChain) {
    auto* panel = MakeImage("Panel", canvas, {0, 0, 300, 300});
    auto* rec = panel->AddComponent<Recorder>();
    auto* buttonObj = MakeImage("Button", panel, {0, 0, 100, 100});
    int clicks = 0;
    buttonObj->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    MakeText("Label", buttonObj, {0, 0, 100, 100}, "OK");

    es->Click({50, 50}); // lands on the label, which handles nothing
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(rec->clickCounts.empty()) << "the nearest handler takes the click";
    EXPECT_EQ(rec->enters, 1) << "entering the label enters every object above it";

    // This point is off the button and its label but still inside the panel, so the panel must not
    // see an exit. Only the move to (1000, 1000) leaves it.
    es->PointerMove({200, 200});
    EXPECT_EQ(rec->exits, 0);
    es->Click({200, 200});
    EXPECT_EQ(rec->clickCounts.size(), 1u);
    es->PointerMove({1000, 1000});
    EXPECT_EQ(rec->exits, 1);
}

TEST_F(UiRaycast, PressReleasedElsewhereIsNoClick) {
    auto* a = MakeImage("A", canvas, {0, 0, 100, 100})->AddComponent<Recorder>();
    es->PointerDown({50, 50});
    // The release point is outside A, so the press is recorded but no click follows.
    es->PointerUp({500, 500});
    EXPECT_EQ(a->downs, 1);
    EXPECT_TRUE(a->clickCounts.empty());
}

TEST_F(UiRaycast, HarnessClickGoesThroughTheEventSystemAndReportsWhatStopsIt) {
    auto* panel = MakeImage("Panel", canvas, {0, 0, 400, 400});
    int clicks = 0;
    MakeImage("OK", panel, {0, 0, 100, 100})->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    EXPECT_TRUE(world.Click("Canvas/Panel/OK"));
    EXPECT_EQ(clicks, 1);

    auto* cover = MakeImage("Cover", canvas, {0, 0, 1920, 1080});
    // The macro passes only if the click itself reports exactly one non-fatal test failure
    // containing this text. The cover is a later sibling over the whole area, so it lies above the
    // button.
    EXPECT_NONFATAL_FAILURE(world.Click("Canvas/Panel/OK"), "blocked by \"Canvas/Cover\"");
    // The cover goes first, so that the next failure can only come from the inactive panel. The
    // message names that parent and not the button below it.
    cover->SetActive(false);
    panel->SetActive(false);
    EXPECT_NONFATAL_FAILURE(world.Click("Canvas/Panel/OK"), "\"Canvas/Panel\" is inactive");
    EXPECT_NONFATAL_FAILURE(world.Click("Canvas/Nope"), "no object \"Canvas/Nope\"");
    // Still 1 from the first click: none of the three failed clicks reached the callback.
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace engine::testing
