// The older VR login form and its neighbours: a login that lands by the area the form shows, the
// number shapes, the fields' edit lines, the please-log-in pop-up, the fixed labels and the agreement's
// links.
#include "AccountFixture.h"

#include "engine/app/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "net/login/ZAVLoginController.h"
#include "net/login/ZAVLoginTipsController.h"
#include "player/menus/ZAVMainMenuPanelController.h"

namespace vr::testing {
namespace {

// Drives the older login form and the please-log-in pop-up with simulated typing and clicks, then
// checks what reached the fake server, which forms are up and what the session holds. The form is
// opened first, then filled and submitted. Server answers are set before the click that asks for
// them, and running counts are compared with a reading taken beforehand, since one world serves a
// whole test.
constexpr const char* kOlderLogin = PanelName::ZAV_LOGIN_PANEL;
constexpr const char* kTips = PanelName::ZAV_LOGIN_TIP_PANEL;

class OlderLoginTest : public AccountTest {
protected:
    void OpenOlder() {
        ui().ShowUIForms(kOlderLogin);
        world.RunFrames(2);
        ASSERT_TRUE(Shown(kOlderLogin));
    }
    // Needs the form open. CheckButton is clicked once per call, so a second call on the same open
    // form would click it a second time.
    void FillAndLogIn(const std::string& number, const std::string& code) {
        world.Type(In(kOlderLogin, "PhoneField"), number);
        world.Type(In(kOlderLogin, "VerifyField"), code);
        world.Click(In(kOlderLogin, "CheckButton"));
        world.Click(In(kOlderLogin, "LoginButton"));
    }
};

TEST_F(OlderLoginTest, ALoginByTheShownAreaLandsOnTheMainMenuOrOnboarding) {
    struct Case {
        const char* what;
        int isRegister;
        const char* landing;
    };
    // Both rounds share one world, so the second starts with the first one's user and landing form
    // still there; the steps before OpenOlder undo that.
    for (const Case& c : {Case{"an existing account", 0, PanelName::ZAV_MAIN_MENU_PANEL},
                          Case{"a new account", 1, PanelName::ZAV_LOGIN_GENDER_PANEL}}) {
        SCOPED_TRACE(c.what);
        // the login flow a logout opens falls back to the newer form, which stays out of the way
        world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
        if (ZAVUserSessionManager::IsLogin())
            ZAVUserSessionManager::TokenLogout();
        world.RunFrames(2);
        ui().CloseAndClearAllUIs();
        server.OnJson("/vr/user/login", LoginAnswer(c.isRegister));
        // Read after the logout, so that whatever the logout itself causes is not counted as this
        // login's work.
        int recoveredBefore = recovered;
        size_t sentBefore = Sent("/vr/user/login");
        OpenOlder();
        // the area the form shows is the one sent, whatever the form was told last
        Find(kOlderLogin, "Text (TMP)")->GetComponent<engine::Text>()->SetText("+44");
        FillAndLogIn("7700900123", "123456");
        ASSERT_TRUE(WaitFor([&] { return Shown(c.landing); }));
        EXPECT_EQ(Sent("/vr/user/login"), sentBefore + 1);
        auto body = LastBody("/vr/user/login");
        // The label reads +44 and the request carries 44: the plus sign is shown but not sent.
        EXPECT_EQ(body["areaCode"], "44");
        EXPECT_EQ(body["phone"], "7700900123");
        EXPECT_EQ(body["type"], 1);
        // A merely hidden form would also count as not shown, so the lookup itself must come back
        // null.
        EXPECT_EQ(ui().GetBaseUIFormWithName(kOlderLogin), nullptr) << "closed and destroyed";
        EXPECT_EQ(ZAVUserSessionManager::CurUser().userId, "101");
        // The counter moves with the landing: an existing account raises it by one at login, while
        // a new one leaves it alone until onboarding is done.
        if (c.isRegister == 0) {
            EXPECT_EQ(recovered, recoveredBefore + 1) << "the feed plays again";
            EXPECT_EQ(ZAVMainMenuPanelController::Loaded()->playVideoNum, 0);
        } else {
            EXPECT_EQ(recovered, recoveredBefore) << "onboarding first";
        }
    }
}

TEST_F(OlderLoginTest, HandsetShapesAndEditLinesThatNeverCarryTheNumber) {
    // The passing shapes have eleven digits, a leading 1 and here 3, 9 or 4 as the second digit.
    // Others break one rule at a time: second digit 2 or 6, ten digits, twelve digits, a leading
    // 2, a letter at the end. The comma case is eleven characters long too, so it must fail on the
    // character and not on the length.
    const std::pair<const char*, bool> shapes[] = {
        {"13812345678", true},
        {"19912345678", true},
        {"14700000000", true},
        {"12812345678", false},
        {"16812345678", false},
        {"1381234567", false},
        {"138123456789", false},
        {"23812345678", false},
        {"1381234567a", false},
        {"1,812345678", false},
        {"", false},
    };
    for (auto [text, handset] : shapes)
        EXPECT_EQ(ZAVLoginController::IsHandset(text), handset) << text;

    OpenOlder();
    world.Type(In(kOlderLogin, "PhoneField"), "13987654321");
    world.Type(In(kOlderLogin, "VerifyField"), "246810");
    std::string log = world.log().Text();
    EXPECT_NE(log.find("[Login]: the phone number changed"), std::string::npos);
    EXPECT_NE(log.find("[Login]: the phone number was entered"), std::string::npos);
    EXPECT_NE(log.find("[Login]: the code changed"), std::string::npos);
    EXPECT_NE(log.find("[Login]: the code was entered"), std::string::npos);
    // 2468 is the start of the code: a line logged halfway through typing could hold that prefix
    // and slip past a search for the full code.
    for (const char* secret : {"13987654321", "246810", "2468"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(OlderLoginTest, ThePleaseLogInPopUpClosesEitherWayAndItsLoginButtonStartsTheFlow) {
    world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
    ui().ShowUIForms(kTips);
    world.RunFrames(2);
    ASSERT_TRUE(Shown(kTips));
    world.Click(In(kTips, "CancelBtn"));
    EXPECT_FALSE(Shown(kTips));
    EXPECT_FALSE(Shown(PanelName::VESK_LOGIN_PANEL));

    ui().ShowUIForms(kTips);
    world.RunFrames(1);
    // Starts true so that the last check fails if the listener never catches the login form. The
    // state has to be sampled inside the event, because after the wait the pop-up is gone
    // whichever came first.
    bool tipsShownAtLogin = true;
    EventDispatcher::Instance().addEventListener("DisplayUIForm", [&](const std::any&) {
        if (Shown(PanelName::VESK_LOGIN_PANEL))
            tipsShownAtLogin = Shown(kTips);
    });
    world.Click(In(kTips, "GoLoginBtn"));
    ASSERT_TRUE(WaitFor([&] { return Shown(PanelName::VESK_LOGIN_PANEL); }));
    EXPECT_FALSE(Shown(kTips));
    EXPECT_FALSE(tipsShownAtLogin) << "the pop-up closed before the login form opened";
}

TEST_F(OlderLoginTest, TheFixedLabelsTakeTheirTextsAndTheAgreementOpensTheLinkUnderThePointer) {
    OpenOlder();
    const std::pair<const char*, const char*> labels[] = {
        {"Title", "login_title"},      {"PhoneTitle", "phone_title"}, {"CodeTitle", "code_title"},
        {"GetCodeButton", "code_get"}, {"LoginButton", "login"},      {"Agreement", "login_description"},
    };
    for (auto [child, id] : labels)
        EXPECT_EQ(TextOf(kOlderLogin, child), Localised(id)) << child;

    // The agreement's two links, found through the text's own layout, open their addresses; the plain
    // words between them open nothing.
    auto* text = Find(kOlderLogin, "Agreement")->GetComponent<engine::Text>();
    engine::Rect r = text->sceneObject()->GetComponent<engine::RectTransform>()->screenRect();
    std::map<std::string, engine::Vec2> at;
    std::optional<engine::Vec2> plain;
    // Samples every second pixel and keeps the first point found for a link. A plain point is
    // taken once a link has been seen, which keeps it out of any blank margin scanned before the
    // first link.
    for (float y = r.y + 1; y < r.y + r.height; y += 2)
        for (float x = r.x + 1; x < r.x + r.width; x += 2) {
            auto link = text->LinkAtScreenPoint({x, y});
            if (link)
                at.emplace(*link, engine::Vec2{x, y});
            else if (!plain && !at.empty())
                plain = engine::Vec2{x, y};
        }
    ASSERT_EQ(at.size(), 2u);
    ASSERT_TRUE(plain);
    auto* es = engine::EventSystem::current();
    ASSERT_TRUE(es);
    size_t opened = engine::Application::openedUrls().size();
    es->PointerDown(*plain);
    es->PointerUp(*plain);
    EXPECT_EQ(engine::Application::openedUrls().size(), opened);
    for (const auto& [link, point] : at) {
        es->PointerDown(point);
        es->PointerUp(point);
        // The count must grow by exactly one per click, so neither a missed press nor a double
        // opening passes.
        ASSERT_EQ(engine::Application::openedUrls().size(), ++opened);
        EXPECT_EQ(engine::Application::openedUrls().back(), link);
    }
    EXPECT_EQ(at.count("https://www.vidro.example/agreement/user"), 1u);
}

} // namespace
} // namespace vr::testing
