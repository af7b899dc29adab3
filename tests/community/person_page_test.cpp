// The person page: what its own and guest faces offer, and that every action and answer belongs to the
// user the page shows.
#include "PersonFixture.h"

#include "engine/ui/UserActions.h"
#include "live/room/LiveFacade.h"

namespace vr::testing {
namespace {

// Drives the person page with clicks, frames and HTTP answers, and checks what it shows and what
// it sends. A test sets the answers per route, opens a page with Open, and waits for the name
// label to change, which is the sign that the shown user's answer has landed. Where the order of
// answers matters, a Gate holds one of them back while the page moves on to another user. A route
// keeps its last answer, so a test must replace it before the click or the page that asks.
constexpr const char* kHost = "/vr/user/getPersonalUserinfoHost";
constexpr const char* kGuest = "/vr/user/getPersonalUserinfoGuest";

class PersonPageTest : public PersonTest {
protected:
    // Walks SegmentTab0 to SegmentTab3 in index order and skips hidden ones, so comparing the
    // result with a list checks the order of the tabs as well as which ones show.
    std::vector<std::string> ActiveTabs() {
        std::vector<std::string> titles;
        for (int i = 0; i < 4; ++i)
            if (auto* tab = Find(kPersonPage, "SegmentTab" + std::to_string(i));
                tab && tab->activeInHierarchy())
                titles.push_back(TextOf(kPersonPage, "SegmentTab" + std::to_string(i)));
        return titles;
    }
    bool PageActive(const char* name) { return ObjShown(kPersonPage, name); }
    // Points at "more", which opens the block and report menu.
    void OpenMore() {
        EXPECT_EQ(engine::UserActions::Hover(At(kPersonPage, "ActionBtn")), "");
        world.RunFrames(1);
    }
};

// The cases share one world and one server, so the session is set anew in each, guest requests are
// counted as differences, and the page is closed at the end of each case.
TEST_F(PersonPageTest, OwnAndGuestFacesOfferWhatTheirUserMayDo) {
    struct Case {
        const char* name;
        bool loggedIn;
        std::string shown;
        int followStatus;
        std::string blockStatus;
        bool own;
        std::string followLabel; // text id, guest pages only
        std::string blockLabel;
    };
    // followStatus 2 tells a comparison with 1 from a test for non-zero: the button must still
    // offer follow. The last row shows the same id as the first, but without a login it gets the
    // guest page.
    const std::vector<Case> cases = {
        {"the logged-in user's own page", true, "101", 0, "0", true, "", ""},
        {"another user, not followed", true, "501", 0, "0", false, "follow", "person_page_block"},
        {"another user, followed", true, "501", 1, "0", false, "unfollow", "person_page_block"},
        {"only 1 counts as following", true, "501", 2, "0", false, "follow", "person_page_block"},
        {"a blocked user", true, "501", 0, "-1", false, "follow", "unblock"},
        {"signed out, every page is a guest page", false, "101", 0, "0", false, "follow",
         "person_page_block"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // each case's own name, so the wait below is for this case's answer
        std::string nick = "Shown " + std::to_string(++n);
        if (c.loggedIn)
            LogIn();
        else
            ZAVUserSessionManager::UpdateUserSession(LoginResult{}, false);
        nlohmann::json answer = UserInfoAnswer(c.shown, nick, c.followStatus, c.blockStatus);
        // the host endpoint also answers a guest page's refresh of the logged-in user
        server.OnJson(kHost, c.own ? answer : UserInfoAnswer("101", "Me"));
        server.OnJson(kGuest, answer);
        // Requests add up over the table: before the fifth case three guest requests have been
        // sent, so it takes the difference to show that this case sent its own.
        size_t guestBefore = Sent(kGuest);
        Open(c.shown);
        ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == nick; }));
        world.RunFrames(2);
        // (a guest page also refreshes the logged-in user's own record through the host endpoint)
        EXPECT_EQ(Sent(kGuest) - guestBefore, c.own ? 0u : 1u);
        // Index 0 is the first host request of the whole test, which belongs to the own page as
        // long as its case comes first. A guest page is read by its last request, since earlier
        // cases have sent some too.
        EXPECT_EQ(c.own ? QueryOf(kHost, 0, "userId") : LastQuery(kGuest, "userId"), c.shown);
        EXPECT_EQ(LastQuery(c.own ? kHost : kGuest, "curUserId"), c.loggedIn ? "101" : "");
        for (const char* ownOnly :
             {"FuncContainerObjc", "signinBtn", "PublishButtonObjc", "MessageObj", "EditorObj"})
            EXPECT_EQ(ObjShown(kPersonPage, ownOnly), c.own) << ownOnly;
        for (const char* guestOnly : {"FollowButtonObjc", "GuestOtherButtonContainerObjc", "ActionBtn"})
            EXPECT_EQ(ObjShown(kPersonPage, guestOnly), !c.own) << guestOnly;
        EXPECT_FALSE(ObjShown(kPersonPage, "BlackListObj")) << "block and report wait behind \"more\"";
        EXPECT_FALSE(ObjShown(kPersonPage, "cloudBtn"));
        std::vector<std::string> tabs = {Localised("person_page_work_tab"),
                                         Localised("person_page_like_tab")};
        if (c.own) {
            tabs.push_back(Localised("person_page_collect_tab"));
            tabs.push_back(Localised("person_page_album_tab"));
        }
        EXPECT_EQ(ActiveTabs(), tabs);
        if (!c.own) {
            EXPECT_FALSE(PageActive("CollectsPage"));
            EXPECT_FALSE(PageActive("AlbumPage"));
            EXPECT_EQ(TextOf(kPersonPage, "PublishOrFollowButtonText"), Localised(c.followLabel));
            EXPECT_EQ(TextOf(kPersonPage, "BlackText"), Localised(c.blockLabel));
        }
        ui().CloseUIForms(kPersonPage);
        world.RunFrames(1);
    }
}

TEST_F(PersonPageTest, TheFirstOwnPageOpensOnTheAlbumAndLaterOnesOnTheTabLeft) {
    LogIn();
    Open("101");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Me"; }));
    world.RunFrames(2);
    EXPECT_TRUE(PageActive("AlbumPage"));
    EXPECT_FALSE(PageActive("WorksPage"));
    // Leaves the page on another tab than the album, so the second opening can tell a kept tab
    // from a repeated jump.
    world.Click(At(kPersonPage, "SegmentTab1"));
    world.RunFrames(2);
    EXPECT_TRUE(PageActive("LikesPage"));
    world.Click(At(kPersonPage, "CloseBtn"));
    world.RunFrames(2);
    EXPECT_EQ(recovered, 1) << "closing gives the feed back its state";
    Open("101");
    // The name may still read "Me" from the first opening, so a few frames are run instead of
    // waiting for the label.
    world.RunFrames(3);
    EXPECT_TRUE(PageActive("LikesPage")) << "the album jump happens once";
    EXPECT_FALSE(PageActive("AlbumPage"));
}

TEST_F(PersonPageTest, FollowingRoundTripsAndAFailureLeavesTheButtonAsItWas) {
    LogIn();
    Open("501");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Lin"; }));
    EXPECT_EQ(TextOf(kPersonPage, "FansCount"), "12");

    server.OnJson("/vr/user/follow", Envelope({{"fanNum", 12345}}));
    world.Click(At(kPersonPage, "FollowButton"));
    // Checked straight after the click, while the answer is still out. The button coming back is
    // then the sign that it has landed.
    EXPECT_FALSE(Interactable(kPersonPage, "FollowButton")) << "one request at a time";
    ASSERT_TRUE(WaitFor([&] { return Interactable(kPersonPage, "FollowButton"); }));
    EXPECT_EQ(LastBody("/vr/user/follow")["userId"], "501");
    EXPECT_EQ(TextOf(kPersonPage, "PublishOrFollowButtonText"), Localised("unfollow"));
    EXPECT_EQ(TextOf(kPersonPage, "FansCount"), "12345") << "the answer's count, as a plain number";

    server.OnJson("/vr/user/unfollow", Refusal("30001", "too many changes"));
    world.Click(At(kPersonPage, "FollowButton"));
    ASSERT_TRUE(WaitFor([&] { return CommentToast() == "too many changes"; }));
    EXPECT_TRUE(Interactable(kPersonPage, "FollowButton"));
    EXPECT_EQ(TextOf(kPersonPage, "PublishOrFollowButtonText"), Localised("unfollow")) << "still following";
    world.Click(At(PanelName::ZAV_COMMENT_TOAST, "CloseButton"));
    world.RunFrames(2);
    server.OnJson("/vr/user/unfollow", Envelope({{"fanNum", 11}}));
    world.Click(At(kPersonPage, "FollowButton"));
    ASSERT_TRUE(
        WaitFor([&] { return TextOf(kPersonPage, "PublishOrFollowButtonText") == Localised("follow"); }));
    EXPECT_EQ(TextOf(kPersonPage, "FansCount"), "11");
}

TEST_F(PersonPageTest, AFollowTappedBeforeThePageMovesOnActsOnTheUserTappedOnly) {
    LogIn();
    Open("501");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Lin"; }));
    // Holds the answer to Lin's follow until Ravi's page is up. Without it the answer could land
    // first, and the test would pass with no change of page in between.
    Gate gate;
    server.On("/vr/user/follow", [wait = gate.Wait()](const Request&) {
        wait();
        return Reply::Json(Envelope({{"fanNum", 99}}));
    });
    world.Click(At(kPersonPage, "FollowButton"));
    server.OnJson(kGuest, UserInfoAnswer("503", "Ravi"));
    Open("503");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Ravi"; }));
    gate.Open();
    ASSERT_TRUE(
        WaitFor([&] { return Sent("/vr/user/follow") == 1 && Interactable(kPersonPage, "FollowButton"); }));
    // The checks that follow expect no change, so late effects get their chance first. A wrongly
    // applied answer would show 99 fans in place of Ravi's 12.
    Settle();
    EXPECT_EQ(LastBody("/vr/user/follow")["userId"], "501");
    EXPECT_EQ(TextOf(kPersonPage, "PublishOrFollowButtonText"), Localised("follow"))
        << "Ravi is not followed";
    EXPECT_EQ(TextOf(kPersonPage, "FansCount"), "12");
}

TEST_F(PersonPageTest, ALateAnswerForThePreviousUserIsDroppedAndItsButtonsWaitForTheShownOne) {
    LogIn();
    Gate first;
    // One handler serves both users and picks by the userId in the request. Lin's request waits
    // and Ravi's does not, so Ravi's answer overtakes it although it was asked for later.
    server.On(kGuest, [wait = first.Wait()](const Request& r) {
        bool lin = r.path.find("501") != std::string::npos;
        for (auto& [k, v] : r.query)
            if (k == "userId")
                lin = v == "501";
        if (lin)
            wait();
        return Reply::Json(lin ? UserInfoAnswer("501", "Lin") : UserInfoAnswer("503", "Ravi"));
    });
    Open("501");
    Open("503");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Ravi"; }));
    first.Open();
    ASSERT_TRUE(WaitFor([&] { return Sent(kGuest) == 2; }));
    // The count of requests says nothing about Lin's answer, so half a second is given for it to
    // arrive.
    world.Advance(0.5);
    EXPECT_EQ(TextOf(kPersonPage, "UserNameText"), "Ravi") << "Lin's late answer does not overwrite Ravi";

    // Another switch: until its answer comes, the counters open no one's list.
    Gate third;
    server.On(kGuest, [wait = third.Wait()](const Request&) {
        wait();
        return Reply::Json(UserInfoAnswer("504", "Sofia"));
    });
    // Until the gate opens, the page has moved on to Sofia without having her data. Taps on the
    // counter and on block in this gap must do nothing, for either user.
    Open("504");
    world.Click(At(kPersonPage, "FansObj"));
    world.RunFrames(2);
    EXPECT_FALSE(Shown(kUserList)) << "Ravi's fans are not Sofia's";
    OpenMore();
    world.Click(At(kPersonPage, "BlackListObj"));
    third.Open();
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Sofia"; }));
    // Counted after Sofia's answer, so a block that was merely put off until then would be caught
    // too.
    EXPECT_EQ(Sent("/vr/user/block"), 0u);
    server.OnJson("/vr/user/getFansList", UsersPage(0, 1, 1));
    world.Click(At(kPersonPage, "FansObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/getFansList") == 1; }));
    EXPECT_EQ(LastQuery("/vr/user/getFansList", "userId"), "504");
}

TEST_F(PersonPageTest, BlockingAndUnblockingFollowTheAnswers) {
    LogIn();
    Open("501");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Lin"; }));
    server.OnJson("/vr/user/block", Refusal("30002", "no"));
    OpenMore();
    world.Click(At(kPersonPage, "BlackListObj"));
    // A refusal leaves the label as it was, so the page gives nothing to wait for. The request is
    // counted instead, and Settle gives its answer time to land.
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/block") == 1; }));
    Settle();
    EXPECT_EQ(TextOf(kPersonPage, "BlackText"), Localised("person_page_block"))
        << "a failure changes nothing";
    server.OnJson("/vr/user/block", Envelope());
    // The block button is shown while the "more" menu is open, so the menu is opened again before
    // each tap.
    OpenMore();
    world.Click(At(kPersonPage, "BlackListObj"));
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "BlackText") == Localised("unblock"); }));
    EXPECT_EQ(LastBody("/vr/user/block")["userId"], "501");
    server.OnJson("/vr/user/unblock", Envelope());
    OpenMore();
    world.Click(At(kPersonPage, "BlackListObj"));
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "BlackText") == Localised("person_page_block"); }));
    EXPECT_EQ(LastBody("/vr/user/unblock")["userId"], "501");
}

TEST_F(PersonPageTest, TheHeaderShowsTheUserInTheirLanguagesFormat) {
    LogIn();
    nlohmann::json user = UserJson("501", "");
    user["nickName"] = "Lin";
    // 2,500,000 likes read 2.5M, 1,500 fans read 1.5k, and 999, below a thousand, stays a plain
    // number. The suffixes belong to the en_US format, so the language is switched before the page
    // opens.
    user["likeNum"] = 2500000;
    user["fansNum"] = 1500;
    user["followdNum"] = 999;
    user["gender"] = 3;
    user["SystemMsgNum"] = 0;
    user["intro"] = "";
    server.OnJson(kGuest, Envelope({{"user", user}, {"socialConnections", {{"status", "0"}}}}));
    LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
    Open("501");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Lin"; }));
    EXPECT_EQ(TextOf(kPersonPage, "LikeCount"), "2.5M");
    EXPECT_EQ(TextOf(kPersonPage, "FansCount"), "1.5k");
    EXPECT_EQ(TextOf(kPersonPage, "AttentionCount"), "999");
    // The label carries the userCode, which UserJson builds from "88" and the id, not the userId
    // 501.
    EXPECT_EQ(TextOf(kPersonPage, "UserIdText"), "ID: 88501");
    EXPECT_EQ(TextOf(kPersonPage, "ExplainText"), Localised("vesk_person_intro_gust_default"));
    EXPECT_TRUE(ObjShown(kPersonPage, "SexImage"));
    EXPECT_FALSE(ObjShown(kPersonPage, "TipObj"));
}

TEST_F(PersonPageTest, MoreOpensBlockAndReportForThreeSecondsAndTheHeadOfALiveUserOpensTheRoom) {
    LogIn();
    nlohmann::json user = UserJson("501", "Lin");
    user["live"] = {
        {"liveId", "L9"}, {"liveName", "Lin live"}, {"anchor", {{"userId", "501"}, {"isOnLive", 1}}}};
    server.OnJson(kGuest, Envelope({{"user", user}, {"socialConnections", {{"status", "0"}}}}));
    Open("501");
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Lin"; }));
    EXPECT_FALSE(ObjShown(kPersonPage, "FuncContainer"));
    OpenMore();
    EXPECT_TRUE(ObjShown(kPersonPage, "BlackListObj"));
    EXPECT_TRUE(ObjShown(kPersonPage, "ReportObj"));
    // 2.5 s is short of the 3 s limit, and the further second takes the total to 3.5 s, past it.
    world.Advance(2.5);
    EXPECT_TRUE(ObjShown(kPersonPage, "FuncContainer"));
    world.Advance(1.0);
    EXPECT_FALSE(ObjShown(kPersonPage, "FuncContainer")) << "closed 3 s after it opened";
    EXPECT_TRUE(ObjShown(kPersonPage, "LiveStatus"));
    auto* live = LiveFacade::GetInstance();
    ASSERT_FALSE(live->isInLiveScene);
    world.Click(At(kPersonPage, "HeadClickArea"));
    EXPECT_TRUE(live->isInLiveScene);
    ASSERT_TRUE(live->OpenLiveInfo);
    EXPECT_EQ(live->OpenLiveInfo->liveId, "L9");
    EXPECT_EQ(live->liveOpenPath, LiveOpenPath::home);
    // LiveFacade is shared state reached through GetInstance, so the flag set by the click is put
    // back for the tests that run next.
    live->isInLiveScene = false;
}

} // namespace
} // namespace vr::testing
