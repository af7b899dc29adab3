// The phone shell: the panel stack with its orientation and Back key, the message pop-up, the web view's
// messages, the viewer profiles, the SMS login's checks and countdown, and the user centre's rules.
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "live/room/LiveMediaController.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/panels/PanelManager.h"
#include "shell/panels/WebviewCotroller.h"
#include "shell/phone/HomeFacade.h"
#include "shell/phone/HomeLogin.h"
#include "shell/phone/HomePanels.h"
#include "shell/phone/Home_UserCenterPanel.h"
#include "shell/phone/PageView.h"
#include "shell/state/StateManager.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::SceneObject;

// The phone canvas of the app with its panel stack, on a landscape screen as the video scene has it.
struct Phone {
    // 1280x720 makes the screen start wider than high, so a later portrait orientation can only
    // come from the panels. The two frames let the canvas start before a test uses the manager.
    Phone() {
        engine::Screen::SetResolution(1280, 720);
        auto* canvas =
            engine::Instantiate(engine::Resources::LoadTemplate("MobileHome/PhoneCanvas"), nullptr);
        manager = canvas->GetComponentInChildren<vr::PanelManager>();
        world.RunFrames(2);
    }
    // A bare panel the stack knows by name.
    vr::Home_PanelBase* Panel(const std::string& name, vr::PanelType type = vr::PanelType::Single) {
        // The panel is hidden before it is entered in PanelCatch, so it becomes visible only when
        // the stack opens it. A pop panel needs its type set here, as OpenPanel is called the same
        // way for both kinds.
        auto* panel = SceneObject::Create(name, manager->sceneObject())->AddComponent<vr::Home_PanelBase>();
        panel->panelType = type;
        panel->HidePanel();
        manager->PanelCatch[name] = panel;
        return panel;
    }
    std::string Current() {
        auto* p = manager->CurrentShowPanel.get();
        return p ? p->sceneObject()->name() : "none";
    }
    // Lists the panels waiting under the current one, which is not part of it: after opening A and
    // then B this gives "A". An entry whose panel is gone shows as "?".
    std::string Stack() {
        std::string s;
        for (auto& p : manager->PanelStack)
            s += (s.empty() ? "" : ",") + (p ? p->sceneObject()->name() : "?");
        return s;
    }
    bool Portrait() { return engine::Screen::orientation() == engine::ScreenOrientation::Portrait; }
    // The key has to be down during a frame to be noticed, hence the frame before the release. The
    // four after it let the panel finish closing.
    void Back() {
        engine::InputSystem::Get().PressKey(engine::KeyCode::Escape);
        world.RunFrames(1);
        engine::InputSystem::Get().ReleaseKey(engine::KeyCode::Escape);
        world.RunFrames(4);
    }
    // Opening takes some frames to settle; tests that call OpenPanel directly have to run them
    // themselves.
    void Open(const std::string& path) {
        manager->OpenPanel(path, nullptr, "");
        world.RunFrames(4);
    }
    engine::Text* TextAt(const std::string& path) {
        auto* o = SceneObject::Find(path);
        return o ? o->GetComponent<engine::Text>() : nullptr;
    }
    engine::testing::World world;
    vr::PanelManager* manager{nullptr};
};

TEST(PhoneShellTest, PanelStackSequencesTurnTheScreenMuteTheVideoAndKeepTheStack) {
    // Opening A twice puts A under itself, so two Backs are needed to leave it. A pop panel
    // changes neither the current panel nor the stack.
    struct Case {
        const char* steps; // open X, pop X (a pop panel), back (the Back key)
        const char* current;
        const char* stack;
        // Also the expected value for isHomePage and for the muted player, since the three change
        // together: true while a panel is open, false once the last one has closed.
        bool portrait;
    } cases[] = {
        {"open A", "A", "", true},
        {"open A,open B", "B", "A", true},
        {"open A,open B,back", "A", "", true},
        {"open A,open B,back,back", "none", "", false},
        {"open A,pop P", "A", "", true},
        {"open A,open A", "A", "A", true},
        {"open A,open A,back", "A", "", true},
        {"open A,open A,back,back", "none", "", false},
    };
    for (const auto& c : cases) {
        Phone p;
        // the feed's player, whose sound the open panels hold back
        auto* playerObject = SceneObject::Create("MediaPlayer");
        auto* video = playerObject->AddComponent<engine::video::VideoPlayer>();
        // The panels reach the player through this controller, so it has to be linked before the
        // first panel opens.
        playerObject->AddComponent<vr::MediaController>()->mediaPlayer = video;
        for (const char* name : {"A", "B"})
            p.Panel(name);
        p.Panel("P", vr::PanelType::pop);
        // Splits the steps at the commas. From "open A" the part after the space, "A", goes to
        // Open(); "pop P" takes the same path, and only the panel's type makes the difference.
        std::stringstream steps(c.steps);
        for (std::string step; std::getline(steps, step, ',');) {
            if (step == "back")
                p.Back();
            else
                p.Open(step.substr(step.find(' ') + 1));
        }
        EXPECT_EQ(p.Current(), c.current) << c.steps;
        EXPECT_EQ(p.Stack(), c.stack) << c.steps;
        EXPECT_EQ(p.Portrait(), c.portrait) << c.steps;
        EXPECT_EQ(vr::HomeFacade::instence().isHomePage, c.portrait) << c.steps;
        EXPECT_EQ(video->isMuted(), c.portrait) << c.steps << ": muted while a panel is open, playing on";
        // Even the Back that closes the last panel must not leave the app; that takes one more
        // press with nothing open.
        EXPECT_FALSE(p.world.engine().quitRequested()) << c.steps;
    }
}

// Both players exist at once, so the state alone decides which one the panels silence.
TEST(PhoneShellTest, InALiveRoomThePanelsMuteTheLivePlayerNotTheFeed) {
    Phone p;
    auto player = [](const char* name) {
        return SceneObject::Create(name)->AddComponent<engine::video::VideoPlayer>();
    };
    auto* feed = player("MediaPlayer");
    feed->sceneObject()->AddComponent<vr::MediaController>()->mediaPlayer = feed;
    auto* live = player("LivePlayer");
    live->sceneObject()->AddComponent<vr::LiveMediaController>()->MediaPlayerObj = live;
    p.world.RunFrames(2);
    // The state has to change before the panel opens, because the opening is what mutes.
    vr::StateManager::GetInstance()->ChangeState(vr::States::Liveing);
    p.Panel("A");
    p.Open("A");
    EXPECT_TRUE(live->isMuted());
    EXPECT_FALSE(feed->isMuted());
    p.Back();
    // Closing the last panel gives the sound back to the live player.
    EXPECT_FALSE(live->isMuted());
}

// The failed opening must leave no entry behind, neither as current panel nor in PanelCatch;
// otherwise the Back that follows would close that entry instead of quitting.
TEST(PhoneShellTest, BackWithNothingOpenLeavesTheAppAndAMissingPanelOpensNothing) {
    Phone p;
    p.Open("MobileHome/NoSuchPanel");
    EXPECT_EQ(p.Current(), "none");
    EXPECT_TRUE(p.manager->PanelCatch.empty());
    p.Back();
    EXPECT_TRUE(p.world.engine().quitRequested());
}

TEST(PhoneShellTest, TheMessageHidesTwoSecondsAfterItFirstShowedAndALandscapeTurnHidesIt) {
    Phone p;
    p.manager->ShowMsg("one");
    p.world.Advance(1.5);
    // Reuses the panel that is showing and replaces its text, at 1.5 s, without starting the time
    // again.
    p.manager->ShowMsg("two");
    auto* panel = p.manager->ShowMsgPanel.get();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->msgText->text(), "two");
    // Now 2.1 s after "one", past the 2 s limit. Had "two" restarted the time, the panel would
    // stay until 3.5 s.
    p.world.Advance(0.6);
    EXPECT_FALSE(panel->sceneObject()->activeSelf()) << "the second text kept the first one's time";
    p.manager->ShowMsg("three");
    // No time passes after "three", so it can only be the turn that hides the message.
    vr::HomeFacade::instence().SetOrientationLandscape({});
    EXPECT_FALSE(panel->sceneObject()->activeSelf());
}

// The web view over a panel, with the stand-in's pages.
struct WithPage : Phone {
    // The Phone base and then url are set up before this body. The help panel has to be open
    // first, as it is the one that hides under the page and returns when the view closes.
    WithPage() {
        Open(vr::PanelName::Mobile_Help_PANEL);
        manager->ShowWebView(url, "", true);
        RunFrames();
    }
    void RunFrames() { world.RunFrames(5); }
    // Null once the view has closed, so tests ask for it again after each step that may close it
    // instead of keeping the pointer.
    platform::SimWebView* view() {
        auto* c = manager->canvasWebView.get();
        return c ? dynamic_cast<platform::SimWebView*>(c->canvasWebView()) : nullptr;
    }
    // Relies on the help panel having been opened once, which the constructor does; that is how it
    // gets into PanelCatch.
    bool HelpShown() {
        return manager->PanelCatch[vr::PanelName::Mobile_Help_PANEL]->sceneObject()->activeSelf();
    }
    // Lies under H5Host, so the app treats it as one of its own pages.
    std::string url = vr::HomeFacade::instence().H5Host + "/feedback";
};

TEST(PhoneShellTest, ThePagesMessagesCloseTheViewAndOnlyTheOwnHostLogsOut) {
    {
        WithPage w;
        ASSERT_TRUE(w.view());
        EXPECT_FALSE(w.HelpShown()) << "the panel hides under the page";
        EXPECT_NE(w.view()->userAgent().find("tobrenix/1.0.0 "), std::string::npos);
        // Text that is not JSON and a type nobody handles are both ignored: the view stays open.
        w.view()->PostFromPage("not json");
        w.view()->PostFromPage(R"({"type":"other"})");
        w.RunFrames();
        EXPECT_TRUE(w.view());
        w.view()->PostFromPage(R"({"type":"closePage"})");
        w.RunFrames();
        EXPECT_FALSE(w.manager->canvasWebView);
        EXPECT_TRUE(w.HelpShown());
    }
    // a page of another site may not end the login; the app's own may
    for (bool own : {false, true}) {
        WithPage w;
        w.view()->AddPage("https://evil.example/x", {});
        // In the other pass the view stays on the address under H5Host. The same message is then
        // posted from both, so only the page's origin differs.
        if (!own)
            w.view()->LoadUrl("https://evil.example/x");
        w.RunFrames();
        int logouts = 0;
        // Counts the notice itself, so a result of 1 also rules out a second logout for one
        // message.
        vr::ZAVUserSessionManager::AddNotification(
            vr::UserSessionNotice::logOut, vr::SessionAction::Named(&logouts, "count", [&] { ++logouts; }));
        w.view()->PostFromPage(R"({"type":"writeOff"})");
        w.RunFrames();
        EXPECT_EQ(logouts, own ? 1 : 0) << own;
        // The accepted message also closes the view; the refused one leaves the foreign page open.
        EXPECT_EQ(bool(w.manager->canvasWebView), !own) << own;
    }
}

TEST(PhoneShellTest, BackStepsThroughThePagesFirstAndOnlyWebAddressesOpen) {
    WithPage w;
    std::string second = w.url + "/2";
    // Gives the view a history of two pages, so the first Back has a page to return to and the
    // second has none.
    w.view()->LoadUrl(second);
    w.RunFrames();
    w.Back();
    EXPECT_EQ(w.view()->currentUrl(), w.url) << "Back went to the site's previous page";
    w.Back();
    EXPECT_FALSE(w.manager->canvasWebView) << "Back on the first page closes the view";
    EXPECT_TRUE(w.HelpShown());
    // the deletion page's address carries the access token: neither the screen nor the log shows it
    w.manager->ShowWebView(
        vr::Home_UserCenterPanel::WriteOffAddress(vr::HomeFacade::instence().H5Host, "SECRET-T"), "", false);
    w.RunFrames();
    ASSERT_TRUE(w.manager->canvasWebView);
    EXPECT_EQ(w.manager->canvasWebView->AddressText->text().find("SECRET-T"), std::string::npos);
    // The token must still reach the page: only what is shown and logged is shortened, not the
    // address that is loaded.
    EXPECT_NE(w.view()->currentUrl().find("tmpToken=SECRET-T"), std::string::npos) << "the page gets it";
    EXPECT_FALSE(w.world.log().Contains("SECRET-T"));
    // Closes the deletion page first; with a view still open, the checks below could not tell a
    // refused address from an opened one.
    w.Back();
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "intent://x"}) {
        w.manager->ShowWebView(bad, "", false);
        EXPECT_FALSE(w.manager->canvasWebView) << bad;
    }
}

TEST(PhoneShellTest, OwnHostIsTheSameOriginNotALookAlike) {
    engine::testing::World world;
    auto& facade = vr::HomeFacade::instence();
    facade.H5Host = "https://m.vidro.example";
    EXPECT_TRUE(facade.IsOwnPage("https://m.vidro.example/token-login?x=1"));
    // Scheme and host are compared without regard to case, and 443 is the default port of https,
    // so this is the same origin as the host set above.
    EXPECT_TRUE(facade.IsOwnPage("HTTPS://M.VIDRO.EXAMPLE:443/a"));
    // In turn: the own name as the start of a longer host, in the query, and as user name before
    // the @, then another scheme, another port and an empty address. Looking for the own host
    // somewhere in the text, or only at its start, would let some of these through.
    for (const char* other : {"https://m.vidro.example.evil.com/", "https://evil.com/?m.vidro.example",
                              "https://m.vidro.example@evil.com/", "http://m.vidro.example/",
                              "https://m.vidro.example:8443/", ""})
        EXPECT_FALSE(facade.IsOwnPage(other)) << other;
}

TEST(PhoneShellTest, ViewerProfilesFallBackToTheFirstBuiltInOne) {
    engine::testing::World world;
    auto& facade = vr::HomeFacade::instence();
    // Both the list and the choice are emptied, which leaves the built-in profiles as the only
    // source.
    facade.glassItems.clear();
    facade.currentGlassViewSeting.reset();
    facade.InitCurrentGlassViewSeting();
    ASSERT_TRUE(facade.CurrentGlassViewSeting());
    EXPECT_EQ(facade.CurrentGlassViewSeting()->glassName, vr::HomeFacade::BuiltInGlasses().front().glassName);
    EXPECT_EQ(facade.phoneAreaValue.code, "86");
}

TEST(PhoneShellTest, SmsLoginChecksTheInputBeforeAskingAndCountsDown) {
    Phone p;
    p.Open(vr::PanelName::Mobile_Login_PANEL);
    auto* login = SceneObject::Find("M_LoginPanel")->GetComponent<vr::HomeLogin>();
    ASSERT_TRUE(login);
    // Empty while no message panel has been made yet, so asking early does no harm.
    auto message = [&] { return p.manager->ShowMsgPanel ? p.manager->ShowMsgPanel->msgText->text() : ""; };
    // Takes the expected text from the same table as the app, so the test holds in whichever
    // language is set. A missing key gives "?", which no real message should match.
    auto say = [&](const std::string& key) {
        return vr::LauguageMgr::GetInstance().ShowText(key).value_or("?");
    };
    // Each row breaks one rule at most for the login button. With area 86, 11 digits pass and 10
    // fail; with area 1, 7 pass while 6 and 14 fail. The code button looks at the number only, so
    // the 5-digit code and the missing tick still let it send.
    struct Case {
        const char* area;
        const char* phone;
        const char* code;
        bool tick;
        const char* onCode;  // the code button's answer ("" sends)
        const char* onLogin; // the login button's answer
    } cases[] = {
        {"86", "1391234567", "123456", true, "phone_number_count_error", "login_limit_2"},
        {"1", "1234567", "12345", true, "", "login_limit_3"},
        {"1", "12345678901234", "123456", true, "phone_number_count_error", "login_limit_2"},
        {"1", "123456", "123456", true, "login_limit_2", "login_limit_2"},
        {"86", "13912345678", "123456", false, "", "login_limit_1"},
    };
    for (const auto& c : cases) {
        // The label holds the area with its plus sign, as on the screen, so the login has to read
        // "+86" as 86.
        login->areaNum_Text->SetText(std::string("+") + c.area);
        login->phoneField->SetText(c.phone);
        login->verifyField->SetText(c.code);
        login->checkToggle->SetIsOn(c.tick);
        // A row that sent a code leaves this true, which would spoil the next row's check.
        login->inGetCode = false;
        // Clears the last row's text, so an old message cannot pass for a new one.
        p.manager->ShowMsg("");
        login->OnGetCodeButtonClick();
        if (*c.onCode) {
            EXPECT_EQ(message(), say(c.onCode)) << c.phone;
        }
        // An empty onCode stands for "sent": only then does the countdown start. A refused number
        // leaves it off.
        EXPECT_EQ(login->inGetCode, !*c.onCode) << c.phone;
        login->isLogining = false;
        login->OnLoginButtonClick();
        EXPECT_EQ(message(), say(c.onLogin)) << c.phone;
        // A refusal must not leave the login marked as running.
        EXPECT_FALSE(login->isLogining) << c.phone;
    }
    // the countdown: 119 s in the next frame, the button ready again 120 s on
    login->inGetCode = true;
    // Set by hand so that the countdown starts at its full length, whatever the last row left.
    login->codeingTime = vr::HomeLogin::kCountdown;
    // One frame takes the time just below 120 s, and the label drops the fraction: 119.
    p.world.RunFrames(1);
    auto* label = login->getCodeButton->sceneObject()->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(label->text(), "119s");
    // Longer than what is left of the 120 s, so the countdown surely ends within it.
    p.world.Advance(121);
    EXPECT_FALSE(login->inGetCode);
    EXPECT_EQ(label->text(), say("code_get"));
}

TEST(PhoneShellTest, ThePagerMovesOnEverySixSecondsAndJumpsBackToTheFirstPage) {
    Phone p;
    p.Open(vr::PanelName::Mobile_Main_PANEL);
    auto* pager = SceneObject::Find("GuidePager")->GetComponent<vr::PageView>();
    ASSERT_TRUE(pager && pager->isInit);
    // Three pages spread evenly over the scroll range from 0 to 1, so page 1 lies at 0.5.
    ASSERT_EQ(pager->posList, (std::vector<float>{0, 0.5f, 1}));
    std::vector<int> changes;
    // Attached before the first step at 1 s, which is why the list of changes begins with 0.
    pager->OnPageChanged = [&](int i) { changes.push_back(i); };
    auto at = [&] { return pager->rect->horizontalNormalizedPosition(); };
    // The extra 0.3 s stays with the test from here on: the steps at 7, 13 and 19 s are looked at
    // 0.3 s later, when the 0.25 s move is over.
    p.world.Advance(1.3); // the first step after 1 s makes the first page current
    EXPECT_EQ(pager->currentPageIndex, 0);
    p.world.Advance(6); // then one page every 6 s, each a move of 0.25 s
    EXPECT_EQ(pager->currentPageIndex, 1);
    EXPECT_NEAR(at(), 0.5f, 0.01f);
    p.world.Advance(6);
    EXPECT_EQ(pager->currentPageIndex, 2);
    EXPECT_NEAR(at(), 1.f, 0.01f);
    p.world.Advance(6);
    EXPECT_EQ(pager->currentPageIndex, 0);
    EXPECT_NEAR(at(), 0.f, 0.01f) << "straight back to the first page";
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 2, 0}));
    // a drag let go exactly between two pages settles on the lower one
    pager->OnBeginDrag({});
    pager->rect->SetHorizontalNormalizedPosition(0.25f);
    // Start and end of the drag are the same, so no direction favours a page; 0.25 is as far from
    // 0 as from 0.5.
    pager->startDragHorizontal = 0.25f;
    pager->OnEndDrag({});
    EXPECT_EQ(pager->currentPageIndex, 0);
    // The pages run from 0 to 2; a number beyond them is reported in the log.
    pager->pageTo(7);
    EXPECT_TRUE(p.world.log().Contains("页码不存在"));
}

TEST(PhoneShellTest, TheHomeNamesTheViewerInUseByItsTextAndTheOwnProfileAsItIs) {
    Phone p;
    auto& facade = vr::HomeFacade::instence();
    struct Case {
        // The first name has a text in the language table; the second has none, so it is shown
        // unchanged.
        std::string glassName, shown;
    } cases[] = {{"glass_vesk_mini", "VESK Mini"}, {"custom", "custom"}};
    for (const Case& c : cases) {
        // Starts from a complete built-in profile and changes only the name, so the rest of it
        // stays valid.
        facade.currentGlassViewSeting = vr::HomeFacade::BuiltInGlasses().front();
        facade.currentGlassViewSeting->glassName = c.glassName;
        p.Open(vr::PanelName::Mobile_Main_PANEL);
        auto* panel = SceneObject::Find("M_MainPanel");
        ASSERT_TRUE(panel);
        auto* home = panel->GetComponent<vr::Home_MainPanel>();
        ASSERT_TRUE(home && home->selectGlassName);
        EXPECT_EQ(home->selectGlassName->text(), c.shown) << c.glassName;
        // Closes the main panel, so the next pass opens it anew and the label is filled from the
        // new name.
        p.Back();
    }
}

TEST(PhoneShellTest, TheUserCentreChoosesTheMarketAndBuildsTheDeletionPage) {
    using vr::Home_UserCenterPanel;
    EXPECT_EQ(Home_UserCenterPanel::MarketPrefix("vivo x20"), "vivomarket://details?id=");
    EXPECT_EQ(Home_UserCenterPanel::MarketPrefix("honor 9"), "appmarket://details?id=");
    // This name carries the marks of two markets, "mi" and "sm-"; "mi" has to win, although
    // "sm-g9" alone leads to the other one.
    EXPECT_EQ(Home_UserCenterPanel::MarketPrefix("mi sm-1"), "mimarket://details?id=");
    EXPECT_EQ(Home_UserCenterPanel::MarketPrefix("pacm00"), "market://details?id=");
    EXPECT_EQ(Home_UserCenterPanel::MarketPrefix("sm-g9"), "samsungapps://details?id=");
    // A name that matches no market of its own gets the general prefix.
    EXPECT_EQ(Home_UserCenterPanel::MarketPrefix("pixel"), "market://details?id=");
    EXPECT_EQ(Home_UserCenterPanel::WriteOffAddress("https://m.h", "T"),
              "https://m.h/token-login?tmpToken=T&source=app&to=/write-off");
}

TEST(PhoneShellTest, TheUserCentreFitsThePortraitScreenWithEveryEntry) {
    Phone p;
    p.Open(vr::PanelName::Mobile_UserCenter_PANEL);
    // The limits below are those of a 720x1280 screen, so they mean nothing unless the panel has
    // turned it.
    ASSERT_TRUE(p.Portrait());
    auto* panel = SceneObject::Find("M_UserCenterPanel");
    ASSERT_TRUE(panel);
    // every entry lies inside the 720x1280 screen and above the bottom bar
    float barTop = 0;
    // Without a bottom bar the limit stays at 0, the lower edge of the screen.
    if (auto* bar = panel->FindDescendant("BottomBar"))
        barTop = bar->transform().position().y + bar->GetComponent<engine::RectTransform>()->rect().height;
    for (const char* name : {"SigninBtn", "OpenLiveBtn", "DeviceSetingBtn", "HelpBtn", "AboutAsBtn",
                             "RightSetingBtn", "NiceBtn", "AccountCancellationBtn", "ExitLoginBtn"}) {
        auto* o = panel->FindDescendant(name);
        ASSERT_TRUE(o) << name;
        auto* rt = o->GetComponent<engine::RectTransform>();
        // The position is the pivot's, and rect().y is the offset from there to the lower edge. An
        // entry 100 high with its pivot in the middle at 400 has the offset -50 and reaches from
        // 350 to 450.
        float bottom = o->transform().position().y + rt->rect().y;
        float top = bottom + rt->rect().height;
        EXPECT_GE(bottom, barTop) << name;
        EXPECT_LE(top, 1280) << name;
        // The same reckoning sideways: pivot plus rect().x is the left edge, and adding the width
        // gives the right one.
        EXPECT_GE(o->transform().position().x + rt->rect().x, 0) << name;
        EXPECT_LE(o->transform().position().x + rt->rect().x + rt->rect().width, 720) << name;
    }
}

} // namespace
