// The person page's work tabs: paging per tab, late pages, the cards, playing and deleting.
#include "PersonFixture.h"

#include "community/person/ZAVPersonPageVideoListController.h"
#include "community/person/ZAVPersonPageVideoListItem.h"
#include "engine/ui/EventSystem.h"
#include "player/lists/MainVideoPlayListController.h"

namespace vr::testing {
namespace {

// Drives the person page's works and likes tabs against routes of the fake API server. A test sets
// the answer of a route, opens a user's page, runs frames until the expected cells are there, then
// pulls, taps or switches tabs and compares the requests sent with the cards shown. Requests of a
// route are numbered from 0 in the order sent, so the index given to QueryOf depends on all
// earlier opens and pulls of the same test. Because answers come back over several frames, a test
// waits for cells or text before it acts on them.
constexpr const char* kWorks = "/vr/resource/myWork/getWorkList";
constexpr const char* kLikes = "/vr/resource/myWork/getLikeWorkList";

class WorkListsTest : public PersonTest {
protected:
    // Lin's page with her works answered by pages of the given total.
    void OpenLin(int total) {
        // Serves the page asked for, cut to what the total leaves. With a total of 45, page 3
        // starts at 40 and holds min(20, 5) = 5 works; page 4 would start at 60, and the max turns
        // -15 into an empty page.
        server.On(kWorks, [total](const Request& r) {
            int page = 1;
            for (auto& [k, v] : r.query)
                if (k == "pageIndex")
                    page = std::stoi(v);
            // Pages count from 1 while works count from 0, so page 2 starts at work 20.
            int first = (page - 1) * 20;
            return Reply::Json(WorksPage("w", first, std::max(0, std::min(20, total - first)), total));
        });
        Open("501");
        // This waits for the first request only, not for its cards, so callers wait for the 20
        // cells themselves. A failed ASSERT here leaves this helper but not the test that called
        // it.
        ASSERT_TRUE(WaitFor([&] { return Sent(kWorks) == 1 && Cells(kPersonPage, "WorksPage") >= 0; }));
    }
    engine::SceneObject* Card(const char* page, int index) {
        auto* grid = Find(kPersonPage, page);
        auto* content = grid ? grid->FindDescendant("Content") : nullptr;
        // Children are looked up by their index as text, so index 0 is the child named "0".
        auto* t = content ? content->transform().Find(std::to_string(index)) : nullptr;
        return t ? &t->sceneObject() : nullptr;
    }
    bool CardShows(const char* page, int index, const char* part) {
        auto* card = Card(page, index);
        auto* o = card ? card->FindDescendant(part) : nullptr;
        // Active in the hierarchy, not just itself active: a part under a hidden tab or panel
        // counts as not shown.
        return o && o->activeInHierarchy();
    }
    // A card's part where a user can press it: shown, laid out and uncovered. A grid filled while its tab
    // was hidden is laid out in the frame after the tab shows, before anyone could see it.
    bool Pressable(const char* page, int index, const char* part) {
        auto* card = Card(page, index);
        auto* o = card ? card->FindDescendant(part) : nullptr;
        auto* rt = o && o->activeInHierarchy() ? engine::RectTransform::Of(o) : nullptr;
        auto* events = engine::EventSystem::current();
        if (!rt || !events)
            return false;
        // The topmost object at the part's centre may be one of its children, so the walk goes up
        // through the parents until it meets the part. If something else covers the centre, the
        // walk ends at the root without meeting it.
        for (auto* top = events->TopmostAt(rt->screenCenter()); top; top = top->parent())
            if (top == o)
                return true;
        return false;
    }
    std::string CardText(const char* page, int index, const char* part) {
        auto* card = Card(page, index);
        auto* o = card ? card->FindDescendant(part) : nullptr;
        // The true includes inactive text, so this reads cards on a hidden tab as well. Use
        // CardShows to learn whether a part is visible.
        auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text() : "<none>";
    }
};

// Follows 45 works through pages of 20: the cell count goes 20, 40, 45, and the fourth pull must
// leave the request count at three.
TEST_F(WorkListsTest, EachPullPastTheEndAsksTheNextPageUntilTheTotalIsLoaded) {
    LogIn();
    OpenLin(45);
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 20; }));
    EXPECT_EQ(QueryOf(kWorks, 0, "pageIndex"), "1");
    EXPECT_EQ(QueryOf(kWorks, 0, "pageSize"), "20");
    EXPECT_EQ(QueryOf(kWorks, 0, "userId"), "501");
    PullPastEnd(kPersonPage, "WorksPage");
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 40; }));
    EXPECT_EQ(QueryOf(kWorks, 1, "pageIndex"), "2");
    PullPastEnd(kPersonPage, "WorksPage");
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 45; }));
    EXPECT_EQ(QueryOf(kWorks, 2, "pageIndex"), "3");
    PullPastEnd(kPersonPage, "WorksPage");
    Settle();
    EXPECT_EQ(Sent(kWorks), 3u) << "all 45 are loaded";
    // Index 44 is the last card: the third page starts at 40 and adds five works, w40 to w44.
    EXPECT_EQ(CardText("WorksPage", 44, "WorkTile"), "Work w44");
}

// Counts requests over the whole test: one for the empty list, one for opening 503, then two
// refused pulls and the pull that succeeds. A refusal must leave the page number as it was.
TEST_F(WorkListsTest, AnEmptyListStopsAndAFailedPageIsAskedAgain) {
    LogIn();
    server.OnJson(kWorks, Envelope({{"total", 0}, {"list", nlohmann::json::array()}}));
    Open("501");
    ASSERT_TRUE(WaitFor([&] { return Sent(kWorks) == 1; }));
    Settle();
    // With a total of 0 there is nothing further to load, so this pull must not send a second
    // request.
    PullPastEnd(kPersonPage, "WorksPage");
    Settle();
    EXPECT_EQ(Sent(kWorks), 1u);

    // 20 of 30 works arrive, which leaves exactly one more page for the pulls below to ask for.
    server.OnJson(kWorks, WorksPage("w", 0, 20, 30));
    Open("503");
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 20; }));
    // slow, as on a loaded machine: the refusal lands well after the request was seen here
    server.On(kWorks, [](const Request&) {
        auto reply = Reply::Json(Refusal("50000", "busy"));
        reply.delaySeconds = 0.15; // within the request's timeout
        return reply;
    });
    // _isCanLoadData turning true again is how the test sees that a refusal has been handled; the
    // request count alone only tells that the request went out.
    auto* tab = Find(kPersonPage, "WorksPage")->GetComponent<ZAVPersonPageVideoListController>();
    PullPastEndAndLetGo(kPersonPage, "WorksPage");
    // sent is not landed: the next pull below must begin after the refusal came back
    ASSERT_TRUE(WaitFor([&] { return Sent(kWorks) >= 3 && tab->_isCanLoadData; }));
    Settle();
    EXPECT_EQ(Sent(kWorks), 3u) << "the refusal only re-arms loading";

    // A refusal that lands while the same pull still holds past the end waits for the next pull: every
    // step of that pull asked the busy server again.
    auto* scroll = Find(kPersonPage, "WorksPage")->GetComponent<engine::ScrollRect>();
    float past = -0.45f;
    auto holdPastEnd = [&] {
        // Swaps between two positions past the end, so each call really moves the list. Setting
        // the same position again would not be a new step of the pull.
        past = past == -0.5f ? -0.45f : -0.5f;
        // Stops any movement still under way, so that the position set next is the one that holds.
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(past);
    };
    holdPastEnd();
    world.RunFrames(1);
    ASSERT_TRUE(WaitFor([&] { return Sent(kWorks) >= 4; }));
    // The condition is expected to stay false, so this runs to its limit while the list is held
    // past the end. Its result is not checked; the count after it is.
    world.RunUntil(
        [&] {
            holdPastEnd();
            return Sent(kWorks) >= 5;
        },
        1);
    EXPECT_EQ(Sent(kWorks), 4u) << "one request per pull";
    ASSERT_TRUE(WaitFor([&] { return tab->_isCanLoadData; }));
    scroll->StopMovement();
    // Back to the end itself, position 0, so the held pull is over and the next one counts as new.
    scroll->SetVerticalNormalizedPosition(0);
    world.RunFrames(1);
    server.OnJson(kWorks, WorksPage("w", 20, 10, 30));
    PullPastEnd(kPersonPage, "WorksPage");
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 30; }));
    // Index 4 is the fifth request of the test. It asks page 2 again because neither refusal moved
    // the paging on.
    EXPECT_EQ(QueryOf(kWorks, 4, "pageIndex"), "2") << "the failed page once more";
}

TEST_F(WorkListsTest, TabsPageOnTheirOwnAndALatePageStaysWithItsTabAndItsUser) {
    LogIn();
    Gate gate;
    // The handler blocks until the gate opens, which keeps the likes answer on its way for as long
    // as the test needs.
    server.On(kLikes, [wait = gate.Wait()](const Request&) {
        wait();
        return Reply::Json(WorksPage("l", 0, 20, 25));
    });
    OpenLin(45);
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 20; }));
    // The likes page is still on its way while the user pages the works tab.
    PullPastEnd(kPersonPage, "WorksPage");
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 40; }));
    ScrollToTop(kPersonPage, "WorksPage");
    world.Click(At(kPersonPage, "SegmentTab1"));
    world.RunFrames(1);
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "LikesPage") == 20; }));
    EXPECT_EQ(Cells(kPersonPage, "WorksPage"), 40) << "the likes page went to its own tab only";
    EXPECT_EQ(CardText("LikesPage", 0, "WorkTile"), "Work l0");
    PullPastEnd(kPersonPage, "LikesPage");
    ASSERT_TRUE(WaitFor([&] { return Sent(kLikes) == 2; }));
    // The works tab has already loaded two pages, so a shared counter would ask for page 3 here.
    EXPECT_EQ(QueryOf(kLikes, 1, "pageIndex"), "2") << "its own paging, not the works tab's";

    // A page asked for Lin that lands after the page moved on to Ravi is dropped.
    Gate late;
    // The user in the query picks the answer. Lin's is held behind the gate and has 20 works,
    // Ravi's comes at once and has 2, so the cell count tells whose page was kept.
    server.On(kWorks, [wait = late.Wait()](const Request& r) {
        bool lin = false;
        for (auto& [k, v] : r.query)
            lin = lin || (k == "userId" && v == "501");
        if (lin)
            wait();
        return Reply::Json(lin ? WorksPage("lin", 0, 20, 20) : WorksPage("ravi", 0, 2, 2, "503"));
    });
    Open("501");
    server.OnJson("/vr/user/getPersonalUserinfoGuest", UserInfoAnswer("503", "Ravi"));
    Open("503");
    // Only once Ravi's name shows has the page moved on; opening the gate earlier could let Lin's
    // answer land while it was still wanted.
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Ravi"; }));
    late.Open();
    ASSERT_TRUE(WaitFor([&] { return CardText("WorksPage", 0, "WorkTile") == "Work ravi0"; }));
    Settle();
    // Lin's late answer would have left 20 cells, or 22 if it had been added to Ravi's.
    EXPECT_EQ(Cells(kPersonPage, "WorksPage"), 2);
}

TEST_F(WorkListsTest, CardsShowStateDurationAndTheDeleteIconWhereTheyShould) {
    struct Case {
        const char* name;
        const char* page;
        int state;
        std::string author;
        // One flag covers two panels: the test expects the play panel exactly when the state panel
        // is hidden.
        bool statePanel;
        std::string stateText; // text id, or empty
        bool deleteIcon;
    };
    // Each row changes the state, the author or the tab. The delete icon needs both an own work
    // and the works tab, and the state panel is expected for own works in states 3, 5, 9 and 10.
    const std::vector<Case> cases = {
        {"an own published work", "WorksPage", 1, "101", false, "", true},
        {"own, under review", "WorksPage", 3, "101", true, "Under_Review", true},
        {"own, review again", "WorksPage", 5, "101", true, "Under_Review", true},
        {"own, timed", "WorksPage", 9, "101", true, "Timed_Release", true},
        {"own, transcoding", "WorksPage", 10, "101", true, "Transcoding", true},
        {"a liked work in review shows its play panel", "LikesPage", 3, "101", false, "", false},
        {"someone else's work on the own list", "WorksPage", 1, "501", false, "", false},
    };
    LogIn();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id per case gives each card its own title, so the wait below cannot be satisfied
        // by the card of the case before.
        nlohmann::json work = WorkJson("c" + std::to_string(++n), c.author, c.state);
        // In milliseconds: 3725 s is 3600 + 120 + 5, shown as 1:02:05.
        work["duration"] = 3725000;
        nlohmann::json page = Envelope({{"total", 1}, {"list", {work}}});
        server.OnJson(kWorks, page);
        server.OnJson(kLikes, page);
        Open("101");
        world.Click(At(kPersonPage, std::string(c.page) == "WorksPage" ? "SegmentTab0" : "SegmentTab1"));
        ASSERT_TRUE(WaitFor([&] { return CardText(c.page, 0, "WorkTile") == "Work c" + std::to_string(n); }));
        world.RunFrames(1);
        EXPECT_EQ(CardShows(c.page, 0, "WorkStateContent"), c.statePanel);
        EXPECT_EQ(CardShows(c.page, 0, "PlayContent"), !c.statePanel);
        if (!c.stateText.empty()) {
            EXPECT_EQ(CardText(c.page, 0, "WorkStateTxt"), Localised(c.stateText));
        }
        EXPECT_EQ(CardShows(c.page, 0, "DeleteIcon"), c.deleteIcon);
        EXPECT_EQ(CardText(c.page, 0, "DurationTimeText"), "1:02:05");
        // Closed after each case, so the next one opens the page afresh with its own answer.
        ui().CloseUIForms(kPersonPage);
        world.RunFrames(1);
    }
    // Below an hour the hours are left out and the minutes keep two digits.
    EXPECT_EQ(ZAVPersonPageVideoListItem::DurationText(65000), "01:05");
    EXPECT_EQ(ZAVPersonPageVideoListItem::DurationText(0), "00:00");
}

// Work p1 is in state 10 and only gives a tip when tapped; p2 is in state 9 and plays.
TEST_F(WorkListsTest, ATapPlaysTheListFromThatWorkUnlessItCannotPlayYet) {
    LogIn();
    nlohmann::json list = {WorkJson("p0", "501"), WorkJson("p1", "501", 10), WorkJson("p2", "501", 9)};
    server.OnJson(kWorks, Envelope({{"total", 3}, {"list", list}}));
    Open("501");
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 3; }));
    world.Click(Card("WorksPage", 1)->FindDescendant("ClickArea")->Path());
    world.RunFrames(2);
    EXPECT_EQ(Tip(), Localised("Person_page_work_state"));
    EXPECT_NE(MainVideoPlayListController::GetInstance().CurrentPlayType(), PlayingListType::userwork);
    world.Advance(4);
    world.Click(Card("WorksPage", 2)->FindDescendant("ClickArea")->Path());
    ASSERT_TRUE(WaitFor([&] {
        return MainVideoPlayListController::GetInstance().CurrentPlayType() == PlayingListType::userwork;
    }));
    world.Advance(1);
    auto& playlist = MainVideoPlayListController::GetInstance();
    // All three works go into the playlist, the one that cannot be played yet included.
    EXPECT_EQ(playlist.GetItemsCountWithType(PlayingListType::userwork), 3);
    auto playing = playlist.GetCurrentPlayVidroItemInfo();
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->workId, "p2") << "a timed work plays, from its own place in the list";
}

TEST_F(WorkListsTest, TheAuthorDeletesAnOwnWorkAfterTheQuestion) {
    LogIn();
    server.OnJson(kWorks, Envelope({{"total", 2}, {"list", {WorkJson("d0", "101"), WorkJson("d1", "101")}}}));
    Open("101");
    // The own page opens on its album tab: the works come while their tab is hidden, and their cards
    // answer once it shows.
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 2; }));
    EXPECT_FALSE(ObjShown(kPersonPage, "WorksPage"));
    world.Click(At(kPersonPage, "SegmentTab0"));
    // Looks the form up on each call, so no pointer is kept from one question to the next.
    auto toast = [&] { return Form<ZAVToastViewPanel>(PanelName::ZAV_TOAST_VIEW); };

    // An ASSERT inside a lambda only leaves the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    auto asked = [&] {
        ASSERT_TRUE(WaitFor([&] { return Pressable("WorksPage", 0, "DeleteIcon"); }));
        ASSERT_TRUE(world.Click(Card("WorksPage", 0)->FindDescendant("DeleteIcon")->Path()));
        // the frame that shows the question, whose buttons answer from their first frame on
        world.RunFrames(1);
        ASSERT_TRUE(toast() && toast()->sceneObject()->activeInHierarchy());
        EXPECT_EQ(toast()->Text_->text(), Localised("dele_work_title"));
    };

    server.OnJson("/vr/resource/works/deleteWork", Refusal("50001", "no"));
    ASSERT_NO_FATAL_FAILURE(asked());
    world.Click(toast()->CancelButton->Path());
    Settle();
    EXPECT_EQ(Sent("/vr/resource/works/deleteWork"), 0u) << "cancel asks nothing";

    ASSERT_NO_FATAL_FAILURE(asked());
    world.Click(toast()->SureButton->Path());
    ASSERT_TRUE(WaitFor([&] { return Tip() == Localised("dele_failure"); }));
    // A refused delete leaves both cards; a card goes only after the server has agreed.
    EXPECT_EQ(Cells(kPersonPage, "WorksPage"), 2);
    world.Advance(4);

    server.OnJson("/vr/resource/works/deleteWork", Envelope());
    ASSERT_NO_FATAL_FAILURE(asked());
    world.Click(toast()->SureButton->Path());
    ASSERT_TRUE(WaitFor([&] { return Cells(kPersonPage, "WorksPage") == 1; }));
    EXPECT_EQ(Tip(), Localised("dele_success"));
    EXPECT_EQ(LastQuery("/vr/resource/works/deleteWork", "workId"), "d0");
    // The remaining work moves up to index 0, so the next question is about d1.
    EXPECT_EQ(CardText("WorksPage", 0, "WorkTile"), "Work d1");
    world.Advance(4);

    // and so they do back from another tab
    world.Click(At(kPersonPage, "SegmentTab1"));
    world.RunFrames(1);
    world.Click(At(kPersonPage, "SegmentTab0"));
    ASSERT_NO_FATAL_FAILURE(asked());
}

} // namespace
} // namespace vr::testing
