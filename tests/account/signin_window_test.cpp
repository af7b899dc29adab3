// The daily sign-in window in the headset against the fake server: what each rule answer shows, the
// sign-in, and the tasks' buttons.
#include "AccountFixture.h"

#include "community/VESKSigninMainWindow.h"
#include "engine/ui/Image.h"
#include "live/room/LiveFacade.h"

namespace vr::testing {
namespace {

// The window is looked up by the class's own form path, so the lookups below follow it if the path
// changes.
constexpr const char* kWindow = VESKSigninMainWindow::kFormPath;
constexpr const char* kRule = "/vr/points/getPointsRule";

// Builds a getPointsRule answer. The first `days` of the seven day cells get status 2 and the rest
// 1, and the tasks get consecutive ids from firstTaskId: Rule(1, 1, {1, 1, 2}, 3) makes tasks 3, 4
// and 5. The 120 user points, 5 points a day and 10 points a task are fixed here, and the tests
// compare the window's texts with those numbers.
nlohmann::json Rule(int signedStatus, int days, std::vector<int> taskStatuses, int firstTaskId = 1) {
    nlohmann::json row = nlohmann::json::array();
    for (int i = 0; i < 7; ++i)
        row.push_back(
            {{"name", "Day " + std::to_string(i + 1)}, {"points", 5}, {"status", i < days ? 2 : 1}});
    nlohmann::json tasks = nlohmann::json::array();
    for (size_t i = 0; i < taskStatuses.size(); ++i)
        tasks.push_back({{"id", static_cast<int>(i) + firstTaskId},
                         {"name", "Task " + std::to_string(i)},
                         {"points", 10},
                         {"status", taskStatuses[i]}});
    return Envelope({{"checkIn",
                      {{"consecutiveDays", days},
                       {"curCheckInStatus", signedStatus},
                       {"userPoints", 120},
                       {"checkInRuleList", row}}},
                     {"taskList", tasks}});
}

class SigninWindowTest : public AccountTest {
protected:
    // Waits for the points text as well as the window, because the form can be up before the rule
    // answer has filled it. ASSERT_TRUE returns from the function it stands in, so this helper has
    // to return void.
    void Open() {
        VESKSigninMainWindow::ShowWindow(false);
        ASSERT_TRUE(WaitFor([&] { return Shown(kWindow) && TextOf(kWindow, "userIntegeral") != ""; }));
        Settle();
    }
    engine::SceneObject* Cell(const char* grid, int n) {
        auto* g = Find(kWindow, grid);
        auto* t = g ? g->transform().Find(std::to_string(n)) : nullptr;
        return t ? &t->sceneObject() : nullptr;
    }
    std::string CellText(const char* grid, int n, const char* child) {
        auto* c = Cell(grid, n);
        auto* o = c ? c->transform().Find(child) : nullptr;
        auto* text = o ? o->sceneObject().GetComponentInChildren<engine::Text>(true) : nullptr;
        return text ? text->text() : "<none>";
    }
    // A missing cell or button reads as false, just like a disabled one. The table test asserts
    // TaskCount first, so a missing cell cannot pass for a disabled one there.
    bool TaskEnabled(int n) {
        auto* c = Cell("taskScrollView", n);
        auto* o = c ? c->transform().Find("CompleteBtn") : nullptr;
        auto* b = o ? o->sceneObject().GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable();
    }
    size_t TaskCount() {
        auto* g = Find(kWindow, "taskScrollView");
        return g ? g->transform().childCount() : 0;
    }
};

TEST_F(SigninWindowTest, SignedOutItStartsTheLoginAndShowsNothing) {
    world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
    VESKSigninMainWindow::ShowWindow(false);
    // The checks below are mostly for things that must not happen, so the work the call started
    // has to run first; straight after ShowWindow they would hold whatever it does.
    Settle();
    EXPECT_FALSE(Shown(kWindow));
    EXPECT_EQ(Sent(kRule), 0u);
    EXPECT_TRUE(Shown(PanelName::VESK_LOGIN_PANEL));
}

TEST_F(SigninWindowTest, EachAnswerShowsItsStateAndTasks) {
    LogIn();
    struct Case {
        const char* name;
        int signedStatus;
        int days;
        std::vector<int> tasks;
        bool signInEnabled;
        std::vector<std::string> labels;
        std::vector<bool> enabled;
    };
    // Sign-in status 2 disables the button and 1 enables it. Task status 1 reads "Go", 2 "Claim"
    // and 3 "Claimed", and only 3 is disabled here. A new row needs as many labels and enabled
    // flags as tasks, and a day count unlike the row before it.
    const Case cases[] = {
        {"signed in today, tasks done", 2, 3, {3, 3}, false, {"Claimed", "Claimed"}, {false, false}},
        {"streak broken, tasks to do", 1, 0, {1, 2}, true, {"Go", "Claim"}, {true, true}},
        {"not yet today, one to claim", 1, 2, {2}, true, {"Claim"}, {true}},
    };
    bool opened = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.OnJson(kRule, Rule(c.signedStatus, c.days, c.tasks));
        if (!opened) {
            Open();
            opened = true;
        } else {
            // showing the window again reloads it
            VESKSigninMainWindow::CloseWindow(false);
            Settle();
            // Counted after the closed window has settled, so that only the reload from the next
            // ShowWindow can raise it.
            size_t before = Sent(kRule);
            VESKSigninMainWindow::ShowWindow(false);
            ASSERT_TRUE(WaitFor([&] { return Sent(kRule) > before; }));
            // the new answer shows when its day count does (the cases differ in it)
            auto days =
                LauguageMgr::GetInstance().ShowText("Signed_X_Days", {std::to_string(c.days)}).value();
            ASSERT_TRUE(WaitFor([&] { return TextOf(kWindow, "signDayNum") == days; }));
            Settle();
        }
        EXPECT_EQ(TextOf(kWindow, "userIntegeral"), "120");
        EXPECT_EQ(TextOf(kWindow, "signDayNum"),
                  LauguageMgr::GetInstance().ShowText("Signed_X_Days", {std::to_string(c.days)}).value());
        EXPECT_EQ(Interactable(kWindow, "signInBtn"), c.signInEnabled);
        auto* image = Find(kWindow, "signInBtn")->GetComponent<engine::Image>();
        EXPECT_FLOAT_EQ(image->color.a, c.signInEnabled ? 1.f : 0.4f);
        // The loop below reads cells by index, so a wrong count stops the test here. It also
        // catches cells left over from the answer before: the third case has one task after the
        // second had two.
        ASSERT_EQ(TaskCount(), c.tasks.size());
        for (size_t i = 0; i < c.tasks.size(); ++i) {
            EXPECT_EQ(CellText("taskScrollView", static_cast<int>(i), "CompleteBtn"), Localised(c.labels[i]));
            EXPECT_EQ(TaskEnabled(static_cast<int>(i)), c.enabled[i]) << i;
        }
        auto* day = Cell("daySignScrollView", 0);
        ASSERT_TRUE(day);
        // Day 0 counts as claimed as soon as the streak is at least one day: 3 and 2 days give the
        // faint 0.05, the broken streak with 0 days gives 0.6.
        EXPECT_FLOAT_EQ(day->GetComponent<engine::Image>()->color.a, c.days > 0 ? 0.05f : 0.6f);
        EXPECT_EQ(CellText("daySignScrollView", 0, "SiginNumText"), "5 " + Localised("Points"));
    }
}

TEST_F(SigninWindowTest, ATaskWithoutAPlaceToGoIsDisabledAndClaimingGoesByTaskId) {
    LogIn();
    // ids 3 and 4: a live task and an id the app does not know, both to do; id 5 has points to claim
    server.OnJson(kRule, Rule(1, 1, {1, 1, 2}, 3));
    server.OnJson("/vr/points/receivePoints", Envelope());
    Open();
    EXPECT_TRUE(TaskEnabled(0)) << "a live task goes to a live room";
    EXPECT_FALSE(TaskEnabled(1)) << "an unknown task has nowhere to go";
    EXPECT_TRUE(TaskEnabled(2));
    size_t rules = Sent(kRule);
    // Cell 2 holds the task with id 5, as ids start at 3 here. Position and id differ on purpose,
    // so the request body below proves that the id is what gets sent.
    world.Click(Cell("taskScrollView", 2)->transform().Find("CompleteBtn")->sceneObject().Path());
    ASSERT_TRUE(WaitFor([&] { return Tip() != ""; }));
    EXPECT_EQ(LastBody("/vr/points/receivePoints"), (nlohmann::json{{"appChannel", 0}, {"taskId", 5}}));
    // The claim's answer was given no points, so the 10 in the tip is the figure Rule put in the
    // task list.
    EXPECT_EQ(Tip(), LauguageMgr::GetInstance().ShowText("vesk_get_points_success", {"10"}).value());
    EXPECT_TRUE(WaitFor([&] { return Sent(kRule) > rules; })) << "the window reloads";
}

TEST_F(SigninWindowTest, ALiveTaskEntersTheFirstLiveRoomOrSaysThereIsNone) {
    LogIn();
    server.OnJson(kRule, Rule(1, 1, {1}, 3));
    Open();
    nlohmann::json work{{"feedType", 1}, {"feedDetail", {{"workId", "9001"}}}};
    nlohmann::json emptyRoom{{"feedType", 2}, {"feedDetail", nlohmann::json::object()}};
    nlohmann::json room{{"feedType", 2}, {"feedDetail", {{"liveId", "L77"}, {"liveName", "Harbour"}}}};
    struct Case {
        const char* name;
        nlohmann::json answer;
        bool enters;
    };
    // Only a first item that is a room with a liveId leads anywhere. The entering case has to stay
    // last: the others need the window's button again, and a second entering case would find
    // isInLiveScene already true.
    const Case cases[] = {
        {"no rooms", Envelope({{"list", nlohmann::json::array()}}), false},
        {"a work first", Envelope({{"list", {work}}}), false},
        {"a room without an id", Envelope({{"list", {emptyRoom}}}), false},
        {"a failed lookup", Refusal("500", "busy"), false},
        {"a live room", Envelope({{"list", {room, work}}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.OnJson("/vr/feed/work/recommend", c.answer);
        size_t before = Sent("/vr/feed/work/recommend");
        world.Click(Cell("taskScrollView", 0)->transform().Find("CompleteBtn")->sceneObject().Path());
        ASSERT_TRUE(WaitFor([&] { return Sent("/vr/feed/work/recommend") > before; }));
        // All four dead ends give the same tip; the failed lookup does not show its own "busy"
        // message.
        if (!c.enters) {
            ASSERT_TRUE(WaitFor([&] { return Tip() != ""; }));
            EXPECT_EQ(Tip(), Localised("vesk_no_person_live"));
            // Lets the tip run out, or the next case's wait for a tip would be met by this one.
            world.Advance(3.1);
            continue;
        }
        auto* live = LiveFacade::GetInstance();
        ASSERT_TRUE(WaitFor([&] { return live->isInLiveScene; }));
        EXPECT_EQ(live->CurrentLiveInfo->liveId, "L77");
    }
}

TEST_F(SigninWindowTest, SigningInShowsTheRewardAndReloadsAndAFailedAnswerStillReloads) {
    LogIn();
    // The rule answer keeps sign-in status 1 through both rounds, so the reload after the first
    // sign-in leaves the button enabled for the second click.
    server.OnJson(kRule, Rule(1, 2, {}));
    Open();
    for (auto [status, text] :
         {std::pair{1, Localised("vesk_sign_success")}, {0, Localised("vesk_sign_failure")}}) {
        // The failure is an ordinary answer with status 0, not a Refusal. Both rounds carry 10
        // points, but only the success tip names them.
        server.OnJson("/vr/points/checkin", Envelope({{"status", status}, {"pointsEarned", 10}}));
        size_t rules = Sent(kRule);
        world.Click(At(kWindow, "signInBtn"));
        ASSERT_TRUE(WaitFor([&] { return Tip() != ""; }));
        if (status == 1)
            EXPECT_EQ(Tip(), LauguageMgr::GetInstance().ShowText("vesk_sign_success", {"10"}).value());
        else
            EXPECT_EQ(Tip(), text);
        EXPECT_TRUE(WaitFor([&] { return Sent(kRule) > rules; }));
        world.Advance(3.1); // the tip goes
    }
}

} // namespace
} // namespace vr::testing
