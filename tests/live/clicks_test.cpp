// Clicks on the live room's picture, where no form is: the live menu closes and opens with the gaze line,
// unless another form is on the navigation stack; a hand controller's menu button does the same.
#include "live/LiveFixture.h"

#include "engine/core/Scene.h"
#include "platform/Services.h"
#include "player/vr/GlobleEventControl.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

class LiveClicks : public NetTest {
protected:
    LiveClicks() {
        LogIn(MakeLogin("101"));
        server.OnJson("/vr/user/getUserIsFollow", Envelope({{"isFollow", 2}}));
    }
    BaseUIForm* Open() {
        LiveRecommendWorkInfo room;
        room.liveId = "L1";
        User anchor;
        anchor.userId = "502";
        room.anchor = anchor;
        auto* facade = LiveFacade::GetInstance();
        facade->CurrentLiveInfo = room;
        facade->isInLiveScene = true;
        engine::SceneManager::LoadScene("MobLiveBroadcast");
        world.RunFrames(3);
        return UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_LIVE_MAIN_MENU_PANEL);
    }
    static bool Shown(BaseUIForm* menu) { return menu && menu->sceneObject()->activeInHierarchy(); }
    void Click() {
        GlobleEventControl::instence()->clickPanel->onClick.Invoke();
        world.RunFrames(1);
    }
};

TEST_F(LiveClicks, APictureClickClosesAndOpensTheMenuUnlessAFormIsOnTheStack) {
    BaseUIForm* menu = Open();
    ASSERT_TRUE(Shown(menu)) << "the room opens with its menu";
    ASSERT_NE(GlobleEventControl::instence(), nullptr) << "the live scene has its click panel";
    auto* clicks = GlobleEventControl::instence();
    Click();
    EXPECT_FALSE(Shown(menu));
    EXPECT_FALSE(clicks->isDisPlayHand) << "the gaze line goes with it";
    Click();
    EXPECT_TRUE(Shown(menu));
    EXPECT_TRUE(clicks->isDisPlayHand);

    // the controller's menu button is a click on the picture
    auto& hands = dynamic_cast<platform::SimXrControllers&>(platform::Services::xrControllers());
    hands.SetButton(platform::Hand::Right, "menuButton", true);
    world.RunFrames(2);
    EXPECT_FALSE(Shown(menu));
    hands.SetButton(platform::Hand::Right, "menuButton", false);
    world.RunFrames(2);
    EXPECT_FALSE(Shown(menu)) << "letting go is no second click";

    auto* ui = UIManager::GetInstance();
    ui->NavigationStackUIForms.push_back(std::make_shared<NavigationModel>("Other/Form", std::any{}));
    clicks->isDisPlayHand = true;
    Click();
    EXPECT_FALSE(Shown(menu)) << "a form on the navigation stack keeps the menu closed";
    EXPECT_TRUE(clicks->isDisPlayHand) << "and the gaze line as it was";
    ui->NavigationStackUIForms.clear();
}

} // namespace
} // namespace vr::testing
