/*
 * Covers the shell's process-wide helpers: the media cache path, the application state, the device
 * id, the object pool and the panel path constants. Each test builds its own World, and frames
 * have to be run before a scene load or a destroy is expected to have taken effect. The instances
 * are then asked again, to show what they kept and what they let go.
 */
#include "shell/PanelName.h"
#include "shell/state/AppBaseInfoManager.h"
#include "shell/state/Pool.h"
#include "shell/state/StateManager.h"
#include "shell/state/VESKCommonUtil.h"

#include "Fixture.h"
#include "engine/app/Application.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;

TEST(VESKCommonUtil, TheMediaCacheLivesInTheParentOfTheDataFolder) {
    engine::testing::World world;
    auto expected = std::filesystem::absolute(world.root() / "app") / "cache" / "VidroMediaCache";
    EXPECT_EQ(vr::VESKCommonUtil::CACHE_SAVE_PATH(), expected.string());
}

TEST(StateManager, OneInstanceWhoseStateSurvivesASceneLoad) {
    engine::testing::World world;
    engine::SceneManager::Register("Next", [](engine::Scene&) {});
    auto* state = vr::StateManager::GetInstance();
    EXPECT_EQ(state->GetCurrentState(), vr::States::None);
    EXPECT_EQ(state->sceneObject()->name(), "_StateManager");
    state->ChangeState(vr::States::Liveing);

    engine::SceneManager::LoadScene("Next");
    world.RunFrames(2);
    // The pointer taken before the load must still be the one handed out, so the state's scene
    // object has to outlive the scene it was created in.
    EXPECT_EQ(vr::StateManager::GetInstance(), state);
    EXPECT_EQ(state->GetCurrentState(), vr::States::Liveing);
}

// Away from the phone a number from 1 to 99; on the phone the plug-in's id. Kept for the process either way.
TEST(AppBaseInfoManager, TheDeviceIdIsANumberFrom1To99OrThePhonesKeptForTheProcess) {
    // Each profile gets a new World, and the phone pass expects the plug-in's id, so the number
    // kept during the desktop pass must not carry over.
    for (auto profile : {engine::PlatformProfile::Desktop, engine::PlatformProfile::AndroidPhone}) {
        engine::testing::World world;
        auto config = engine::Application::config();
        config.profile = profile;
        engine::Application::Configure(config);
        auto& info = vr::AppBaseInfoManager::Instance();
        std::string id = info.GetDeviceId();
        if (profile == engine::PlatformProfile::AndroidPhone) {
            EXPECT_EQ(id, world.plugin().deviceId);
        } else {
            ASSERT_FALSE(id.empty());
            int n = std::stoi(id);
            EXPECT_TRUE(n >= 1 && n <= 99) << id;
            // The round trip catches what stoi lets through: "07" and "7x" both parse as 7, yet
            // neither equals to_string(7).
            EXPECT_EQ(std::to_string(n), id);
        }
        // Changing the plug-in's id after the first read shows that later calls return the kept
        // value and do not ask the phone again.
        world.plugin().deviceId = "changed";
        EXPECT_EQ(info.GetDeviceId(), id);
    }
}

TEST(Pool, HandsBackAnObjectOfThePathAfterItWasReturned) {
    engine::testing::World world;
    auto& pool = vr::Pool::Instance();
    auto* parent = SceneObject::Create("parent");
    int made = 0;
    // The pool calls this hook when it has nothing to reuse, so the counter tells a new object
    // from a recycled one.
    pool.make = [&](const std::string&, engine::Transform* p) {
        ++made;
        return SceneObject::Create("fresh", p ? &p->sceneObject() : nullptr);
    };

    auto* first = pool.GetObject("Common/Item", &parent->transform());
    ASSERT_NE(first, nullptr);
    // The hook named the object "fresh", so the pool itself renames it to the path it was
    // requested under.
    EXPECT_EQ(first->name(), "Common/Item");
    EXPECT_EQ(first->parent(), parent);
    pool.SetObject("Common/Item", first);
    EXPECT_FALSE(first->activeSelf());

    // Same path, so the same object comes back, switched on again, and the count stays at 1.
    EXPECT_EQ(pool.GetObject("Common/Item", nullptr), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(made, 1);

    // a pooled object destroyed meanwhile is skipped
    pool.SetObject("Common/Item", first);
    // The pool still holds its entry for this object when the frame runs the destroy. The next
    // request must pass over it and call the hook, which takes the count from 1 to 2.
    engine::Destroy(first);
    world.RunFrames(1);
    EXPECT_NE(pool.GetObject("Common/Item", nullptr), nullptr);
    EXPECT_EQ(made, 2);

    // With no hook and nothing returned under "Other", the request yields null and leaves a log
    // line.
    pool.make = nullptr;
    EXPECT_EQ(pool.GetObject("Other", nullptr), nullptr);
    EXPECT_TRUE(world.log().Contains("[Pool]"));
}

TEST(PanelName, PathsThatLookWrongAreKeptExactly) {
    engine::testing::World world;
    shelltest::OwnResources res(world);
    res.Write("MobileHome/M_HelpPanel.json", "{}");
    // The trailing space is part of the constant. The file written above has no such space, so the
    // lookup below has to miss; trimming the constant would change which resource is found.
    EXPECT_STREQ(vr::PanelName::Mobile_Help_PANEL, "MobileHome/M_HelpPanel ");
    EXPECT_FALSE(engine::Resources::Exists(vr::PanelName::Mobile_Help_PANEL));
    EXPECT_STREQ(vr::PanelName::ZAV_CLICK_PLAY_VIDEO_A, "Debug/DebugText");
    EXPECT_STREQ(vr::PanelName::VESK_DELETE_ACCOUNT,
                 "VESK/VESKRecordScene/VESKDeleteAccount/VESKDeleteAccountPanel");
}

} // namespace
