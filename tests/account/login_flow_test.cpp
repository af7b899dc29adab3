// The login flow a signed-out user meets: the one-key login through the plug-in, its fallback to the VR
// login form, the form's checks, code request and countdown, the login itself and where it lands.
#include "AccountFixture.h"

#include "net/login/LoginFlow.h"
#include "net/login/UMeng.h"
#include "net/login/VESKLoginWindow.h"
#include "net/session/UserDirectory.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "widgets/TextExtension.h"
#include "widgets/input/ZAVInputField.h"

namespace vr::testing {
namespace {

// Drives the login by both of its ways: the one-key login with scripted plug-in answers, and the
// VR form. Form tests either click and type on scene objects, as a user would, or call the view
// model directly to reach a single rule. Each test registers its server answers before the step
// that sends the request, then reads the outcome from the received requests, the session, the tip
// and the form. Answers arrive over later frames, so a test waits for an effect, or settles before
// it counts requests.
constexpr const char* kForm = PanelName::VESK_LOGIN_PANEL;

class LoginFlowTest : public AccountTest {
protected:
    // Code requests succeed by default, while the login path gets no answer here, so a test that
    // logs in registers its own. Registering a path again, as the pending-request test does,
    // replaces the default.
    LoginFlowTest() {
        server.OnJson("/vr/user/sendPhoneSmsCode", Envelope());
        server.OnJson("/vr/user/sendEmailCode", Envelope());
    }
    // The one-key login fails the way a phone without a SIM card fails, and the form opens.
    void OpenForm() {
        world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
        ZAVUserSessionManager::ShowLoginSence();
        world.RunFrames(2);
        ASSERT_TRUE(Shown(kForm));
    }
    // Call it only while the form exists: the lookups are dereferenced unchecked, so open the form
    // first.
    VESKLoginViewModel& Model() {
        return *Form<VESKLoginPanel>(kForm)->GetComponent<VESKLoginWindow>()->loginViewModel;
    }
    // Types through the input fields, so the text takes the user's way into the model. The privacy
    // box is clicked, not set, which counts on the form having opened unticked.
    void Fill(const std::string& account, const std::string& code, bool tick = true) {
        world.Type(In(kForm, "accountInput"), account);
        world.Type(In(kForm, "verificationInput"), code);
        if (tick)
            world.Click(In(kForm, "pricyBtn"));
    }
    std::string FieldText(const char* name) {
        return Find(kForm, name)->GetComponent<ZAVInputField>()->text();
    }
};

TEST_F(LoginFlowTest, OneKeyLoginExchangesTheCarrierTokenAndLandsOnThePlayingMainMenu) {
    server.OnJson("/vr/user/login", LoginAnswer(0));
    // Emptied so that the log checks at the end see this login alone.
    world.log().Clear();
    ZAVUserSessionManager::ShowLoginSence();
    // the main scene may show its menu before the login lands
    ASSERT_TRUE(
        WaitFor([&] { return ZAVUserSessionManager::IsLogin() && Shown(PanelName::ZAV_MAIN_MENU_PANEL); }));

    auto asked = world.plugin().CallsTo("GetLoginToken");
    ASSERT_EQ(asked.size(), 1u);
    // The arguments checked here are a policy title, its link, and the title of the second policy.
    EXPECT_EQ(asked[0].args[0], "隐私政策");
    EXPECT_EQ(asked[0].args[2], "用户协议");
    EXPECT_TRUE(asked[0].args[1].starts_with("https://")) << asked[0].args[1];
    EXPECT_EQ(asked[0].args[4], "1") << "the test screen is landscape";
    auto body = LastBody("/vr/user/login");
    // Type 5 goes with the carrier's token; the form sends 1 for a phone number and 4 for an
    // e-mail address.
    EXPECT_EQ(body["type"], 5);
    EXPECT_EQ(body["token"], "sim-carrier-token");
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
    EXPECT_EQ(recovered, 1);
    EXPECT_FALSE(Shown(kForm));
    EXPECT_FALSE(world.log().Contains("sim-carrier-token")) << "the token is a credential";
    // Belongs with the check above: the label proves that the line about the token was written, so
    // the token's absence is not just a silent log.
    EXPECT_TRUE(world.log().Contains("[友盟] 一键登录Token: "));
}

TEST_F(LoginFlowTest, PlugInAnswersDecideWhetherTheFormOpens) {
    struct Case {
        const char* name;
        platform::SimAndroidPlugin::Answer answer;
        bool opensForm;
    };
    const Case cases[] = {
        {"a carrier failure", {"GetLoginTokenFailed", "600011"}, true},
        {"the user left the page", {"GetLoginTokenFailed", "700000"}, false},
        {"the user switched away", {"GetLoginTokenFailed", "700002"}, false},
        {"an error of the page", {"GetLoginTokenError", "page crashed"}, false},
        {"a click on the page", {"UIOnClick", "back"}, false},
    };
    for (const auto& c : cases) {
        // A form left open by the previous case would make the next one look as if it had opened
        // it.
        ui().CloseAndClearAllUIs();
        world.plugin().loginAnswers = {c.answer};
        UMeng::Instance()->Login();
        world.RunFrames(2);
        EXPECT_EQ(Shown(kForm), c.opensForm) << c.name;
    }
    // No case hands over a token, so nothing may have been exchanged in the whole loop.
    EXPECT_EQ(Sent("/vr/user/login"), 0u);
}

// The first Login asks the plug-in and learns that it is unsupported; the second goes straight to
// the form. One plug-in call after two logins shows that the answer was remembered.
TEST_F(LoginFlowTest, OnceOneKeyLoginIsUnsupportedEveryLaterLoginOpensTheFormWithoutAskingThePlugIn) {
    world.plugin().loginAnswers = {{"UnSupportedQuickLogin", "no SIM"}};
    UMeng::Instance()->Login();
    world.RunFrames(2);
    EXPECT_FALSE(Shown(kForm)) << "the answer itself opens nothing";
    UMeng::Instance()->Login();
    world.RunFrames(1);
    EXPECT_TRUE(Shown(kForm));
    EXPECT_EQ(world.plugin().CallsTo("GetLoginToken").size(), 1u);
}

TEST_F(LoginFlowTest, AFailedTokenExchangeShowsTheServersMessageAsPlainText) {
    server.OnJson("/vr/user/login", Refusal("20003", "<b>carrier</b> refused"));
    ZAVUserSessionManager::ShowLoginSence();
    ASSERT_TRUE(WaitFor([&] { return !Tip().empty(); }));
    EXPECT_EQ(Tip(), TextExtension::EscapeRichText("<b>carrier</b> refused"));
    // Makes sure that escaping changes this message at all; otherwise the check above would also
    // pass for a tip showing the raw markup.
    EXPECT_NE(Tip(), "<b>carrier</b> refused");
    EXPECT_FALSE(ZAVUserSessionManager::IsLogin());
}

// An answer that says "0" but carries no token or no user id is no login: nothing opens, nothing is saved.
TEST_F(LoginFlowTest, ALoginAnswerWithoutTokenOrUserIdFails) {
    // Three incomplete answers are built: an empty body, a full one without the token, and a full
    // one without the user id.
    auto withoutToken = LoginAnswer(0);
    withoutToken["body"].erase("accessToken");
    auto withoutUser = LoginAnswer(0);
    withoutUser["body"]["user"].erase("userId");
    const nlohmann::json answers[] = {
        {{"code", "0"}, {"body", nlohmann::json::object()}}, withoutToken, withoutUser};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.dump());
        server.OnJson("/vr/user/login", answer);
        // Without this, the line logged in the previous round would end the wait below at once.
        world.log().Clear();
        ZAVUserSessionManager::ShowLoginSence();
        ASSERT_TRUE(
            WaitFor([&] { return world.log().Contains("without a token or a user id") && !Tip().empty(); }));
        EXPECT_EQ(Tip(), "NetWork Error");
        EXPECT_FALSE(ZAVUserSessionManager::IsLogin());
        EXPECT_FALSE(UserDirectory::Read("data.json").has_value());
        // The counter is never reset, so zero here covers the earlier rounds as well.
        EXPECT_EQ(recovered, 0);
    }
}

TEST_F(LoginFlowTest, TheFormStartsOnThePhoneTabUntickedAndEmptyWithTheLanguagesAreaCode) {
    OpenForm();
    EXPECT_EQ(TextOf(kForm, "areaCode"), "+86");
    EXPECT_FALSE(Find(kForm, "switchTab")->activeSelf());
    EXPECT_FALSE(Model().IsSelectPrivacy);
    EXPECT_TRUE(Model().IsPhoneTab);
    EXPECT_EQ(TextOf(kForm, "getCodeBtn"), Localised("code_get"));

    // The area code is chosen when the form opens, so the language changes first and the form is
    // then closed and reopened: +86 becomes +1.
    LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
    world.Click(In(kForm, "closeBtn"));
    EXPECT_FALSE(Shown(kForm));
    // Opens the form directly, without a one-key attempt.
    UMeng::Instance()->OpenOtherLoginView();
    world.RunFrames(1);
    EXPECT_EQ(TextOf(kForm, "areaCode"), "+1") << "reopened for an English user";
}

// Asking for a code looks at the account alone, while logging in also needs the tick and the code.
// The last row shows the order: with everything empty and unticked, login complains about the tick
// first. One number can give different tips on the two ways: "13800" is login_limit_2 for the code
// but phone_number_count_error for the login.
TEST_F(LoginFlowTest, InputRulesRefuseWithTheirTipsAndSendNothing) {
    OpenForm();
    struct Case {
        const char* account;
        const char* code;
        bool tick;
        const char* getCodeTip; // null: the code is asked for
        const char* loginTip;   // null: the login is sent
    };
    const Case cases[] = {
        {"13800", "123456", true, "login_limit_2", "phone_number_count_error"},
        {"138000", "123456", true, "login_limit_2", "phone_number_count_error"},
        {"1380000000a", "123456", true, "login_limit_2", "login_limit_2"},
        {"138000000001", "123456", true, "phone_number_count_error", "phone_number_count_error"},
        {"13800000000", "12345", true, nullptr, "code_input_error"},
        {"13800000000", "12a456", true, nullptr, "code_input_error"},
        {"13800000000", "123456", false, nullptr, "login_limit_1"},
        {"", "", false, "login_limit_2", "login_limit_1"},
    };
    for (const auto& c : cases) {
        Model().IsSelectPrivacy = c.tick;
        Model().SetAccountNum(c.account);
        Model().SetVerifiyCode(c.code);
        size_t codes = Sent("/vr/user/sendPhoneSmsCode");
        // Called on the model, so the countdown started by an earlier row does not hold it back:
        // the three rows with a null tip each send a code, though only about three seconds pass
        // between them.
        Model().ClickGetCode();
        if (c.getCodeTip) {
            Settle();
            EXPECT_EQ(Tip(), Localised(c.getCodeTip)) << c.account;
        } else {
            EXPECT_TRUE(WaitFor([&] { return Tip() == Localised("code_send_success"); })) << c.account;
        }
        // Compares with the count taken before the click: one more request when no tip is
        // expected, otherwise none.
        EXPECT_EQ(Sent("/vr/user/sendPhoneSmsCode"), codes + (c.getCodeTip ? 0 : 1)) << c.account;
        Model().Login();
        Settle();
        EXPECT_EQ(Tip(), Localised(c.loginTip)) << c.account << " " << c.code;
        world.Advance(3.1); // the tip goes, and the countdown of a sent code does not matter here
    }
    EXPECT_EQ(Sent("/vr/user/login"), 0u);
}

TEST_F(LoginFlowTest, TheEmailTabChecksTheAddressAndLogsInWithTypeFour) {
    server.OnJson("/vr/user/login", LoginAnswer(0, "102", 4));
    OpenForm();
    Model().ClickEmailTab();
    Model().IsSelectPrivacy = true;
    Model().SetVerifiyCode("123456");
    // In turn: nothing after the @, no @ at all, two of them, and a leading dot.
    for (const char* bad : {"demo@", "demo.example", "de@mo@vidro.example", ".demo@vidro.example"}) {
        Model().SetAccountNum(bad);
        Model().ClickGetCode();
        // Read without running a frame, because the refusal happens within the call itself.
        EXPECT_EQ(Tip(), Localised("VESK_Email_IS_SURE")) << bad;
        Model().Login();
        EXPECT_EQ(Tip(), Localised("VESK_Email_IS_SURE")) << bad;
    }
    Settle();
    EXPECT_EQ(Sent("/vr/user/sendEmailCode"), 0u);
    EXPECT_EQ(Sent("/vr/user/login"), 0u);

    Model().SetAccountNum("demo@vidro.example");
    Model().ClickGetCode();
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/sendEmailCode") == 1; }));
    EXPECT_EQ(LastQuery("/vr/user/sendEmailCode", "address"), "demo@vidro.example");
    Model().Login();
    ASSERT_TRUE(WaitFor([&] { return ZAVUserSessionManager::IsLogin(); }));
    EXPECT_EQ(LastBody("/vr/user/login")["type"], 4);
}

// Under +86 exactly 11 digits fit, so 10 and 12 are refused. Under +1 both 10 and 12 pass, and
// under +44 7 pass while 14 are too many.
TEST_F(LoginFlowTest, TheAreaCodeDecidesTheLengthOfANumber) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        {"138000000001", "1", true},     {"138000000001", "86", false}, {"13800000000", "86", true},
        {"1380000000", "86", false},     {"1380000000", "1", true},     {"1380000", "44", true},
        {"13800000000001", "44", false},
    };
    for (const auto& [number, area, fits] : cases) {
        std::string refused;
        // The callback receives the id of the tip, not its text, and is expected to stay uncalled
        // when the number fits, which leaves the string empty.
        bool ok = LoginFlow::PhoneForLogin(number, area, [&](const std::string& id) { refused = id; });
        EXPECT_EQ(ok, fits) << number << " under +" << area;
        EXPECT_EQ(refused, fits ? "" : "phone_number_count_error") << number << " under +" << area;
    }
}

TEST_F(LoginFlowTest, ACodeRequestCountsDownSixtySecondsWithTheButtonGreyed) {
    OpenForm();
    Fill("13800000000", "");
    world.Click(In(kForm, "getCodeBtn"));
    ASSERT_TRUE(WaitFor([&] { return !Interactable(kForm, "getCodeBtn"); }));
    EXPECT_EQ(TextOf(kForm, "getCodeBtn"), "60s");
    EXPECT_EQ(Tip(), Localised("code_send_success"));
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "areaCode"), "86");
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "scene"), "1");
    // The label shows the seconds left: 60 - 30 gives "30s", and 29 more give "1s".
    world.Advance(30);
    EXPECT_EQ(TextOf(kForm, "getCodeBtn"), "30s");
    EXPECT_FALSE(Interactable(kForm, "getCodeBtn"));
    world.Advance(29);
    EXPECT_EQ(TextOf(kForm, "getCodeBtn"), "1s");
    // The extra tenth carries the clock past the sixtieth second, when the button is freed.
    world.Advance(1.1);
    EXPECT_TRUE(Interactable(kForm, "getCodeBtn"));
    EXPECT_EQ(TextOf(kForm, "getCodeBtn"), Localised("code_get"));

    // closing during a countdown leaves a ready button for the next opening
    world.Click(In(kForm, "getCodeBtn"));
    ASSERT_TRUE(WaitFor([&] { return !Interactable(kForm, "getCodeBtn"); }));
    world.Advance(3.1);
    // Closed with most of the minute still to run, so a ready button after reopening cannot come
    // from the countdown having ended.
    world.Click(In(kForm, "closeBtn"));
    UMeng::Instance()->OpenOtherLoginView();
    world.RunFrames(1);
    EXPECT_TRUE(Interactable(kForm, "getCodeBtn"));
    EXPECT_EQ(FieldText("verificationInput"), "");
}

TEST_F(LoginFlowTest, APendingCodeRequestOrLoginIsNotSentTwiceAndAServerErrorKeepsWhatWasTyped) {
    // The gates hold both answers back, so the second click and the second login surely come while
    // the first are pending.
    Gate codeGate, loginGate;
    server.On("/vr/user/sendPhoneSmsCode", [wait = codeGate.Wait()](const Request&) {
        wait();
        return Reply::Json(Refusal("20009", "too many codes"));
    });
    server.On("/vr/user/login", [wait = loginGate.Wait()](const Request&) {
        wait();
        return Reply::Json(Refusal("20002", "wrong code"));
    });
    OpenForm();
    Fill("13800000000", "123456");
    Model().ClickGetCode();
    Model().ClickGetCode();
    Model().Login();
    Model().Login();
    world.RunFrames(3);
    codeGate.Open();
    loginGate.Open();
    // The login button being clickable again means that the login's refusal has arrived; the
    // second condition makes sure that the code request reached the server too.
    ASSERT_TRUE(
        WaitFor([&] { return Model().IsCanClickLoginBtn() && Sent("/vr/user/sendPhoneSmsCode") > 0; }));
    Settle();
    EXPECT_EQ(Sent("/vr/user/sendPhoneSmsCode"), 1u);
    EXPECT_EQ(Sent("/vr/user/login"), 1u);
    EXPECT_EQ(FieldText("accountInput"), "13800000000");
    EXPECT_EQ(FieldText("verificationInput"), "123456");
    EXPECT_TRUE(Interactable(kForm, "getCodeBtn")) << "a refused code request leaves the button ready";
    EXPECT_TRUE(Interactable(kForm, "loginBtn"));

    // both may be tried again (a tap while the refusal is still on its way sends nothing)
    Model().Login();
    // The condition itself taps until a second code request is counted, because a tap made before
    // the first refusal has landed is dropped.
    ASSERT_TRUE(WaitFor([&] {
        if (Sent("/vr/user/sendPhoneSmsCode") < 2)
            Model().ClickGetCode();
        return Sent("/vr/user/login") == 2 && Sent("/vr/user/sendPhoneSmsCode") == 2;
    }));
    // Several taps may have been made before the server counted one, so the number is checked
    // again once everything has come to rest.
    Settle();
    EXPECT_EQ(Sent("/vr/user/sendPhoneSmsCode"), 2u);
}

TEST_F(LoginFlowTest, AFormLoginClosesTheFormAndReturnsToThePlayingMainMenu) {
    server.OnJson("/vr/user/login", LoginAnswer(0));
    OpenForm();
    Fill("13800000000", "123456");
    world.Type(In(kForm, "InviteInput"), "INV42");
    world.Click(In(kForm, "loginBtn"));
    // Checked straight after the click, before another frame or the answer can free the button.
    EXPECT_FALSE(Interactable(kForm, "loginBtn")) << "busy while the login is under way";
    ASSERT_TRUE(WaitFor([&] { return Shown(PanelName::ZAV_MAIN_MENU_PANEL); }));
    auto body = LastBody("/vr/user/login");
    EXPECT_EQ(body["type"], 1);
    EXPECT_EQ(body["phone"], "13800000000");
    EXPECT_EQ(body["verificationCode"], "123456");
    EXPECT_EQ(body["areaCode"], "86");
    EXPECT_EQ(body["inviteCode"], "INV42");
    EXPECT_FALSE(Shown(kForm));
    EXPECT_EQ(recovered, 1);
    EXPECT_EQ(ZAVUserSessionManager::CurUser().userId, "101");
    // The session must also be on disk, in a sealed file that can be opened again.
    EXPECT_EQ(UserDirectory::ReadSealed(ZAVUserSessionManager::kLoginFile).state,
              UserDirectory::Sealed::Opened);
    EXPECT_EQ(ZAVMainMenuPanelController::Loaded()->playVideoNum, 0);
}

TEST_F(LoginFlowTest, ALogoutElsewhereEmptiesTheFormsFields) {
    server.OnJson("/vr/user/logout", Envelope());
    OpenForm();
    Fill("13800000000", "123456");
    world.Type(In(kForm, "InviteInput"), "INV42");
    // This login does not go through the form's own button, so the typed text is still there when
    // the logout comes. All three fields must then be empty, leaving nothing of one user for the
    // next.
    LogIn();
    ZAVUserSessionManager::TokenLogout();
    world.RunFrames(1);
    EXPECT_EQ(FieldText("accountInput"), "");
    EXPECT_EQ(FieldText("verificationInput"), "");
    EXPECT_EQ(FieldText("InviteInput"), "");
}

} // namespace
} // namespace vr::testing
