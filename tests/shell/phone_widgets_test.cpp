// The small shell pieces: the VR web view form's close button, the layout group kept laying out, the first
// focus, and the text that fades in and away.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/panels/ZAVWebView.h"
#include "shell/phone/HomePanels.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;

// A form the manager does not know gives null and counts as not shown. One that exists counts only
// while its object and all of that object's parents are active.
bool Shown(const char* path) {
    auto* form = vr::UIManager::GetInstance()->GetBaseUIFormWithName(path);
    return form && form->sceneObject()->activeInHierarchy();
}

TEST(ZAVWebView, CloseClosesItOrHandsOverToTheStoredForm) {
    engine::testing::World world;
    engine::SceneManager::LoadScene("MobShortVideo");
    world.RunFrames(1);
    auto* ui = vr::UIManager::GetInstance();
    const char* next = vr::PanelName::ZAV_COMMON_TOAST_VIEW;
    // Closing comes first on purpose. Both passes share one world, so if the hand-over ran first,
    // the form it opens could still be up when the closing pass expects it to be hidden.
    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "hand over" : "close");
        ui->ShowUIForms(vr::PanelName::ZAV_WEB_VIEW);
        world.RunFrames(2);
        auto* view = dynamic_cast<vr::ZAVWebView*>(ui->GetBaseUIFormWithName(vr::PanelName::ZAV_WEB_VIEW));
        ASSERT_TRUE(view) << world.log().Text();
        ASSERT_TRUE(Shown(vr::PanelName::ZAV_WEB_VIEW));
        EXPECT_EQ(view->CurrentUIType().UIForms_Type, vr::UIFormType::Normal);
        // Set on both passes, so that neither depends on a name left behind by another form.
        view->SetLastPanelName(handOver ? next : "");
        ASSERT_TRUE(view->CloseButton);
        view->CloseButton->onClick.Invoke();
        world.RunFrames(2);
        EXPECT_FALSE(Shown(vr::PanelName::ZAV_WEB_VIEW));
        EXPECT_EQ(Shown(next), handOver);
    }
}

TEST(LayoutUpdate, FlipsItsVerticalGroupEveryFrame) {
    engine::testing::World world;
    auto* rows = SceneObject::Create("Rows");
    auto* group = rows->AddComponent<engine::VerticalLayoutGroup>();
    rows->AddComponent<vr::LayoutUpdate>();
    world.RunFrames(1);
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(group->enabled());
        world.RunFrames(1);
    }
    // Only the alternation is fixed, say on, off, on, off or the reverse. Which state comes first
    // is left open.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_NE(seen[2], seen[3]);
}

TEST(ButtonSelectHander, MakesItsObjectTheFirstSelectedOfTheSceneEventSystem) {
    engine::testing::World world;
    // no event system in the scene: nothing to do
    auto* early = SceneObject::Create("Early")->AddComponent<vr::ButtonSelectHander>();
    world.RunFrames(1);
    EXPECT_FALSE(early->eventSystem);

    auto* events = SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* button = SceneObject::Create("OK");
    auto* hander = button->AddComponent<vr::ButtonSelectHander>();
    world.RunFrames(1);
    EXPECT_EQ(hander->eventSystem.get(), events);
    // The earlier hander is still in the scene at this point, so this also shows that it did not
    // claim the selection once an event system appeared.
    EXPECT_EQ(events->firstSelected.get(), button);
}

TEST(AnimTween, FadesInThenOutAndHidesEachTimeItIsEnabled) {
    engine::testing::World world;
    auto* tip = SceneObject::Create("Tip");
    // Inactive while the components are added, so the fade starts with the SetActive(true) in the
    // loop and the times below count from there.
    tip->SetActive(false);
    auto* text = tip->AddComponent<engine::Text>();
    // Red at zero alpha: an alpha of 1 later must come from the fade, and the unchanged red and
    // green show that only the alpha moves.
    text->color = {1, 0, 0, 0};
    tip->AddComponent<vr::AnimTween>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tip->SetActive(true);
        world.Advance(0.4);
        EXPECT_FLOAT_EQ(text->color.a, 1);
        EXPECT_FLOAT_EQ(text->color.r, 1);
        EXPECT_FLOAT_EQ(text->color.g, 0);
        world.Advance(0.65); // 1.05 s: fading out
        EXPECT_GT(text->color.a, 0);
        EXPECT_LT(text->color.a, 1);
        world.Advance(0.2); // 1.25 s: gone from sight, still there
        EXPECT_FLOAT_EQ(text->color.a, 0);
        EXPECT_TRUE(tip->activeSelf());
        world.Advance(0.1); // 1.35 s
        EXPECT_FALSE(tip->activeSelf());
        // hidden early, the old timing does not carry into the next showing
        tip->SetActive(true);
        // Half a second shown, then half a second hidden. A clock that ran on would stand at 1.0 s
        // when the next round begins, and its check at 0.4 s would fall at 1.4 s, after the object
        // has been hidden.
        world.Advance(0.5);
        tip->SetActive(false);
        world.Advance(0.5);
    }
    tip->SetActive(true);
    // Still opaque at 0.9 s, so together with the checks above the fade out must lie between 0.9 s
    // and 1.25 s.
    world.Advance(0.9);
    EXPECT_TRUE(tip->activeSelf());
    EXPECT_FLOAT_EQ(text->color.a, 1);
}

} // namespace
