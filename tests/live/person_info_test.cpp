// The person header inside the live scene: fetched as a guest, the guest's buttons shown whoever it is,
// the loading view gone after an answer or a failure, and the close button.
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "live/LiveFixture.h"
#include "live/ui/LivePersonInfoPanel.h"
#include "shell/forms/UIManager.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

using testing::Envelope;

// Logs in as user 101 before the scene loads, so a test chooses between the own user and somebody
// else just by the id it gives to Show.
class LivePersonInfo : public testing::NetTest {
protected:
    LivePersonInfo() {
        LogIn(MakeLogin("101"));
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(1);
    }
    // A followStatus of 1 is expected to turn isFollowUser on, and 0 to leave it off.
    static nlohmann::json Answer(const std::string& id, const std::string& nick, int followStatus) {
        return Envelope({{"user", {{"userId", id}, {"nickName", nick}, {"followStatus", followStatus}}},
                         {"socialConnections", {{"status", "0"}}}});
    }
    // UserId is set between creation and Push, so the id is in place before the form is shown. The
    // result is null if no form was made or if it is of another type.
    LivePersonInfoPanel* Show(const std::string& userId) {
        auto* ui = UIManager::GetInstance();
        auto* form = dynamic_cast<LivePersonInfoPanel*>(ui->CreateUiForm(LivePersonInfoPanel::kPath));
        if (!form)
            return nullptr;
        form->UserId = userId;
        ui->Push(form);
        world.RunFrames(1);
        return form;
    }
    // A name with no object reads as hidden, just like an inactive one, so only a true result
    // proves that the object is there.
    bool Shown(LivePersonInfoPanel* form, const char* name) {
        auto* o = form->sceneObject()->FindDescendant(name);
        return o && o->activeInHierarchy();
    }
    std::string Label(LivePersonInfoPanel* form, const char* name) {
        auto* o = form->sceneObject()->FindDescendant(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
};

TEST_F(LivePersonInfo, ShowsTheUserAsAGuestSeesThemAndCloses) {
    server.OnJson("/vr/user/getPersonalUserinfoGuest", Answer("501", "Lin", 1));
    auto* form = Show("501");
    ASSERT_TRUE(form) << world.log().Text();
    EXPECT_EQ(form->CurrentUIType().UIForms_Type, UIFormType::Normal);
    EXPECT_EQ(form->CurrentUIType().UIForms_ShowMode, UIFormShowMode::Navigation);
    // Checked before the wait, because the answer takes the loading view away.
    EXPECT_TRUE(Shown(form, "LoadingView"));
    // the panel and its header each ask, both as a guest, for the user shown
    ASSERT_TRUE(WaitFor([&] {
        // The two answers may come in either order, so the wait needs the follow flag, the
        // header's name and the hidden loading view together.
        return form->isFollowUser && Label(form, "UserNameText") == "Lin" && !Shown(form, "LoadingView");
    }));
    auto asked = server.RequestsTo("/vr/user/getPersonalUserinfoGuest");
    ASSERT_EQ(asked.size(), 2u);
    for (auto& r : asked)
        EXPECT_EQ(testing::Params(r).value("userId", ""), "501");
    ASSERT_TRUE(form->UserInfo.user);
    EXPECT_EQ(form->UserInfo.user->nickName, "Lin");
    EXPECT_TRUE(Shown(form, "GuestOtherButtonContainerObjc"));
    EXPECT_FALSE(Shown(form, "PublishButtonObjc"));

    std::string path = form->sceneObject()->name() + "/CloseBtn";
    // Click wants the path from the root, so each parent's name is put in front: a form P under C
    // gives "C/P/CloseBtn".
    for (auto* t = form->sceneObject()->transform().parent(); t; t = t->parent())
        path = t->sceneObject().name() + "/" + path;
    ASSERT_TRUE(world.Click(path));
    world.RunFrames(2);
    EXPECT_FALSE(form->sceneObject()->activeInHierarchy());
}

TEST_F(LivePersonInfo, TheOwnUserStillGetsTheGuestButtonsAndAFailureTakesTheLoadingViewAway) {
    server.OnJson("/vr/user/getPersonalUserinfoGuest", Answer("101", "Me", 0));
    // Both addresses answer alike, so the test does not hang on which of them is asked for the own
    // user.
    server.OnJson("/vr/user/getPersonalUserinfoHost", Answer("101", "Me", 0));
    auto* form = Show("101");
    ASSERT_TRUE(form);
    ASSERT_TRUE(WaitFor([&] { return Label(form, "UserNameText") == "Me" && form->UserInfo.user; }));
    EXPECT_TRUE(Shown(form, "GuestOtherButtonContainerObjc"));
    EXPECT_FALSE(Shown(form, "PublishButtonObjc"));
    EXPECT_FALSE(form->isFollowUser);

    // The failing answer replaces the good one before Refresh sends its request.
    server.OnJson("/vr/user/getPersonalUserinfoGuest", nlohmann::json{{"code", "500"}, {"msg", "down"}}, 500);
    form->Refresh();
    // The view must be seen to come back first, or the wait below would pass at once without any
    // failure having been handled.
    EXPECT_TRUE(Shown(form, "LoadingView"));
    ASSERT_TRUE(WaitFor([&] { return !Shown(form, "LoadingView"); }));
}

} // namespace
} // namespace vr
