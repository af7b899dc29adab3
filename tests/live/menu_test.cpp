// The viewer's live menu in the live scene: it closes itself when left alone, a resting pointer keeps it,
// and the follow button follows the server's answer for the anchor shown.
#include "live/LiveFixture.h"

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "live/ui/LiveMainMenuPanel.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// Opens the live scene for a given anchor and watches the menu form that comes up with it. Open
// stores the room in the shared facade, loads the scene and fetches the form from the UI manager;
// the tests then move the world's clock or wait for the follow answer.
class LiveMenu : public NetTest {
protected:
    LiveMenu() {
        LogIn(MakeLogin("101"));
        server.OnJson("/vr/user/getUserIsFollow", Envelope({{"isFollow", 2}}));
    }
    LiveMainMenuPanel* Open(const std::string& anchorId) {
        LiveRecommendWorkInfo room;
        room.liveId = "L1";
        User anchor;
        anchor.userId = anchorId;
        anchor.nickName = "Meimeimei";
        room.anchor = anchor;
        // Set before the scene loads, so the room is in place when the scene's objects start.
        LiveFacade::GetInstance()->CurrentLiveInfo = room;
        engine::SceneManager::LoadScene("MobLiveBroadcast");
        world.RunFrames(3);
        auto* ui = UIManager::GetInstance();
        return dynamic_cast<LiveMainMenuPanel*>(
            ui->GetBaseUIFormWithName(PanelName::ZAV_LIVE_MAIN_MENU_PANEL));
    }
    bool Shown(LiveMainMenuPanel* menu) { return menu && menu->sceneObject()->activeInHierarchy(); }
};

TEST_F(LiveMenu, ClosesWhenLeftAloneAndStaysWhileThePointerRests) {
    auto* menu = Open("502");
    ASSERT_TRUE(Shown(menu)) << "the live list shows the menu when the room opens";
    world.Advance(5.5);
    EXPECT_TRUE(Shown(menu));
    world.Advance(1);
    EXPECT_FALSE(Shown(menu)) << "an untouched menu closes at its sixth second";

    // The test goes on with the same pointer, so it relies on a closed form being kept and shown
    // again.
    UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_LIVE_MAIN_MENU_PANEL);
    world.RunFrames(1);
    ASSERT_TRUE(Shown(menu));
    menu->EnterIconObj(menu->NextWorkObj.get());
    world.Advance(50);
    EXPECT_TRUE(Shown(menu)) << "a resting pointer keeps it";
    menu->ExitIconObj(menu->NextWorkObj.get());
    // The countdown starts afresh when the pointer leaves: the 50 seconds of rest do not count.
    world.Advance(6.5);
    EXPECT_FALSE(Shown(menu));
}

TEST_F(LiveMenu, TheFollowButtonFollowsTheAnswerAndNeverShowsForOnesOwnRoom) {
    auto* menu = Open("502");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(WaitFor([&] { return menu->FollowObj->activeSelf(); })) << "not followed: the button shows";
    EXPECT_EQ(menu->currentUser->userId, "502");
    auto* label = menu->UserNameTipPop->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(label->text(), "Meime...");

    auto* own = Open("101");
    ASSERT_TRUE(own);
    Settle();
    // The first Open made one request already. Waiting for the second keeps the hidden button from
    // passing just because no answer had come.
    EXPECT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/user/getUserIsFollow").size() >= 2; }));
    Settle();
    EXPECT_FALSE(own->FollowObj->activeSelf()) << "the viewer who is the anchor";
}

} // namespace
} // namespace vr::testing
