// The phone's SMS login against the fake server: the one-key login falls back to the portrait panel, the
// code is asked for with the chosen area, a wrong code is told and the panel stays, a right one closes
// the panel and refreshes the user centre under it; a new number gets no onboarding on the phone.
#include "account/AccountFixture.h"

#include "engine/app/Screen.h"
#include "engine/resources/Resources.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeLogin.h"
#include "shell/phone/HomePanels.h"

namespace vr::testing {
namespace {

using engine::SceneObject;

// Runs the phone's login through its portrait panels in one long test: user centre, login, area
// choice, code request, a refused login and then an accepted one. The fixture builds the phone
// canvas and its PanelManager, and the helpers read the current panel and message from that
// manager. Since server answers are replaced between steps, the order matters: the refusal must
// have been shown before the accepting answer is set.
class PhoneLoginTest : public AccountTest {
protected:
    PhoneLoginTest() {
        auto* canvas =
            engine::Instantiate(engine::Resources::LoadTemplate("MobileHome/PhoneCanvas"), nullptr);
        panels = canvas->GetComponentInChildren<PanelManager>();
        server.OnJson("/vr/user/sendPhoneSmsCode", Envelope());
        world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
        // The user centre is opened first because the login is entered from it and returns to it.
        panels->OpenPanel(PanelName::Mobile_UserCenter_PANEL, nullptr, "");
        world.RunFrames(5);
    }
    std::string P(const std::string& rest) { return "PhoneCanvas/Panels/" + rest; }
    // A hidden message panel counts as no message, so text left in it from before is not taken for
    // a new one.
    std::string Message() {
        auto* m = panels->ShowMsgPanel.get();
        return m && m->sceneObject()->activeSelf() ? m->msgText->text() : "";
    }
    std::string Current() {
        auto* c = panels->CurrentShowPanel.get();
        return c ? c->sceneObject()->name() : "none";
    }
    // A missing text gives a question mark; an empty string would equal what Message returns while
    // nothing is shown.
    std::string Say(const char* key) { return LauguageMgr::GetInstance().ShowText(key).value_or("?"); }
    void OpenLogin() {
        ASSERT_TRUE(world.Click(P("M_UserCenterPanel/LoginBtn")));
        ASSERT_TRUE(WaitFor([&] { return Current() == "M_LoginPanel"; }));
        world.RunFrames(2);
    }
    PanelManager* panels{nullptr};
};

TEST_F(PhoneLoginTest, ACodeThenAWrongCodeThenTheRightOneLogsInAndRefreshesTheUserCentre) {
    OpenLogin();
    ASSERT_TRUE(engine::Screen::height() > engine::Screen::width()) << "the login is portrait";
    // another area, chosen in the area panel, is what the code request carries
    server.OnJson("/vr/user/getPhoneCodeList",
                  Envelope({{"phoneCodeVersion", "1"},
                            {"list", {{"A", {{{"area", "美国"}, {"code", "1"}, {"isTitle", false}}}}}}}));
    ASSERT_TRUE(world.Click(P("M_LoginPanel/areaButton")));
    // Looks the row up by name in the whole scene: 0 is the title A and 1 is the area under it.
    ASSERT_TRUE(WaitFor([&] { return SceneObject::Find("1") != nullptr; }));
    world.RunFrames(2);
    // One tap is enough to choose and return here, unlike in the VR chooser, which wants a second
    // tap on the same row.
    ASSERT_TRUE(world.Click(P("M_PhoneAreaPanel/Areas/Content/1")));
    ASSERT_TRUE(WaitFor([&] { return Current() == "M_LoginPanel"; }));
    world.RunFrames(2);
    auto* login = SceneObject::Find("M_LoginPanel")->GetComponent<HomeLogin>();
    EXPECT_EQ(login->areaText->text(), "+1");

    ASSERT_TRUE(world.Type(P("M_LoginPanel/phoneField"), "2025550123"));
    ASSERT_TRUE(world.Click(P("M_LoginPanel/getCodeButton")));
    ASSERT_TRUE(WaitFor([&] { return Message() == Say("code_send_success"); }));
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "phone"), "2025550123");
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "areaCode"), "1");
    // the countdown holds a second request back
    ASSERT_TRUE(world.Click(P("M_LoginPanel/getCodeButton")));
    Settle();
    EXPECT_EQ(Sent("/vr/user/sendPhoneSmsCode"), 1u);

    server.OnJson("/vr/user/login", Refusal("20002", "验证码错误"));
    ASSERT_TRUE(world.Type(P("M_LoginPanel/verifyField"), "000000"));
    // Clicked once for both attempts; the second login goes through without touching it again.
    ASSERT_TRUE(world.Click(P("M_LoginPanel/checkToggle")));
    ASSERT_TRUE(world.Click(P("M_LoginPanel/loginButton")));
    ASSERT_TRUE(WaitFor([&] { return Message() == "验证码错误"; }));
    EXPECT_EQ(Current(), "M_LoginPanel");
    EXPECT_FALSE(ZAVUserSessionManager::IsLogin());

    server.OnJson("/vr/user/login", LoginAnswer(1, "555"));
    // Typing replaces what the field held: the request below carries 123456 without the earlier
    // zeros.
    ASSERT_TRUE(world.Type(P("M_LoginPanel/verifyField"), "123456"));
    ASSERT_TRUE(world.Click(P("M_LoginPanel/loginButton")));
    // The panel change and the message are awaited together, so the test does not depend on which
    // comes first.
    ASSERT_TRUE(
        WaitFor([&] { return Current() == "M_UserCenterPanel" && Message() == Say("login_success"); }));
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
    EXPECT_EQ(LastBody("/vr/user/login")["verificationCode"], "123456");
    EXPECT_EQ(LastBody("/vr/user/login")["areaCode"], "1");
    EXPECT_FALSE(Shown(PanelName::ZAV_LOGIN_GENDER_PANEL)) << "no onboarding on the phone";
    world.RunFrames(3);
    // The user id 555 from the login answer is shown with 88 in front, as ID:88555.
    EXPECT_EQ(SceneObject::Find("M_UserCenterPanel")
                  ->FindDescendant("idText")
                  ->GetComponent<engine::Text>()
                  ->text(),
              "ID:88555");
    EXPECT_FALSE(SceneObject::Find("M_UserCenterPanel")->FindDescendant("LoginBtn")->activeSelf());
}

} // namespace
} // namespace vr::testing
