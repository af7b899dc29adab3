// The VR area chooser and the two login forms that open it: what is shown is what is sent.
#include "AccountFixture.h"

#include "net/login/VESKLoginWindow.h"
#include "net/login/ZAVLoginHelper.h"
#include "net/login/ZAVPhoneAreaPannel.h"
#include "net/session/ZAVUserSessionManager.h"

namespace vr::testing {
namespace {

// Opens the area chooser from both login forms and follows a chosen area from the tapped row to
// the form's label and on to the areaCode of the SMS request. The chosen area travels between
// forms in the shared ZAVLoginHelper, which the fixture clears first. One test checks the
// flattening of groups into rows without any form, and others cover the resend countdown and the
// older form's back button.
constexpr const char* kChooser = PanelName::ZAV_LOGIN_SELECT_AREA_PANEL;
constexpr const char* kOlder = PanelName::ZAV_LOGIN_PANEL;

class PhoneAreaTest : public AccountTest {
protected:
    PhoneAreaTest() {
        // With no stored area the older form shows +86, so an area left by an earlier test would
        // change the labels checked below.
        ZAVLoginHelper::Helper().phoneArea.reset();
        server.OnJson(
            "/vr/user/getPhoneCodeList",
            Envelope(
                {{"phoneCodeVersion", "3"},
                 {"list",
                  {{"A", {{{"area", "Australia"}, {"code", "61"}}, {{"area", "Austria"}, {"code", "43"}}}},
                   {"B", nlohmann::json::array()},
                   {"C", {{{"area", "Canada"}, {"code", "1"}}}}}}}));
        server.OnJson("/vr/user/sendPhoneSmsCode", Envelope());
    }
    std::string Row(int i) { return In(kChooser, "List/Viewport/Content/" + std::to_string(i)); }
    // Rows count the titles too: A, Australia, Austria, C and Canada are 0 to 4, so row 4 is the
    // end of the list.
    void WaitForRows() {
        ASSERT_TRUE(WaitFor([&] { return Find(kChooser, "4") != nullptr; }));
    }
};

TEST_F(PhoneAreaTest, EmptyGroupsAreLeftOutWithTheirTitles) {
    QHPhoneAreaResult result;
    result.list = {{"A", {{"Australia", "61", false}, {"Austria", "43", false}}},
                   {"B", {}},
                   {"C", {{"Canada", "1", false}}}};
    auto rows = ZAVPhoneAreaPannel::FlattenAreas(result);
    // Two titles and three areas. B has no areas and adds no title either, which moves C up to row
    // 3.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[0].isTitle);
    EXPECT_EQ(rows[0].area, "A");
    EXPECT_EQ(rows[2].code, "43");
    EXPECT_TRUE(rows[3].isTitle);
    EXPECT_EQ(rows[3].area, "C");
    EXPECT_EQ(rows[4].area, "Canada");
}

TEST_F(PhoneAreaTest, TheLoginFormShowsAndSendsTheAreaConfirmedWithASecondTap) {
    world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
    ZAVUserSessionManager::ShowLoginSence();
    world.RunFrames(2);
    const char* form = PanelName::VESK_LOGIN_PANEL;
    world.Click(In(form, "phoneAreaCode"));
    ASSERT_TRUE(Shown(kChooser));
    WaitForRows();
    EXPECT_EQ(TextOf(kChooser, "1"), "Australia +61");
    EXPECT_EQ(TextOf(kChooser, "3"), "C");

    world.Click(Row(1)); // Australia
    world.Click(Row(0)); // a title: nothing
    // Canada replaces Australia as the choice, so the next tap is the second on the same row and
    // confirms it.
    world.Click(Row(4)); // Canada
    EXPECT_TRUE(Shown(kChooser)) << "one tap only chooses";
    world.Click(Row(4));
    EXPECT_FALSE(Shown(kChooser));
    ASSERT_TRUE(ZAVLoginHelper::Helper().phoneArea);
    EXPECT_EQ(ZAVLoginHelper::Helper().phoneArea->code, "1");
    // The stored code is bare and the form puts the plus sign in front: 1 becomes +1.
    EXPECT_EQ(TextOf(form, "areaCode"), "+1");

    // 12 digits pass under +1 (they would not under +86), and +1 is what goes
    world.Type(In(form, "accountInput"), "138000000001");
    world.Click(In(form, "getCodeBtn"));
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/sendPhoneSmsCode") == 1; }));
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "areaCode"), "1");
}

TEST_F(PhoneAreaTest, TheOlderFormClosesItselfForTheChooserAndSendsTheAreaItShows) {
    // The newer form is opened first so that it is there when the older one closes itself, and it
    // must survive that.
    ui().ShowUIForms(PanelName::VESK_LOGIN_PANEL);
    ui().ShowUIForms(kOlder);
    world.RunFrames(1);
    ASSERT_TRUE(Shown(kOlder));
    EXPECT_EQ(TextOf(kOlder, "AreaButton"), "+86");
    world.Click(In(kOlder, "AreaButton"));
    EXPECT_FALSE(Shown(kOlder));
    EXPECT_NE(ui().GetBaseUIFormWithName(PanelName::VESK_LOGIN_PANEL), nullptr) << "not its form to close";
    ASSERT_TRUE(Shown(kChooser));
    WaitForRows();
    world.Click(Row(2)); // Austria
    world.Click(Row(2));
    ASSERT_TRUE(Shown(kOlder)) << "the chosen area comes back to the form";
    EXPECT_EQ(TextOf(kOlder, "AreaButton"), "+43");

    world.Type(In(kOlder, "PhoneField"), "1380000");
    world.Click(In(kOlder, "GetCodeButton"));
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/sendPhoneSmsCode") == 1; }));
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "areaCode"), "43");

    // 120 s each frame; a press meanwhile sends nothing
    world.Advance(60);
    world.Click(In(kOlder, "GetCodeButton"));
    Settle();
    EXPECT_EQ(Sent("/vr/user/sendPhoneSmsCode"), 1u);
    // 120 s less the 60 s advanced and the frames run besides leaves a little under a minute,
    // shown as 59s.
    EXPECT_EQ(TextOf(kOlder, "GetCodeButton"), "59s");
    // 60 + 61 = 121 s, just past the end of the countdown, so the label returns and the button
    // sends again.
    world.Advance(61);
    EXPECT_EQ(TextOf(kOlder, "GetCodeButton"), Localised("code_get"));
    world.Click(In(kOlder, "GetCodeButton"));
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/sendPhoneSmsCode") == 2; }));
}

TEST_F(PhoneAreaTest, TheOlderFormsBackButtonForgetsOnboardingChoicesButNotTheArea) {
    auto& helper = ZAVLoginHelper::Helper();
    helper.gender = 2;
    helper.nickName = "Neo";
    helper.phoneArea = PhoneArea{"Canada", "1", false};
    ui().ShowUIForms(kOlder);
    world.RunFrames(1);
    world.Click(In(kOlder, "ForwardButton"));
    // -1 stands for no gender chosen, and the nickname is an optional that ends up without a
    // value.
    EXPECT_EQ(helper.gender, -1);
    EXPECT_FALSE(helper.nickName);
    EXPECT_TRUE(helper.phoneArea);
    EXPECT_TRUE(Shown(PanelName::ZAV_MAIN_MENU_PANEL));
    EXPECT_EQ(recovered, 1);
}

} // namespace
} // namespace vr::testing
