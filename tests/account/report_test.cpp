// The report form and the bullet-comment pop-up against the fake server: the reasons offered, one choice
// at most, every report kind on the wire, and what a failure leaves.
#include "AccountFixture.h"

#include "community/ZAVReportPanel.h"
#include "engine/ui/Image.h"
#include "live/room/LiveFacade.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/vr/VRInputController.h"
#include "widgets/TextExtension.h"

namespace vr::testing {
namespace {

// Opens the report form for a user, a work, a comment or a live room, picks a reason and compares
// the whole request body with the target that was set. The reasons come from the fake server on
// opening, so the helper waits for them before a row is tapped. A successful report closes the
// form with a tip, while a refused or unsent one leaves it open. The comment pop-up is tested as a
// second way in, handing its comment id to the form.
constexpr const char* kForm = PanelName::ZAV_REPORT_PANEL;
constexpr const char* kReasons = "/vr/report/reasonlist";

// Two groups of three children under a root: group 1 holds 11, 12 and 13, group 2 holds 21, 22 and
// 23. The children are there to show that the form leaves them out.
nlohmann::json Tree() {
    auto group = [](const std::string& id, const std::string& name) {
        nlohmann::json children = nlohmann::json::array();
        for (int i = 1; i <= 3; ++i)
            children.push_back({{"type", "C"}, {"id", id + std::to_string(i)}, {"value", name + " detail"}});
        return nlohmann::json{{"type", "G"}, {"id", id}, {"value", name}, {"children", children}};
    };
    return Envelope(
        {{"type", "G"}, {"id", "0"}, {"children", {group("1", "Spam"), group("2", "Abuse <b>")}}});
}

class ReportTest : public AccountTest {
protected:
    ReportTest() {
        LogIn();
        server.OnJson(kReasons, Tree());
        for (const char* path :
             {"/vr/report/user", "/vr/report/work", "/vr/report/barrage", "/vr/report/live"})
            server.OnJson(path, Envelope());
    }
    ~ReportTest() override {
        // The room is set on a shared instance, so it is taken out again before another test can
        // find it.
        if (auto* live = LiveFacade::GetInstance())
            live->CurrentLiveInfo.reset();
    }

    void Open(ReportType type, const std::string& userId = {}, int barrageId = 0) {
        // A test may open the form several times, and two rows alone could be left from the last
        // opening; a new request must have gone out too. All three fields are set on each opening
        // so that none carries over.
        size_t before = Sent(kReasons);
        ASSERT_TRUE(ZAVReportPanel::Open([&](ZAVReportPanel& f) {
            f.reportT = type;
            f.UserId = userId;
            f.BarrageId = barrageId;
        }));
        ASSERT_TRUE(WaitFor([&] { return Sent(kReasons) > before && Rows() == 2; }));
        Settle();
    }
    // Gives 0 while the form or its grid is not there, so it can be polled while the form opens.
    size_t Rows() {
        auto* form = Form<ZAVReportPanel>(kForm);
        return form && form->reasonGrid ? form->reasonGrid->transform().childCount() : 0;
    }
    std::string Row(int n) { return In(kForm, "Reasons/Viewport/Content/" + std::to_string(n)); }
    float SubmitAlpha() { return Form<ZAVReportPanel>(kForm)->submitBackground->color.a; }
    void Submit() { world.Click(At(kForm, "SubmitButton")); }
    // The fake works have no media: the player's error view would cover the form.
    void DismissVideoError() {
        // The error view may come up a little later than the work starts, hence the wait before
        // looking; the second wait lets things come to rest after the closing.
        Settle();
        if (Shown(PanelName::ZAV_LOAD_VIEW))
            ui().CloseUIForms(PanelName::ZAV_LOAD_VIEW, false);
        Settle();
    }
};

TEST_F(ReportTest, OnlyTheTreesFirstLevelIsOfferedAndOneReasonAtMostIsChosen) {
    Open(ReportType::Work);
    ASSERT_EQ(Rows(), 2u);
    auto* form = Form<ZAVReportPanel>(kForm);
    EXPECT_EQ(form->_reasonGroups[1].value, "Abuse <b>");
    EXPECT_EQ(form->itemCells[1]->content->text(), TextExtension::EscapeRichText("Abuse <b>"))
        << "a reason is text, never markup";
    // The submit background tells whether a reason is chosen: alpha 0.3 without one, 1 with one.
    EXPECT_FLOAT_EQ(SubmitAlpha(), 0.3f);
    world.Click(Row(0));
    world.Click(Row(1));
    ASSERT_TRUE(form->SelectReason);
    EXPECT_EQ(form->SelectReason->id, "2");
    EXPECT_FALSE(form->itemCells[0]->isSelectButton);
    EXPECT_TRUE(form->itemCells[1]->isSelectButton);
    EXPECT_FLOAT_EQ(SubmitAlpha(), 1.f);
    world.Click(Row(1));
    EXPECT_FALSE(form->SelectReason);
    EXPECT_FLOAT_EQ(SubmitAlpha(), 0.3f);
    Submit();
    Settle();
    EXPECT_EQ(Sent("/vr/report/work"), 0u) << "nothing chosen, nothing sent";
}

TEST_F(ReportTest, EachKindReportsItsOwnTargetOrNothingWithoutOne) {
    auto& lists = MainVideoPlayListController::GetInstance();
    RecommendWorkInfo first, second;
    first.workId = "w-first";
    second.workId = "w-second";
    lists.AddRecommendVidroVideo(std::vector<RecommendWorkInfo>{first, second});
    LiveRecommendWorkInfo room;
    room.liveId = "live-9";
    LiveFacade::GetInstance()->CurrentLiveInfo = room;
    struct Case {
        const char* name;
        ReportType type;
        std::string userId;
        int barrageId;
        const char* path;
        nlohmann::json body; // null: nothing may be sent
    };
    // Row 0 is tapped in each round, so reasonId is 1, the first group's id. The two user cases
    // share a path: the first has already sent one report there, so the second checks for an
    // unchanged count instead of zero.
    const Case cases[] = {
        {"user", ReportType::User, "u-7", 0, "/vr/report/user", {{"targetUserId", "u-7"}, {"reasonId", "1"}}},
        {"user without an id", ReportType::User, "", 0, "/vr/report/user", nullptr},
        {"work", ReportType::Work, "", 0, "/vr/report/work", {{"workId", "w-first"}, {"reasonId", "1"}}},
        {"comment",
         ReportType::Barrage,
         "",
         42,
         "/vr/report/barrage",
         {{"barrageId", 42}, {"reasonId", "1"}}},
        {"live", ReportType::Live, "", 0, "/vr/report/live", {{"liveId", "live-9"}, {"reasonId", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = Sent(c.path);
        DismissVideoError();
        Open(c.type, c.userId, c.barrageId);
        world.Click(Row(0));
        // the work reported is the one the form opened over, whatever plays by the submit
        if (c.type == ReportType::Work) {
            // The second work starts playing between the choice and the submit, and the body must
            // still name w-first. Its error view has to go as well, or it would cover the submit
            // button.
            lists.OnPlayIndexChange(1);
            DismissVideoError();
        }
        Submit();
        if (c.body.is_null()) {
            Settle();
            EXPECT_EQ(Sent(c.path), before);
            EXPECT_TRUE(Shown(kForm));
            // An unsent report leaves the form open, so it is closed by hand before the next
            // round.
            UIManager::GetInstance()->CloseUIForms(kForm, false);
            Settle();
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return Tip() != ""; }));
        EXPECT_EQ(LastBody(c.path), c.body);
        EXPECT_EQ(LastQuery(c.path, "curUserId"), "101") << "the user goes in the query, not the body";
        EXPECT_EQ(Tip(), Localised("report_success"));
        EXPECT_FALSE(Shown(kForm));
        // Gives this round's tip time to go, since an old one would satisfy the next round's wait
        // for a non-empty tip at once.
        world.Advance(3.1);
        lists.OnPlayIndexChange(0);
    }
}

TEST_F(ReportTest, AFailedReportShowsTheServersWordsAndKeepsTheChoice) {
    server.OnJson("/vr/report/user", Refusal("500", "Too many reports today"));
    Open(ReportType::User, "u-7");
    world.Click(Row(1));
    Submit();
    ASSERT_TRUE(WaitFor([&] { return Tip() != ""; }));
    EXPECT_EQ(Tip(), "Too many reports today");
    EXPECT_TRUE(Shown(kForm));
    ASSERT_TRUE(Form<ZAVReportPanel>(kForm)->SelectReason);
    EXPECT_EQ(Form<ZAVReportPanel>(kForm)->SelectReason->id, "2");
}

TEST_F(ReportTest, TheCommentPopUpGoesAfterFiveSecondsOrLeadsToACommentReport) {
    ASSERT_TRUE(ReportBarragePanel::Open("nice <i>shot</i>", 77));
    Settle();
    EXPECT_TRUE(Shown(PanelName::ZAV_REPORT_BARRAGE));
    // The flag is true while the pop-up is up and false once it has gone; go by these values and
    // not by its name.
    EXPECT_TRUE(VRInputController::isCanSwitchVideo) << "the sticks switch no work while it shows";
    EXPECT_EQ(TextOf(PanelName::ZAV_REPORT_BARRAGE, "Content"),
              TextExtension::EscapeRichText("nice <i>shot</i>"));
    // 4.5 s falls short of the five seconds and 5.5 s is past them, so the limit is checked from
    // both sides.
    world.Advance(4.5);
    EXPECT_TRUE(Shown(PanelName::ZAV_REPORT_BARRAGE));
    world.Advance(1.0);
    EXPECT_FALSE(Shown(PanelName::ZAV_REPORT_BARRAGE));
    EXPECT_FALSE(VRInputController::isCanSwitchVideo);

    ASSERT_TRUE(ReportBarragePanel::Open("again", 78));
    Settle();
    world.Click(At(PanelName::ZAV_REPORT_BARRAGE, "ReportButton"));
    ASSERT_TRUE(WaitFor([&] { return Shown(kForm) && Rows() == 2; }));
    Settle();
    EXPECT_FALSE(Shown(PanelName::ZAV_REPORT_BARRAGE));
    EXPECT_EQ(Form<ZAVReportPanel>(kForm)->reportT, ReportType::Barrage);
    world.Click(Row(0));
    Submit();
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/report/barrage") == 1; }));
    // 78 belongs to the second pop-up, so the first one's 77 has not stuck.
    EXPECT_EQ(LastBody("/vr/report/barrage")["barrageId"], 78) << "a number, not text";
}

} // namespace
} // namespace vr::testing
