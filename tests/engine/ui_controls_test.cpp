/*
 * Simulated clicks, drags and typing drive toggles, a slider, a scroll list and a text field, and
 * the tests check the resulting state and callbacks. Every test gets its own world, event system
 * and canvas from the fixture and builds its controls under that canvas. Input then goes in by
 * object path through the world or by screen point through the event system. Rectangles are x, y,
 * width, height with y upwards, so a point's target follows from the numbers.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

class UiControls : public ::testing::Test {
protected:
    // Members are built in declaration order, so the world exists before the two helpers below
    // run; keep it first.
    World world;
    EventSystem* es{MakeEventSystem()};
    SceneObject* canvas{MakeCanvas()};
};

std::string OnPattern(const std::vector<Toggle*>& ts) {
    std::string s;
    for (auto* t : ts)
        s += t->isOn() ? '1' : '0';
    return s;
}

TEST_F(UiControls, ToggleGroupWithoutSwitchOffKeepsExactlyOneOn) {
    auto* group = MakeRect("Tabs", canvas, {0, 0, 300, 100})->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeImage("Tab" + std::to_string(i), group->sceneObject(), {i * 100.0f, 0, 100, 100})
                      ->AddComponent<Toggle>();
        // Tabs 1 and 2 are already on when they join, so the group has to settle the conflict.
        t->SetIsOnWithoutNotify(i > 0); // two on at first
        t->SetGroup(group);
        t->onValueChanged.Add(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(t);
    }
    world.RunFrames(1);
    EXPECT_EQ(OnPattern(tabs), "001") << "of several on, the last to join stays";

    changes.clear();
    ASSERT_TRUE(world.Click("Canvas/Tabs/Tab0"));
    EXPECT_EQ(OnPattern(tabs), "100");
    // The old choice reports off before the new one reports on, so a listener never hears of two
    // being on.
    EXPECT_EQ(changes, (std::vector<std::string>{"2-", "0+"}));

    ASSERT_TRUE(world.Click("Canvas/Tabs/Tab0")); // the one on cannot go off
    EXPECT_EQ(OnPattern(tabs), "100");
    // A change made from code is held to the same rule as a click.
    tabs[0]->SetIsOn(false);
    EXPECT_EQ(OnPattern(tabs), "100");

    // the member that was on leaves: the group turns its first member on
    tabs[0]->sceneObject()->SetActive(false);
    EXPECT_EQ(OnPattern({tabs[1], tabs[2]}), "10");

    group->allowSwitchOff = true;
    ASSERT_TRUE(world.Click("Canvas/Tabs/Tab1"));
    EXPECT_EQ(OnPattern({tabs[1], tabs[2]}), "00");
}

TEST_F(UiControls, SliderFollowsThePointerInWholeNumbers) {
    auto* slider = MakeImage("Volume", canvas, {100, 0, 200, 20})->AddComponent<Slider>();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });

    es->Click({163, 10}); // 31.5 % of the way
    EXPECT_EQ(slider->value(), 3);
    es->Drag({163, 10}, {400, 10}, 4); // past the end clamps
    EXPECT_EQ(slider->value(), 10);
    slider->direction = SliderDirection::RightToLeft;
    // From the right, 150 lies at 1 - 50/200 = 0.75 of the way, and 7.5 rounds to 8.
    es->Click({150, 10});
    EXPECT_EQ(slider->value(), 8);
    slider->SetValueWithoutNotify(1);
    // The four drag steps are 59.25 apart and give 6, 9, 10 and 10. Only changes are reported, so
    // neither the second press at 3 nor the repeated 10 shows up, and the silent set to 1 adds
    // nothing.
    EXPECT_EQ(seen, (std::vector<float>{3, 6, 9, 10, 8}));
}

TEST_F(UiControls, DraggingAListTakesThePressFromTheButtonUnderIt) {
    auto* view = MakeImage("View", canvas, {0, 0, 200, 200});
    // The content spans y -400 to 200, so its top meets the view's top and 400 of its 600 are
    // hidden below. The row then covers y 100 to 150 on screen.
    auto* content = MakeRect("Content", view, {0, -400, 200, 600});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = RectTransform::Of(content);
    scroll->horizontal = false;
    scroll->inertia = false;
    int clicks = 0;
    MakeImage("Row", content, {0, 500, 200, 50})->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4); // at the top

    es->Drag({100, 120}, {100, 220}, 5); // starts on the row, drags the list up by 100
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(RectTransform::Of(content)->anchoredPosition().y, -300, 1e-3);
    // 100 of the 400 hidden units have been scrolled: 1 - 100/400 = 0.75.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4);

    // a short press-release on the row stays a click
    es->Click({100, 220});
    EXPECT_EQ(clicks, 1);

    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(RectTransform::Of(content)->anchoredPosition().y, 0, 1e-3);
}

// The least a text field needs: the harness types into anything implementing the interface.
class FakeField final : public Selectable, public TextEntry {
public:
    const std::string& text() const override { return m_text; }
    void SetText(std::string t) override { m_text = std::move(t); }

private:
    std::string m_text;
};

TEST_F(UiControls, TypeClicksTheFieldThenEndsTheEdit) {
    auto* obj = MakeImage("Name", canvas, {0, 0, 300, 50});
    auto* field = obj->AddComponent<FakeField>();
    std::vector<std::string> ended;
    field->onEndEdit.Add([&](std::string t) { ended.push_back(t); });

    ASSERT_TRUE(world.Type("Canvas/Name", "小明 Li"));
    EXPECT_EQ(field->text(), "小明 Li");
    // One entry for the whole text: the edit ends once, not once per character.
    EXPECT_EQ(ended, std::vector<std::string>{"小明 Li"});
    EXPECT_EQ(es->currentSelected(), obj) << "typing went through a click on the field";

    MakeImage("Label", canvas, {400, 0, 100, 50});
    // Type reports the problem as a test failure of its own, and this macro passes only if exactly
    // one such failure occurs and its message contains the given words.
    EXPECT_NONFATAL_FAILURE(world.Type("Canvas/Label", "x"), "not a text field");
}

} // namespace
} // namespace engine::testing
