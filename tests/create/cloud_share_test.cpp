// Received cloud shares: the clipboard check at start with its passcode, the received link forms, the
// shared files listed, chosen and saved; the share form's contact tip and its once-a-minute send.
#include "CloudScreensFixture.h"

#include "create/cloud/CloudFormats.h"
#include "create/cloud/ZAVCloudGetSharePanel.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "create/cloud/ZAVCloudSharePanel.h"
#include "create/cloud/ZAVCloudShareResListPanel.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"

#include <optional>

namespace vr::testing {
namespace {

// The tests compare these paths as pointers, not as text: ShownLinkForms() returns them and a
// case's form is checked with ==. Name an expected form with these constants, since an equal
// literal may lie at another address.
constexpr const char* kPlain = ZAVCloudGetSharePanel::kPath;
constexpr const char* kByCode = ZAVCloudGetSharePanel::kByCodePath;
constexpr const char* kExpired = ZAVCloudGetSharePanel::kErrorPath;
constexpr const char* kContent = ZAVCloudShareResListPanel::kPath;
constexpr const char* kDetails = ZAVCloudNet::GET_SHARE_INFO;
constexpr const char* kItems = ZAVCloudNet::GET_SHARE_RES;

// Both flags are 0 or 1. The share's id is not the id in the link: the tests put T9x in the link
// and S9 here, so a mix-up of the two would show.
nlohmann::json Details(const std::string& shareId, int needPasscode, int isExpired) {
    return Envelope({{"shareId", shareId}, {"needPasscode", needPasscode}, {"isExpired", isExpired}});
}
nlohmann::json Content(const std::string& ownerId, int isFollowing, int files) {
    // Starts as an array, not as null, so that zero files would still give an empty list.
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= files; ++i)
        list.push_back(CloudFile("S" + std::to_string(i)));
    return Envelope(
        {{"owner", {{"userId", ownerId}, {"avatar", ""}, {"nickname", "Lin"}, {"isFollowing", isFollowing}}},
         {"origin", 0},
         {"total", files},
         {"resourceList", list}});
}

class CloudShareTest : public CloudScreenTest {
protected:
    // The playback menu starts in the first frames, and checks the clipboard then.
    void StartMenu() { world.RunFrames(3); }
    // Dereferences the instance unchecked, so start the menu first: the playback menu makes the
    // manager.
    ZAVCloudNetTaskManager& Manager() { return *ZAVCloudNetTaskManager::Instance(); }
    // Returns every link form on screen, in a fixed order, so that comparing the whole list also
    // catches a second form opened by mistake.
    std::vector<const char*> ShownLinkForms() {
        std::vector<const char*> shown;
        for (const char* path : {kPlain, kByCode, kExpired})
            if (Shown(path))
                shown.push_back(path);
        return shown;
    }
    // Closes the file list as well, so that no form is left over to satisfy or spoil the checks of
    // the next case.
    void CloseLinkForms() {
        for (const char* path : {kPlain, kByCode, kExpired, kContent})
            if (Shown(path))
                ui().CloseUIForms(path);
        world.RunFrames(1);
    }
};

TEST_F(CloudShareTest, PasscodeOfAShareText) {
    struct Case {
        const char* text;
        std::optional<std::string> code;
    };
    // The code follows a plain or a full-width colon and must be closed by a newline; the colons
    // inside the link, even the one before a port, do not count. The length is judged before
    // spaces are dropped: "a b1" has four characters and gives ab1, while "ab1" has three and
    // gives nothing. Bytes that are not valid UTF-8 give nothing either.
    const std::vector<Case> cases = {
        {"Files for you\nhttp://h/s/T1?b=1\n提取码：ab12\n", "ab12"},
        {"Files for you\nhttp://h:8765/s/T1?b=1\nPasscode:zq7k\n", "zq7k"},
        {"Files for you\nhttp://h/s/T1?b=1\n提取码：ab12", std::nullopt},
        {"Files for you\nhttp://h/s/T1?b=1\nCode:a b1\n", "ab1"},
        {"Files for you\nhttp://h/s/T1?b=1\nCode:ab1\n", std::nullopt},
        {"Files for you: http://h/s/T1?b=1", std::nullopt},
        {"no colon at all\n", std::nullopt},
        {"\xff\xfe:abcd\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZAVCloudGetSharePanel::GetCode(c.text), c.code);
    }
}

TEST_F(CloudShareTest, TheClipboardCheckOpensTheFormTheLinkCallsFor) {
    struct Case {
        const char* name;
        std::string clipboard;
        nlohmann::json details; // null: the server is not asked
        const char* form;       // null: no form
        std::string codeText;   // what "Code" shows on the plain form
    };
    const std::string link = "http://share.example.test/s/T9x?b=1";
    // Expiry wins: the fourth case has a passcode in its text and still opens kExpired. After
    // that, a passcode that is needed but not in the text leads to kByCode, and the other valid
    // links lead to kPlain.
    const std::vector<Case> cases = {
        {"valid, passcode in the text", "Lin shared\n" + link + "\nPasscode:ab12\n", Details("S9", 1, 0),
         kPlain, LauguageMgr::GetInstance().ShowText("cloud_get_share_code", {"ab12"}).value_or("?")},
        {"valid, no passcode needed", "Lin shared: " + link, Details("S9", 0, 0), kPlain, ""},
        {"passcode needed, none in the text", "Lin shared: " + link, Details("S9", 1, 0), kByCode, ""},
        {"expired, though a passcode came", "Lin shared\n" + link + "\nPasscode:ab12\n", Details("S9", 1, 1),
         kExpired, ""},
        {"not a link", "see you at eight", nullptr, nullptr, ""},
        {"a marker without an id", "http://share.example.test/s/?b=1", nullptr, nullptr, ""},
        {"a marker without a slash", "T9x?b=1", nullptr, nullptr, ""},
        {"empty clipboard", "", nullptr, nullptr, ""},
    };
    LogIn();
    // At start: the playback menu checks the clipboard.
    server.OnJson(kDetails, cases[0].details);
    // The answer and the clipboard must both be in place before the menu starts, because its first
    // frames already make the check.
    engine::Application::SetClipboard(cases[0].clipboard);
    StartMenu();
    ASSERT_TRUE(WaitFor([&] { return Shown(kPlain); }));
    EXPECT_EQ(Sent(kDetails), 1u);
    CloseLinkForms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without a link keep the previous answer, so a request sent by mistake would still
        // be answered and counted.
        if (!c.details.is_null())
            server.OnJson(kDetails, c.details);
        // Requests add up over the whole test, so a case can only compare with the count before
        // it.
        size_t asked = Sent(kDetails);
        engine::Application::SetClipboard(c.clipboard);
        Manager().CheckGetShare();
        if (c.form) {
            ASSERT_TRUE(WaitFor([&] { return Shown(c.form); }));
            // The link's own id goes to the server as tinyId; the form then holds the shareId from
            // the answer.
            EXPECT_EQ(LastQuery(kDetails, "tinyId"), "T9x");
            EXPECT_EQ(ShownLinkForms(), std::vector<const char*>{c.form});
            auto* form = Form<ZAVCloudGetSharePanel>(c.form);
            EXPECT_EQ(form->shareId, "S9");
            if (c.form == kPlain) {
                EXPECT_EQ(ObjShown(kPlain, "Code"), !c.codeText.empty());
                if (!c.codeText.empty()) {
                    EXPECT_EQ(TextOf(kPlain, "Code"), c.codeText);
                }
            }
        } else {
            // There is no event to wait for when nothing should happen, so a stray request or form
            // gets time to appear first.
            Settle();
            EXPECT_EQ(Sent(kDetails), asked);
            EXPECT_TRUE(ShownLinkForms().empty());
        }
        CloseLinkForms();
    }
}

TEST_F(CloudShareTest, ALinkCopiedWhileLoggedOutAsksForALoginAndOpensAfterIt) {
    // The menu starts before the link is copied, so its own check cannot see the link and the
    // explicit call below is the one tested.
    StartMenu();
    engine::Application::SetClipboard("Lin shared\nhttp://h.test/s/T9x?b=1\nPasscode:ab12\n");
    server.OnJson(kDetails, Details("S9", 1, 0));
    Manager().CheckGetShare();
    world.RunFrames(2);
    EXPECT_TRUE(Shown(PanelName::VESK_LOGIN_PANEL));
    EXPECT_EQ(Sent(kDetails), 0u);
    // The text has to survive the login form, because the check after the login reads the link
    // from the clipboard again.
    EXPECT_EQ(engine::Application::clipboard(), "Lin shared\nhttp://h.test/s/T9x?b=1\nPasscode:ab12\n");
    // The manager checks again after every login.
    ZAVUserSessionManager::UpdateUserSession(MakeLogin(), true);
    ASSERT_TRUE(WaitFor([&] { return Shown(kPlain); }));
}

TEST_F(CloudShareTest, AnOfferThatAnswersAfterTheLogoutIsNotShown) {
    LogIn();
    StartMenu();
    engine::Application::SetClipboard("Lin shared\nhttp://h.test/s/T9x?b=1\n");
    server.On(kDetails, [](const auto&) {
        auto reply = platform::testing::FakeApiServer::Reply::Json(Details("S9", 0, 0));
        // Holds the answer back long enough for the logout to fall between the request and its
        // answer.
        reply.delaySeconds = 0.4;
        return reply;
    });
    Manager().CheckGetShare();
    // Without this wait the logout could come before the request, and the test would pass without
    // a late answer.
    ASSERT_TRUE(WaitFor([&] { return Sent(kDetails) == 1; }));
    ZAVUserSessionManager::TokenLogout();
    // the answer comes within the next second and a half, whenever frames run
    bool offered = false;
    // The sleeps spend 30 times 50 ms, 1.5 s of real time, well past the 0.4 s delay. Looking
    // after each frame also catches a form that shows briefly.
    for (int i = 0; i < 30 && !offered; ++i) {
        world.RunFrames(1);
        offered = !ShownLinkForms().empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(offered);
    EXPECT_EQ(Sent(kDetails), 1u);
}

TEST_F(CloudShareTest, AWrongPasscodeShowsTheServersWordsAndTheRightOneListsTheFilesToSave) {
    StartMenu();
    LogIn();
    server.OnJson(kDetails, Details("S9", 1, 0));
    // The answer depends on the passcode sent: ab12 gives four files of owner 501, who is not the
    // logged-in user, and anything else is refused.
    server.On(kItems, [](const Request& r) {
        return Reply::Json(QueryOf(r, "passcode") == "ab12" ? Content("501", 0, 4)
                                                            : Refusal("40301", "Wrong passcode"));
    });
    server.OnJson(ZAVCloudNet::SAVE_SHARE_RES, Envelope());
    server.OnJson("/vr/user/follow", Envelope({{"fanNum", 3}}));
    engine::Application::SetClipboard("Lin shared: http://h.test/s/T9x?b=1");
    Manager().CheckGetShare();
    ASSERT_TRUE(WaitFor([&] { return Shown(kByCode); }));
    ASSERT_TRUE(world.Type(At(kByCode, "Input"), "zzzz"));
    ASSERT_TRUE(world.Click(At(kByCode, "Look")));
    ASSERT_TRUE(WaitFor([&] { return Tip() == "Wrong passcode"; }));
    EXPECT_EQ(LastQuery(kItems, "shareId"), "S9");
    EXPECT_EQ(LastQuery(kItems, "passcode"), "zzzz");
    // Look opens the list form, which asks for the files with the typed passcode, so the refusal
    // arrives while that form is already open.
    EXPECT_TRUE(Shown(kContent));
    EXPECT_EQ(StatusOf(kContent, "BG"), 0) << "the form stays loading";
    EXPECT_EQ(engine::Application::clipboard(), "") << "Look empties the clipboard";

    // The right passcode, once the tip has gone: every file chosen, the owner with a follow button.
    world.Advance(3.5);
    ui().CloseUIForms(kContent);
    // The new passcode is set before the form is shown again, so that the request made for the
    // list carries it.
    Form<ZAVCloudShareResListPanel>(kContent)->Init("S9", std::string("ab12"));
    ui().ShowUIForms(kContent);
    ASSERT_TRUE(WaitFor([&] { return StatusOf(kContent, "BG") == 1 && RowNames(kContent).size() == 4; }));
    EXPECT_EQ(TextOf(kContent, "Name"), "Lin");
    // "User" is 0 while a follow is offered, 1 once the owner is followed and 2 for the user's own
    // share.
    EXPECT_EQ(StatusOf(kContent, "User"), 0);
    EXPECT_EQ(StatusOf(kContent, "Done"), 0);
    auto title = [&](int n) {
        return LauguageMgr::GetInstance().ShowText("cloud_share_res_select_count", {n});
    };
    EXPECT_EQ(TextOf(kContent, "Title"), title(4));
    // Rows count from zero, so this drops S2; the saved list below is therefore S1, S3 and S4.
    ASSERT_TRUE(world.Click(Row(1, "Sel/Off", kContent)));
    EXPECT_EQ(TextOf(kContent, "Title"), title(3));
    EXPECT_EQ(StatusOf(kContent, "Done"), 1) << "\"All\" is offered";
    ASSERT_TRUE(world.Click(At(kContent, "Follow")));
    ASSERT_TRUE(WaitFor([&] { return StatusOf(kContent, "User") == 1; }));
    ASSERT_TRUE(world.Click(At(kContent, "Save")));
    ASSERT_TRUE(WaitFor([&] { return !Shown(kContent); }));
    auto body = LastBody(ZAVCloudNet::SAVE_SHARE_RES);
    EXPECT_EQ(body["shareId"], "S9");
    EXPECT_EQ(body["resources"], nlohmann::json({"S1", "S3", "S4"}));
}

TEST_F(CloudShareTest, TheOwnShareOffersNoFollowAndSavingNothingSendsAnEmptyList) {
    LogIn();
    server.OnJson(kItems, Content("101", 0, 2));
    server.OnJson(ZAVCloudNet::SAVE_SHARE_RES, Envelope());
    auto* form = dynamic_cast<ZAVCloudShareResListPanel*>(ui().CreateUiForm(kContent));
    ASSERT_TRUE(form);
    // No passcode is different from an empty one: the parameter is left out of the query
    // altogether.
    form->Init("S9", std::nullopt);
    ui().Push(form);
    ASSERT_TRUE(WaitFor([&] { return StatusOf(kContent, "BG") == 1; }));
    EXPECT_EQ(QueryOf(server.RequestsTo(kItems).back(), "passcode"), "<absent>");
    EXPECT_EQ(StatusOf(kContent, "User"), 2);
    ASSERT_TRUE(world.Click(At(kContent, "CancelAll")));
    EXPECT_EQ(StatusOf(kContent, "Done"), 1);
    ASSERT_TRUE(world.Click(At(kContent, "Save")));
    ASSERT_TRUE(WaitFor([&] { return Sent(ZAVCloudNet::SAVE_SHARE_RES) == 1; }));
    // Compared with an empty array, so a null or a missing list would fail.
    EXPECT_EQ(LastBody(ZAVCloudNet::SAVE_SHARE_RES)["resources"], nlohmann::json::array());
}

TEST_F(CloudShareTest, PhoneNumbersOfAnyLengthAreMasked) {
    struct Case {
        const char* phone;
        const char* masked;
    };
    // The last four digits stay and up to four before them become stars; digits further left stay
    // too. 13812345678 keeps 138 and 5678, while 12345 has one digit to hide and gives *2345.
    // Numbers of four digits or fewer are starred completely.
    const std::vector<Case> cases = {
        {"13812345678", "138****5678"},
        {"12345678", "****5678"},
        {"1234567", "***4567"},
        {"12345", "*2345"},
        {"1234", "****"},
        {"7", "*"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloudFormats::MaskedPhone(c.phone), c.masked) << c.phone;

    // The form's tip with a short number bound and no e-mail.
    LoginResult login = MakeLogin();
    // Set before the login, because the form takes the number for its tip from the logged-in user.
    login.user.bindPhone = "12345";
    LogIn(login);
    ui().ShowUIForms("ZAVCloud/ZAVCloudSharePanel");
    world.RunFrames(2);
    EXPECT_EQ(TextOf("ZAVCloud/ZAVCloudSharePanel", "Tip"),
              LauguageMgr::GetInstance().ShowText("cloud_share_phone", {"*2345"}));
}

TEST_F(CloudShareTest, TheSendFormWaitsAMinuteBetweenSends) {
    LogIn();
    server.OnJson(ZAVCloudNet::SHARE_GET_LINK,
                  Envelope({{"passcode", ""}, {"url", "http://h.test/s/T1?b=1"}}));
    constexpr const char* kSend = "ZAVCloud/ZAVCloudSharePanel";
    auto open = [&] {
        auto* form = dynamic_cast<ZAVCloudSharePanel*>(ui().CreateUiForm(kSend));
        // The files to share are handed over before the form is pushed.
        form->resIdList = {"R1"};
        ui().Push(form);
        world.RunFrames(2);
    };
    open();
    EXPECT_EQ(StatusOf(kSend, "Content"), 0);
    ASSERT_TRUE(world.Click(At(kSend, "Send")));
    ASSERT_TRUE(WaitFor([&] { return !Shown(kSend); }));
    EXPECT_EQ(LastBody(ZAVCloudNet::SHARE_GET_LINK)["sendToDevice"], true);
    // The time of the send is kept in the settings, not in the form, so a form opened later still
    // knows how long to wait.
    EXPECT_EQ(engine::Settings::GetInt(ZAVCloudSharePanel::kLastShareTimeKey), ZAVCloudSharePanel::Now());
    world.Advance(20);
    open();
    EXPECT_EQ(StatusOf(kSend, "Content"), 1);
    // 60 seconds less the 20 that have passed leaves 40.
    EXPECT_EQ(TextOf(kSend, "Timer"), "40s");
    // Now 61 seconds have passed since the send, and the open form must return to its sending view
    // without being reopened.
    world.Advance(41);
    EXPECT_EQ(StatusOf(kSend, "Content"), 0);
}

} // namespace
} // namespace vr::testing
