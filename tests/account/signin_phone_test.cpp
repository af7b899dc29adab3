// The daily sign-in on the phone against the fake server: the windows on the panel stack filling the
// portrait screen, messages on the message panel, the task title kept in sight, the calendar switch, the
// tasks that go back to the landscape video, the rules page and the reminder carried by the view controls.
#include "AccountFixture.h"

#include "community/VESKSigninCalendarUtil.h"
#include "community/VESKSigninMainWindow.h"
#include "community/VESKSigninMobPanel.h"
#include "community/VESKSigninToastWindow.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "live/room/LiveFacade.h"
#include "net/login/PageLinks.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomePanels.h"
#include "shell/settings/PrefstoreManager.h"

#include <filesystem>

namespace vr::testing {
namespace {

// Drives the phone's windows through a real canvas and its PanelManager. Open() scripts the rule
// answer, shows the main window and waits until that answer's balance is on screen. From there the
// tests click objects by their full scene path and wait with Showing() or Left() for the panel
// stack before the next step. Message() reads the phone's message panel, while Tip() is checked to
// stay empty because it belongs to the headset.
constexpr const char* kRule = "/vr/points/getPointsRule";

// Each answer with its own balance, so a test sees when the window shows it.
nlohmann::json Rule(std::vector<std::pair<int, int>> tasks) {
    // Static, so the count runs on across the tests of one process: the first answer has 101
    // points, the next 102. A test should read the balance from the answer, as Open() does, and
    // not write the number down.
    static int answers = 0;
    nlohmann::json row = nlohmann::json::array();
    for (int i = 0; i < 7; ++i)
        row.push_back({{"name", "Day " + std::to_string(i + 1)}, {"points", 5}, {"status", 1}});
    nlohmann::json list = nlohmann::json::array();
    // Each pair is a task's id and its status. Their order here is the order of the rows that
    // Task() addresses.
    for (auto [id, status] : tasks)
        list.push_back(
            {{"id", id}, {"name", "Task " + std::to_string(id)}, {"points", 10}, {"status", status}});
    return Envelope({{"checkIn",
                      {{"consecutiveDays", 1},
                       {"curCheckInStatus", 1},
                       {"userPoints", 100 + ++answers},
                       {"checkInRuleList", row}}},
                     {"taskList", list}});
}

class SigninPhoneTest : public AccountTest {
protected:
    SigninPhoneTest() {
        // Begins at a landscape size. Open windows are later expected in portrait, and Left()
        // waits for the turn back.
        engine::Screen::SetResolution(1280, 720);
        auto* canvas =
            engine::Instantiate(engine::Resources::LoadTemplate("MobileHome/PhoneCanvas"), nullptr);
        panels = canvas->GetComponentInChildren<PanelManager>();
        world.RunFrames(2);
    }
    std::string Current() {
        // "none" stands for no current panel, which is what Left() waits for after the last window
        // closes.
        auto* c = panels->CurrentShowPanel.get();
        return c ? c->sceneObject()->name() : "none";
    }
    std::string Message() {
        auto* m = panels->ShowMsgPanel.get();
        // A hidden panel reads as an empty string even if its text object still holds an old
        // message, so a non-empty result means a message is on view.
        return m && m->sceneObject()->activeSelf() ? m->msgText->text() : "";
    }
    engine::SceneObject* Panel(const std::string& name) {
        auto* t = panels->transform().Find(name);
        return t ? &t->sceneObject() : nullptr;
    }
    std::string In(const std::string& panel, const std::string& child) {
        // Builds the absolute path that world.Click and SceneObject::Find take. Renaming the
        // canvas or its Panels node breaks every path made here.
        return "PhoneCanvas/Panels/" + panel + "/" + child;
    }
    std::string Main(const std::string& child) { return In("VESKSigninMainWindow_mob", child); }
    // Null while the panel does not exist yet, so Open() can poll it from the first frame.
    VESKSigninMainWindow* Window() {
        auto* p = Panel("VESKSigninMainWindow_mob");
        return p ? p->GetComponent<VESKSigninMainWindow>() : nullptr;
    }
    void Open(nlohmann::json rule) {
        // The balance has to be read before the rule is moved into the server on the next line.
        std::string points = std::to_string(rule["body"]["checkIn"]["userPoints"].get<int>());
        server.OnJson(kRule, std::move(rule));
        VESKSigninMainWindow::ShowWindow(true);
        // Waits for the panel, its text and the new balance together. A window opened a second
        // time may still hold the previous balance, and comparing with this answer's number tells
        // the two apart. A failed ASSERT leaves Open() but not the calling test.
        ASSERT_TRUE(WaitFor([&] {
            auto* w = Window();
            auto* t = w ? w->Get<engine::Text>("userIntegeral") : nullptr;
            return Current() == "VESKSigninMainWindow_mob" && t && t->text() == points;
        }));
        world.RunFrames(4); // the host's resize, three frames after it opened
    }
    // The panel shown, and started (its buttons are bound at its first start).
    bool Showing(const std::string& name) {
        // The result is kept while the extra frames run, then returned, so the caller can assert
        // on it and stop its own test.
        bool shown = WaitFor([&] { return Current() == name; });
        world.RunFrames(3);
        return shown;
    }
    // Off the panels, once the screen has turned back and the stack has stepped back.
    bool Left() {
        // Both conditions are needed: the panel can be gone while the screen is still portrait.
        bool left = WaitFor([&] { return Current() == "none" && !Portrait(); });
        world.RunFrames(6);
        return left;
    }
    std::string Task(int n) {
        // n is the row in the list, not the task's id: after Rule({{3, 1}}) the task with id 3 is
        // Task(0).
        return Main("taskScrollRect/Content/taskScrollView/" + std::to_string(n) + "/CompleteBtn");
    }
    bool Portrait() { return engine::Screen::orientation() == engine::ScreenOrientation::Portrait; }
    PanelManager* panels{nullptr};
};

TEST_F(SigninPhoneTest, TheWindowsFillThePortraitScreenAndReportOnTheMessagePanel) {
    LogIn();
    Open(Rule({{1, 2}}));
    EXPECT_TRUE(Portrait());
    // laid out at 0.35 of the screen's scale: the host is as tall as the panels' area at that scale
    auto* host = engine::RectTransform::Of(Panel("VESKSigninMainWindow_mob"));
    ASSERT_TRUE(host);
    // Checked in layout units against the parent, and on the next line in pixels against the
    // screen. The first proves the enlarged layout height, the second that scaling brings it back
    // to exactly the screen.
    EXPECT_NEAR(host->rect().height, host->parentRect().height * VESKSigninMobPanel::kHeightOfParent, 0.5);
    EXPECT_NEAR(host->screenRect().height, engine::Screen::height(), 1.0);

    // The answer earns 10 points while the rule's rows say 5, so the message below shows that its
    // number comes from the check-in answer.
    server.OnJson("/vr/points/checkin", Envelope({{"status", 1}, {"pointsEarned", 10}}));
    ASSERT_TRUE(world.Click(Main("taskScrollRect/Content/Header/Card/signInBtn")));
    ASSERT_TRUE(WaitFor([&] { return Message() != ""; }));
    EXPECT_EQ(Message(), LauguageMgr::GetInstance().ShowText("vesk_sign_success", {"10"}).value());
    EXPECT_EQ(Tip(), "") << "nothing goes to the headset's tip";
    // Gives the success message time to go before the next steps.
    world.Advance(2.5);

    // the history and the exchange open on the stack as well, and step back to the window
    server.OnJson("/vr/points/getPointsDaily",
                  Envelope({{"total", 0}, {"pointsList", nlohmann::json::array()}}));
    server.OnJson(
        "/vr/points/getProductList",
        Envelope({{"productList", {{{"id", 11}, {"name", "Stickers"}, {"points", 30}, {"status", 1}}}}}));
    server.OnJson("/vr/points/exchangeProduct", Refusal("40010", "Not enough points"));
    ASSERT_TRUE(world.Click(Main("taskScrollRect/Content/Header/integralBtn")));
    ASSERT_TRUE(Showing("VESKSigninDetailWindow_mob"));
    ASSERT_TRUE(world.Click(In("VESKSigninDetailWindow_mob", "TitleBar/closeBtn")));
    ASSERT_TRUE(Showing("VESKSigninMainWindow_mob"));
    ASSERT_TRUE(world.Click(Main("taskScrollRect/Content/Header/redeemBtn")));
    ASSERT_TRUE(Showing("VESKSigninExchangeWindow_mob"));
    std::string redeem = In("VESKSigninExchangeWindow_mob", "Scroll/Viewport/gridView/0/RedeemBtn");
    // Showing() waits for the panel only. The cards depend on the product answer, so the button
    // may not exist yet.
    ASSERT_TRUE(WaitFor([&] { return engine::SceneObject::Find(redeem) != nullptr; }));
    world.RunFrames(2);
    ASSERT_TRUE(world.Click(redeem));
    ASSERT_TRUE(WaitFor([&] { return Message() == "Not enough points"; }));
    ASSERT_TRUE(world.Click(In("VESKSigninExchangeWindow_mob", "TitleBar/closeBtn")));
    ASSERT_TRUE(Showing("VESKSigninMainWindow_mob"));

    ASSERT_TRUE(world.Click(Main("TitleBar/closeBtn")));
    ASSERT_TRUE(Left());
}

TEST_F(SigninPhoneTest, TheTaskTitleStaysInSightOnceTheListScrollsPastIt) {
    LogIn();
    Open(Rule({{1, 1}}));
    auto* window = Window();
    ASSERT_TRUE(window);
    auto* scroll = window->Get<engine::ScrollRect>("taskScrollRect");
    auto* title = engine::RectTransform::Of(window->Get("taskTitle"));
    ASSERT_TRUE(scroll && scroll->content && title);
    // The resting position, read before any scrolling.
    EXPECT_FLOAT_EQ(title->anchoredPosition().y, -1302);
    struct Case {
        float scrolled, title;
    };
    // in order: a position at or below 1296 pins the title at -1302 again
    for (Case c : {Case{0, -1302}, Case{1296, -1302}, Case{1296.5f, -1296.5f}, Case{2000, -2000},
                   Case{1296, -1302}, Case{3000, -3000}, Case{-40, -1302}}) {
        scroll->content->SetAnchoredPosition({scroll->content->anchoredPosition().x, c.scrolled});
        // Called directly, with no frame run in between, so the position checked is the handler's
        // own result.
        window->OnTaskScroll();
        EXPECT_FLOAT_EQ(title->anchoredPosition().y, c.title) << "scrolled " << c.scrolled;
        EXPECT_FLOAT_EQ(title->anchoredPosition().x, 0) << "scrolled " << c.scrolled;
    }
}

TEST_F(SigninPhoneTest, TheCalendarSwitchShowsTheSettingAndATapWritesOrRemovesTheEvents) {
    LogIn();
    auto& settings = PrefstoreManager::Instance();
    // Stored before Open() because the window draws the switch from this setting when it shows.
    settings.SetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 0);
    Open(Rule({}));
    auto* window = Window();
    ASSERT_TRUE(window);
    auto look = [&] {
        world.Advance(0.6); // the knob's slide
        auto* image = window->Get<engine::Image>("signinTipImage");
        auto* knob = window->Get("signinTipicon");
        std::string sprite = image && image->sprite ? image->sprite->name : "<none>";
        // Green needs exactly full green and no red; anything else counts as grey. The cast drops
        // the fraction, so a knob at -52.4 would read as -52.
        return sprite + (image && image->color.g == 1 && image->color.r == 0 ? " green" : " grey") + " " +
               std::to_string(knob ? int(knob->transform().localPosition().x) : 0);
    };
    EXPECT_EQ(look(), "UISwitchButtonUnCheckBg grey -52");
    std::string tap = Main("taskScrollRect/Content/Header/Calendar/signinTipBtn");
    ASSERT_TRUE(world.Click(tap));
    EXPECT_EQ(look(), "UISwitchButtonCheckedBg green -25");
    EXPECT_EQ(settings.GetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 0), 1);
    // The id is kept from before the second tap, so the removed file can still be named
    // afterwards.
    auto id = VESKSigninCalendarUtil::ParseId(settings.GetStringWithType(PrefstoreType::CALENDAR_EVENT_ID));
    ASSERT_TRUE(id);
    EXPECT_TRUE(std::filesystem::exists(VESKSigninCalendarUtil::FileOf(*id)));
    ASSERT_TRUE(world.Click(tap));
    EXPECT_EQ(look(), "UISwitchButtonUnCheckBg grey -52");
    EXPECT_FALSE(std::filesystem::exists(VESKSigninCalendarUtil::FileOf(*id)));

    // stored on, the window draws it on when it shows again
    ASSERT_TRUE(world.Click(Main("TitleBar/closeBtn")));
    ASSERT_TRUE(WaitFor([&] { return Current() == "none"; }));
    // Only the flag is changed, with no tap and no new file, so the look checked below must come
    // from the stored setting.
    settings.SetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 1);
    Open(Rule({}));
    EXPECT_EQ(look(), "UISwitchButtonCheckedBg green -25");
}

TEST_F(SigninPhoneTest, GoTasksLeaveThePanelsForTheLandscapeVideo) {
    LogIn();
    // the feed
    Open(Rule({{1, 1}}));
    ASSERT_TRUE(world.Click(Task(0)));
    ASSERT_TRUE(Left());
    // No current panel does not by itself prove that the stack was cleared, so it is checked too.
    EXPECT_TRUE(panels->PanelStack.empty());

    // a live room: entered, then the panels close the same way
    Open(Rule({{3, 1}}));
    // Scripted before the tap, since the live task asks for a recommendation to find its room. The
    // entry has feedType 2 and carries the liveId to enter.
    server.OnJson("/vr/feed/work/recommend",
                  Envelope({{"list", {{{"feedType", 2}, {"feedDetail", {{"liveId", "L77"}}}}}}}));
    ASSERT_TRUE(world.Click(Task(0)));
    auto* live = LiveFacade::GetInstance();
    // Waits for the room first and for the panels to leave second, the order in which the two are
    // expected to happen.
    ASSERT_TRUE(WaitFor([&] { return live->isInLiveScene; }));
    EXPECT_TRUE(Left());
}

TEST_F(SigninPhoneTest, TheRulesButtonOpensTheConfiguredPage) {
    LogIn();
    Open(Rule({}));
    ASSERT_FALSE(PageLinks::Current().pointsRules.empty());
    // Compared by growth, so addresses opened earlier do not matter and a second opening from one
    // tap would fail.
    size_t before = engine::Application::openedUrls().size();
    ASSERT_TRUE(world.Click(Main("taskScrollRect/Content/Header/ruleBtn")));
    ASSERT_EQ(engine::Application::openedUrls().size(), before + 1);
    EXPECT_EQ(engine::Application::openedUrls().back(), PageLinks::Current().pointsRules);
}

TEST_F(SigninPhoneTest, TheReminderShowsOverThePhonesPanelsAndEachAnswerHidesIt) {
    LogIn();
    server.OnJson("/vr/points/isCheckin", Envelope({{"status", 3}}));
    server.OnJson("/vr/points/cancelCheckin", Envelope());
    // The sign-in button opens the main window without going through Open(), so its rule answer
    // must be ready beforehand.
    server.OnJson(kRule, Rule({}));
    // The toast hangs beside the panel manager, under its parent, and is not one of its panels.
    // Panel() would not find it.
    auto toast = [&]() -> engine::SceneObject* {
        auto* t = panels->transform().parent()->Find("VESKSigninToastWindow_mob");
        return t ? &t->sceneObject() : nullptr;
    };
    // The order matters: signInBtn comes last because it also opens the main window, which is
    // checked after the loop.
    for (const char* button : {"noRemBtn", "signInBtn"}) {
        SCOPED_TRACE(button);
        VESKSigninToastWindow::ShowWindow(true);
        ASSERT_TRUE(WaitFor([&] { return toast() && toast()->activeSelf(); }));
        EXPECT_FALSE(Shown(VESKSigninToastWindow::kFormPath)) << "not the headset's form";
        size_t before = Sent("/vr/points/cancelCheckin");
        ASSERT_TRUE(world.Click(toast()->Path() + "/Window/" + button));
        ASSERT_TRUE(WaitFor([&] { return !toast()->activeSelf(); }));
        // Both buttons send exactly one cancelCheckin, and it must have reached the server by the
        // time the toast is hidden.
        EXPECT_EQ(Sent("/vr/points/cancelCheckin"), before + 1);
    }
    ASSERT_TRUE(Showing("VESKSigninMainWindow_mob")) << "sign in now opens the window";

    // a dismissal the server refuses is said on the message panel
    ASSERT_TRUE(world.Click(Main("TitleBar/closeBtn")));
    ASSERT_TRUE(Left());
    // Replaces the accepting answer set at the start. The reason "busy" must then appear inside
    // the localised failure text.
    server.OnJson("/vr/points/cancelCheckin", Refusal("500", "busy"));
    VESKSigninToastWindow::ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return toast()->activeSelf(); }));
    ASSERT_TRUE(world.Click(toast()->Path() + "/Window/noRemBtn"));
    ASSERT_TRUE(WaitFor([&] { return Message() != ""; }));
    EXPECT_EQ(Message(), LauguageMgr::GetInstance().ShowText("vesk_sign_cancel_failure", {"busy"}).value());
    // A refusal does not keep the reminder open; it hides just as after a success.
    EXPECT_FALSE(toast()->activeSelf());
    EXPECT_EQ(Tip(), "");
}

} // namespace
} // namespace vr::testing
