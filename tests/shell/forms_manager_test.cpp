/*
 * Checks how the UI manager loads, stacks, hides and destroys forms. FormsWorld writes a template
 * for each path, with a type that picks the layer and a mode that picks the bookkeeping: shown
 * forms, the reverse-change stack or the navigation stack. A form is loaded hidden and cached on
 * its first use, shown and closed by path, and the tests compare its visibility, the stack sizes
 * and the event counts after each step. The manager and its cache belong to the scene, so a new
 * scene starts from nothing.
 */
#include "FormsFixture.h"

#include "engine/core/ComponentRegistry.h"
#include "shell/forms/UIManager.h"

#include <gtest/gtest.h>

namespace {

using formstest::FormsWorld;
using vr::NavigationModel;

// The numbers go straight into the templates that FormsWorld writes, so they have to agree with
// the form types the manager reads.
enum Type { Normal = 0, Fixed = 1, PopUp = 2, Other = 3 };
// The same holds for the modes; the hand-written template with showMode 1 below is a ReverseChange
// form.
enum Mode { ModeNormal = 0, ReverseChange = 1, HideOther = 2, Navigation = 3 };

// A form that takes its layer at creation, as derived forms do, and counts its lifecycle, with a child
// that counts its own.
std::vector<std::string> g_lifecycle;
struct CountingForm final : vr::BaseUIForm {
    // The layer is chosen in Awake, so the manager has to wake the form before it decides on a
    // parent. If it read the type earlier, the form would land in another layer.
    void Awake() override {
        CurrentUIType().UIForms_Type = vr::UIFormType::PopUp;
        g_lifecycle.push_back("Awake");
    }
    void OnEnable() override { g_lifecycle.push_back("OnEnable"); }
    void OnDisable() override { g_lifecycle.push_back("OnDisable"); }
};
struct CountingPart final : engine::Component {
    void Awake() override { g_lifecycle.push_back("part Awake"); }
    void OnEnable() override { g_lifecycle.push_back("part OnEnable"); }
};
// Registration by name lets the JSON template below create these components from their type
// strings.
ENGINE_COMPONENT(CountingForm)
ENGINE_COMPONENT(CountingPart)

TEST(UIManager, LoadsAFormOnceUnderItsLayerHiddenAndCached) {
    FormsWorld w;
    const std::pair<const char*, const char*> cases[] = {
        {"F/Normal", "Normal"}, {"F/Fixed", "Fixed"}, {"F/PopUp", "PopUp"}, {"F/Other", "Other"}};
    // The type counts up with the rows, so the rows must stay in the order of the Type enum.
    int type = 0;
    for (auto [path, layer] : cases)
        w.Form(path, type++, ModeNormal);
    for (auto [path, layer] : cases) {
        vr::BaseUIForm* form = w.ui().CreateUiForm(path);
        ASSERT_TRUE(form) << path;
        EXPECT_EQ(form->sceneObject()->parent()->name(), layer);
        // Creating only loads; a form becomes visible when it is shown.
        EXPECT_FALSE(form->sceneObject()->activeSelf());
        EXPECT_EQ(form->CurrentUiFormName(), path);
        EXPECT_EQ(w.ui().CreateUiForm(path), form) << "loaded once per scene";
    }
}

TEST(UIManager, AFormIsAwokenAtLoadingAndEnabledOncePerShowing) {
    FormsWorld w;
    // The child named Off is inactive and carries the same counting component, so any extra "part"
    // entry in the lists below would mean that it was woken or enabled too.
    w.res.Write("F/Counting.json", R"({"name": "Counting", "components": [{"type": "RectTransform"},
        {"type": "CountingForm"}], "children": [{"name": "Part", "components": [{"type": "CountingPart"}]},
        {"name": "Off", "active": false, "components": [{"type": "CountingPart"}]}]})");
    // The list is global and outlives a test, so it is emptied before each stretch that is
    // compared.
    g_lifecycle.clear();
    vr::BaseUIForm* form = w.ui().CreateUiForm("F/Counting");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->sceneObject()->parent()->name(), "PopUp") << "the layer its creation chose";
    EXPECT_EQ(g_lifecycle, (std::vector<std::string>{"Awake", "part Awake"})) << "nothing enabled yet";
    g_lifecycle.clear();
    w.ui().ShowUIForms("F/Counting");
    EXPECT_EQ(g_lifecycle, (std::vector<std::string>{"OnEnable", "part OnEnable"}));
    g_lifecycle.clear();
    w.ui().CloseUIForms("F/Counting", false);
    w.ui().ShowUIForms("F/Counting");
    // The part has no OnDisable of its own, so closing adds only the form's entry. A second
    // OnEnable for either would mean that showing toggled the object twice.
    EXPECT_EQ(g_lifecycle, (std::vector<std::string>{"OnDisable", "OnEnable", "part OnEnable"}))
        << "each showing enables it once";
}

TEST(UIManager, UnloadablePathsAndTemplatesWithoutAFormLogAndShowNothing) {
    FormsWorld w;
    // This template loads but carries no form component, unlike the missing path, which does not
    // load at all; the two failures log different messages.
    w.res.Write("F/Plain.json", R"({"name": "Plain", "components": [{"type": "RectTransform"}]})");
    w.ui().ShowUIForms("");
    w.ui().ShowUIForms("F/Missing");
    w.ui().ShowUIForms("F/Plain");
    EXPECT_EQ(w.ui().ShowCurrentUIFormsCount(), 0);
    EXPECT_EQ(w.displays, 0);
    EXPECT_TRUE(w.world.log().Contains("出现不可以预估的错误，请检查，参数 uiFormName=F/Missing"));
    EXPECT_TRUE(w.world.log().Contains(
        "请先确认窗体预设对象上是否加载了baseUIForm的子类脚本！ 参数 uiFormName=F/Plain"));
    EXPECT_FALSE(engine::SceneObject::Find("Plain")) << "an instance without a form is not left behind";
    EXPECT_FALSE(w.ui().GetBaseUIFormWithName("F/Plain"));
}

TEST(UIManager, ANormalFormShowsOnceAndOneCloseHidesIt) {
    FormsWorld w;
    w.Form("F/N", Normal, ModeNormal);
    w.ui().ShowUIForms("F/N");
    w.ui().ShowUIForms("F/N");
    // The second call finds the form already shown and posts nothing, so one close is enough to
    // hide it.
    EXPECT_EQ(w.displays, 1);
    EXPECT_TRUE(w.Shown("F/N"));
    w.ui().CloseUIForms("F/N");
    EXPECT_FALSE(w.Shown("F/N"));
    EXPECT_EQ(w.hidings, 1);
    w.ui().CloseUIForms("F/N");
    w.ui().CloseUIForms("");
    // Closing a hidden form or an empty name is ignored and posts no hiding.
    EXPECT_EQ(w.hidings, 1);
}

TEST(UIManager, ReverseChangeStackKeepsTheFormBelowVisibleAndRedisplaysIt) {
    FormsWorld w;
    w.Form("F/R1", PopUp, ReverseChange);
    w.Form("F/R2", PopUp, ReverseChange);
    w.ui().ShowUIForms("F/R1");
    w.ui().ShowUIForms("F/R2");
    EXPECT_TRUE(w.Shown("F/R1"));
    EXPECT_TRUE(w.Shown("F/R2"));
    EXPECT_EQ(w.ui().StaCurrentUIForms.size(), 2u);

    // whichever name is given, the top closes
    w.ui().CloseUIForms("F/R1");
    // R1 was named, but R2 is on top of the stack and is the one that goes. The name only tells
    // the manager which mode to close by.
    EXPECT_FALSE(w.Shown("F/R2"));
    EXPECT_TRUE(w.Shown("F/R1"));
    w.ui().CloseUIForms("F/R1");
    EXPECT_FALSE(w.Shown("F/R1"));
    EXPECT_TRUE(w.ui().StaCurrentUIForms.empty());
}

TEST(UIManager, AClearStackFormEmptiesTheReverseChangeStackWithoutHidingIt) {
    FormsWorld w;
    w.Form("F/R1", Normal, ReverseChange);
    w.res.Write("F/Clear.json", R"({"name": "Clear", "components": [{"type": "RectTransform"},
        {"type": "BaseUIForm", "showMode": 1, "isClearStack": true}]})");
    w.ui().ShowUIForms("F/R1");
    w.ui().ShowUIForms("F/Clear");
    // R1 leaves the stack but is not hidden, so the stack no longer tells everything that is
    // visible.
    EXPECT_TRUE(w.Shown("F/R1"));
    ASSERT_EQ(w.ui().StaCurrentUIForms.size(), 1u);
    EXPECT_EQ(w.ui().StaCurrentUIForms.back().get(), w.ui().GetBaseUIFormWithName("F/Clear"));
}

TEST(UIManager, HideOtherHidesTheShownFormsAndTheStackAndRedisplaysThemOnClose) {
    FormsWorld w;
    w.Form("F/A", Normal, ModeNormal);
    w.Form("F/R", Normal, ReverseChange);
    w.Form("F/H", PopUp, HideOther);
    w.ui().ShowUIForms("F/A");
    w.ui().ShowUIForms("F/R");
    w.ui().ShowUIForms("F/H");
    EXPECT_FALSE(w.Shown("F/A"));
    EXPECT_FALSE(w.Shown("F/R"));
    EXPECT_TRUE(w.Shown("F/H"));
    // Only the hiding form itself is counted; the hidden ones wait to be shown again.
    EXPECT_EQ(w.ui().ShowCurrentUIFormsCount(), 1);

    int before = w.displays;
    w.ui().CloseUIForms("F/H");
    EXPECT_TRUE(w.Shown("F/A"));
    EXPECT_TRUE(w.Shown("F/R"));
    EXPECT_FALSE(w.Shown("F/H"));
    // One redisplay is for the plain form and one for the form on the stack.
    EXPECT_EQ(w.displays - before, 2) << "each redisplay posts once";
}

TEST(UIManager, NavigationHidesTheFormBelowAndShowsItAgainWithItsMessage) {
    FormsWorld w;
    w.Form("F/A", Normal, Navigation);
    w.Form("F/B", Normal, Navigation);
    auto a = std::make_shared<NavigationModel>("F/A", std::string("from A"));
    // Pushing a form created from a model puts it on the navigation stack together with the
    // model's message.
    w.ui().Push(w.ui().CreateUiForm(a));
    w.ui().CreateUiForm("F/B")->UiFormData = std::string("stale");
    // The form's own data is changed after the push, so "from A" can return only from the stack
    // entry, not from what the form happens to hold.
    w.ui().GetBaseUIFormWithName("F/A")->UiFormData = std::string("changed meanwhile");
    w.ui().ShowUIForms("F/B");
    EXPECT_FALSE(w.Shown("F/A"));
    EXPECT_TRUE(w.Shown("F/B"));
    EXPECT_EQ(w.ui().CurrentNavigationUIFormCount(), 2);

    w.ui().CloseUIForms("F/B");
    EXPECT_FALSE(w.Shown("F/B"));
    ASSERT_TRUE(w.Shown("F/A"));
    // Going back writes the message of the entry into the form again before it is used.
    EXPECT_EQ(std::any_cast<std::string>(w.ui().GetBaseUIFormWithName("F/A")->UiFormData), "from A");
    EXPECT_EQ(w.ui().CurrentNavigationUIFormCount(), 1);
}

TEST(UIManager, NavigationCloseShowsNothingWithoutDisplayLastPanelOrWithTheClearFlag) {
    for (bool clearFlag : {false, true}) {
        FormsWorld w;
        w.Form("F/A", Normal, Navigation);
        w.Form("F/B", Normal, Navigation);
        w.ui().ShowUIForms("F/A");
        auto b = std::make_shared<NavigationModel>("F/B", std::any{});
        // In the first pass both flags are false, so B goes and A stays hidden. In the second both
        // are true, and clearing the stack leaves no entry to return to.
        b->isDisplayLastPanel = clearFlag; // the clear flag wins even when the entry asks for the one below
        w.ui().Push(w.ui().CreateUiForm(b));
        w.ui().CloseUIForms("F/B", clearFlag);
        EXPECT_FALSE(w.Shown("F/A")) << clearFlag;
        EXPECT_FALSE(w.Shown("F/B")) << clearFlag;
        // Without the clear flag only B's entry is removed and A's remains, so the count is 1
        // although nothing is visible.
        EXPECT_EQ(w.ui().CurrentNavigationUIFormCount(), clearFlag ? 0 : 1);
    }
}

TEST(UIManager, ClosingANormalFormWithTheClearFlagDropsTheNavigationStackButLeavesItsTopVisible) {
    FormsWorld w;
    w.Form("F/Nav", Normal, Navigation);
    w.Form("F/N", Normal, ModeNormal);
    w.ui().ShowUIForms("F/Nav");
    w.ui().ShowUIForms("F/N");
    w.ui().CloseUIForms("F/N", true);
    EXPECT_EQ(w.ui().CurrentNavigationUIFormCount(), 0);
    EXPECT_TRUE(w.Shown("F/Nav"));
    // The form is still active in the scene but is no longer recorded as shown, so visibility and
    // the manager's records differ after this call.
    EXPECT_FALSE(w.ui().DicCurrentShowUIForms.contains("F/Nav"));
}

TEST(UIManager, CloseAndClearAllHidesEverythingAndEveryFormCanBeShownAgain) {
    FormsWorld w;
    w.Form("F/A", Normal, ModeNormal);
    w.Form("F/B", Fixed, ModeNormal);
    w.Form("F/H", PopUp, HideOther);
    w.Form("F/Nav", Normal, Navigation);
    w.Form("F/R", Normal, ReverseChange);
    // The HideOther form comes last, so by the time of the clear some forms are already hidden by
    // it and not only the visible ones have to be reset.
    for (const char* p : {"F/A", "F/B", "F/R", "F/Nav", "F/H"})
        w.ui().ShowUIForms(p);
    w.ui().CloseAndClearAllUIs();
    EXPECT_EQ(w.ui().ShowCurrentUIFormsCount(), 0);
    EXPECT_EQ(w.ui().CurrentNavigationUIFormCount(), 0);
    EXPECT_TRUE(w.ui().StaCurrentUIForms.empty());
    for (const char* p : {"F/A", "F/B", "F/H", "F/Nav"}) {
        EXPECT_FALSE(w.Shown(p)) << p;
        w.ui().ShowUIForms(p);
        EXPECT_TRUE(w.Shown(p)) << p << " must show again after the clear";
        // Each form is closed again before the next is shown, so that none of them affects the
        // result of another.
        w.ui().CloseUIForms(p);
    }
}

TEST(UIManager, DestroyedFormsLoadAgainAndAreNoLongerCounted) {
    FormsWorld w;
    w.Form("F/A", Normal, ModeNormal);
    w.ui().ShowUIForms("F/A");
    vr::BaseUIForm* first = w.ui().GetBaseUIFormWithName("F/A");
    w.ui().DestoryUIForm("F/A");
    // A name that was never loaded is accepted and changes nothing.
    w.ui().DestoryUIForm("F/Missing");
    EXPECT_EQ(w.ui().ShowCurrentUIFormsCount(), 0);
    EXPECT_FALSE(w.ui().GetBaseUIFormWithName("F/A"));
    w.world.RunFrames(1);
    w.ui().ShowUIForms("F/A");
    EXPECT_TRUE(w.Shown("F/A"));
    // The old pointer is only compared as an address and never read, since its form is gone.
    EXPECT_NE(w.ui().GetBaseUIFormWithName("F/A"), first);
}

TEST(UIManager, EachSceneBuildsItsOwnManagerAndLoadsItsFormsAgain) {
    FormsWorld w;
    w.Form("F/A", Normal, ModeNormal);
    w.ui().ShowUIForms("F/A");
    vr::UIManager* first = &w.ui();
    // A Ref turns false when its object dies, which a plain pointer could not show.
    engine::Ref<vr::BaseUIForm> old = first->GetBaseUIFormWithName("F/A");

    engine::SceneManager::LoadScene("MobShortVideo");
    w.world.RunFrames(1);
    EXPECT_FALSE(old) << "the form died with its scene";
    // The manager is fetched again because it belongs to the scene; the first pointer must not be
    // used after the load.
    vr::UIManager* second = &w.ui();
    EXPECT_NE(second->sceneObject(), nullptr);
    // The new manager starts with an empty cache, so the same path has to be loaded again under
    // the new scene's layers.
    EXPECT_FALSE(second->GetBaseUIFormWithName("F/A"));
    w.ui().ShowUIForms("F/A");
    ASSERT_TRUE(w.Shown("F/A"));
    EXPECT_EQ(w.ui().GetBaseUIFormWithName("F/A")->sceneObject()->parent()->name(), "Normal");
}

} // namespace
