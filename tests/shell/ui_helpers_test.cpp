/*
 * Checks three UI helpers in small scenes built by hand, each in a World of its own. The click
 * tests press an image through the event system and record which callback answers. The text test
 * writes its language tables to a resource folder first, then attaches the components that read
 * them and switches the language. Two separate language switches are involved, and each one
 * refreshes only the texts of its own table.
 */
#include "engine/app/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/localization/LocalTextComponents.h"
#include "shell/localization/ZAVLanguageCTL.h"
#include "support/ResourceFolder.h"
#include "support/UiScene.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::testing;
using vr::EventTriggerListener;

TEST(EventTriggerListenerTest, ExactlyOneCallbackRunsPerClick) {
    struct Case {
        const char* what;
        bool setClick, setDouble;
        int clicks;
        const char* expected;
    };
    // With both callbacks set, a first click reports at once as "click" and a second as "double".
    // Without a double-click callback, the second click is an ordinary click again.
    const Case cases[] = {
        {"single with click only", true, false, 1, "click"},
        {"double with both", true, true, 2, "double"},
        {"double with click only", true, false, 2, "click"},
        {"single with both", true, true, 1, "click"},
    };
    for (const auto& c : cases) {
        World world;
        MakeEventSystem();
        auto* canvas = MakeCanvas();
        auto* target = MakeImage("Target", canvas, {100, 100, 200, 100});
        auto* l = EventTriggerListener::Get(target);
        std::vector<std::string> heard;
        // Also checks the argument: a callback that is handed another object records "wrong" and
        // fails the comparison.
        if (c.setClick)
            l->onClick = [&](engine::SceneObject* o) { heard.push_back(o == target ? "click" : "wrong"); };
        if (c.setDouble)
            l->onDoubleClick = [&](engine::SceneObject*) { heard.push_back("double"); };
        for (int i = 0; i < c.clicks; ++i) {
            // Cleared before each press, so only the last one is judged. For "double with both"
            // the first press records "click", which is dropped, and the second must record
            // "double" alone.
            heard.clear();
            ASSERT_TRUE(world.Click("Canvas/Target")) << c.what;
            world.RunFrames(1);
        }
        EXPECT_EQ(heard, (std::vector<std::string>{c.expected})) << c.what;
    }
}

TEST(EventTriggerListenerTest, GetReusesTheListenerAndAddsASelectableOnce) {
    World world;
    auto* o = engine::SceneObject::Create("O");
    auto* a = EventTriggerListener::Get(o);
    EXPECT_EQ(EventTriggerListener::Get(o), a);
    EXPECT_EQ(o->GetComponents<engine::Selectable>().size(), 1u);
    EXPECT_EQ(o->GetComponents<EventTriggerListener>().size(), 1u);
}

TEST(LocalTextTest, LocalizedTextsFollowTheLanguageAndVersionShows) {
    World world;
    ResourceFolder res(world);
    res.Write("Localization/zh_CN.json", R"({"ConfigInfo":[{"Key":"hello","Value":"你好"}]})");
    res.Write("Localization/en_US.json", R"({"ConfigInfo":[{"Key":"hello","Value":"Hello"}]})");
    auto* canvas = MakeCanvas();
    auto* text = MakeText("Label", canvas, {0, 0, 100, 20}, "editor text");
    auto* loc = text->sceneObject()->AddComponent<vr::ZAVLocalization>();
    // This label gets the component but no key, so its text must stay as it was through every
    // language switch.
    auto* keep = MakeText("Keep", canvas, {0, 0, 100, 20}, "editor text");
    keep->sceneObject()->AddComponent<vr::ZAVLocalization>();
    loc->KeyValue = "hello";
    // The key is set after the component was added, so the text is asked for explicitly. The
    // Chinese value is expected because no language has been chosen yet.
    loc->UpdateLocalizationText();
    world.RunFrames(1);
    EXPECT_EQ(text->text(), "你好");
    EXPECT_EQ(text->font, vr::ZAVLocalization::kFont);
    // No frame is run after the switch: the texts must change within the call itself.
    vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_EQ(keep->text(), "editor text");

    // the older table's texts follow its own switch only
    res.Write("Localization/Txts/zh_CN.txt", "Key,Value\n的音乐,的音乐\n");
    res.Write("Localization/Txts/en_US.txt", "Key,Value\n的音乐,'s music\n");
    auto* older = MakeText("Older", canvas, {0, 0, 100, 20}, "");
    auto* lt = older->sceneObject()->AddComponent<vr::ZAVLocalText>();
    lt->index = "的音乐";
    lt->UpdateLanguageText();
    EXPECT_EQ(older->text(), "的音乐");
    vr::ZAVLanguageCTL::Instance().SetToChange("English");
    EXPECT_EQ(older->text(), "'s music");
    // A key without an entry is shown as it is, instead of leaving the previous text or an empty
    // label.
    lt->index = "no_such_key";
    lt->UpdateLanguageText();
    EXPECT_EQ(older->text(), "no_such_key");

    auto* version = MakeText("Version", canvas, {0, 0, 100, 20}, "");
    version->sceneObject()->AddComponent<vr::GetVersion>()->versionText = version;
    world.RunFrames(1);
    EXPECT_EQ(version->text(), engine::Application::version());
}

} // namespace
