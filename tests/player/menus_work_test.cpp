// The menu bar's per-work half and the work operations menu in the whole main scene against a fake server:
// which buttons each kind of work and login shows, likes, follows and collections with their answers
// (late ones included), the double tap, and the heart burst drawn over the picture.
#include "support/FeedScene.h"
#include "support/Pixels.h"

#include "community/ZAVSearchResultPanel.h"
#include "community/person/ZAVPersonPageUserListController.h"
#include "engine/app/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/UserActions.h"
#include "live/room/LiveFacade.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/menus/AnimationHelper.h"
#include "player/menus/LikedController.h"
#include "player/menus/MainPagePanels.h"
#include "player/menus/PlayMenuItems.h"
#include "player/menus/ZAVDoubleClickToLike.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/menus/ZAVWorkOperateInfoCell.h"
#include "player/menus/ZAVWorkOperateScript.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <atomic>
#include <mutex>

namespace playertest::workmenus {
namespace {

using vr::PanelName;
using Request = FakeApiServer::Request;
using Reply = FakeApiServer::Reply;

constexpr const char* kBar = "_TagCanvas/Normal/ZAVMainMenuPanel/Bar";
constexpr const char* kMenu = "_TagCanvas/Normal/ProductOperatePanel/BackGroundPanel/MenuItemContainer/";
// These addresses serve twice: Answers installs its handlers under them and the tests count
// requests by them, so they must match what the app calls.
constexpr const char* kLiked = "/vr/resource/works/likeWork";
constexpr const char* kFollow = "/vr/user/follow";
constexpr const char* kCollect = "/vr/resource/works/collect/operate";

void English() {
    vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
}

// Gives the first value under the key. A missing key and an empty value both come back empty, so a
// check against a real value fails in either case.
std::string Param(const Request& r, const std::string& key) {
    for (const auto& [k, v] : r.query)
        if (k == key)
            return v;
    return {};
}

// An object that the lookup cannot find counts as hidden; the tests use it for buttons that are
// switched off as well as for absent ones.
bool Shown(const std::string& path) {
    std::string error;
    return engine::UserActions::Find(path, error) != nullptr;
}

// Empty may mean no object, no text component or an empty text. Where the difference matters,
// check Shown() first.
std::string TextAt(const std::string& path) {
    std::string error;
    auto* o = engine::UserActions::Find(path, error);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : std::string();
}

// Writes the session straight into the session manager, without the login panel or a login
// request. Works whose author has this same id then count as the user's own.
void LogIn(const std::string& userId) {
    vr::LoginResult login;
    login.accessToken = "tok";
    login.refreshToken = "ref";
    login.user.userId = userId;
    login.user.nickName = "me";
    vr::ZAVUserSessionManager::UpdateUserSession(login, false);
}

// A work by an author; the author's live info with an anchor makes the bar ask who follows whom.
json AuthoredWork(const std::string& id, const std::string& author, int likeNum = 5,
                  json extra = json::object(), int onLive = 0) {
    json w = Work(id, 111, "http://m/" + id + ".mp4");
    auto& d = w["feedDetail"];
    d["likeNum"] = likeNum;
    d["author"] = {{"userId", author},
                   {"nickName", "author " + author},
                   {"headPhoto", ""},
                   {"live", {{"anchor", {{"userId", author}, {"isOnLive", onLive}}}}}};
    // update() replaces whole top-level keys and does not merge inside them. An `extra` with its
    // own "author" therefore drops the live anchor set above, which is how the "no anchor" case is
    // made.
    d.update(extra);
    return w;
}

// Counts an answer as served when the handler's scope ends, whichever return it takes. The reply
// is built before the destructor runs, so the next request in line is let go only after this one
// has its answer.
struct Served {
    std::atomic<int>& count;
    ~Served() { ++count; }
};

// The server's answers to the like, follow and collect requests, each held back while `hold` is set.
struct Answers {
    // One count for all works, changed by each accepted like or cancel. Tests that compare counts
    // start the liked work at 39 too, so a like gives 40 on the bar and 40 from the server.
    std::atomic<int> likeNum{39};
    std::atomic<bool> likeFails{false};
    std::atomic<int> isFollow{0};
    std::atomic<int> isCollect{0};
    // The fields are atomic because the handlers sleep while the test goes on running frames and
    // changing them, which takes separate threads.
    std::atomic<bool> hold{false};
    // Held requests are answered in the order they came.
    std::atomic<int> arrived{0};
    std::atomic<int> served{0};

    void Install(FakeApiServer& server) {
        // Each request takes the next ticket and waits until `hold` is off and all earlier tickets
        // are served. A like and its cancel get 0 and 1, and 1 goes on once `served` has reached
        // 1. The wait ends after 500 rounds of 10 ms, about 5 seconds, so a forgotten hold cannot
        // hang the server. The routes share these counters: a handler that calls wait() must also
        // own a Served, or the tickets after it sit out the whole time.
        auto wait = [this] {
            int ticket = arrived++;
            for (int i = 0; i < 500 && (hold || served != ticket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        server.On(kLiked, [this, wait](const Request& r) {
            wait();
            // Made after the wait, so the count moves only when this request has had its turn.
            Served done{served};
            if (likeFails)
                return Reply::Json({{"code", "1"}, {"msg", "like refused"}, {"body", {}}});
            // "1" adds a like and any other opType takes one away. A refused request has returned
            // above and leaves the count unchanged.
            int n = Param(r, "opType") == "1" ? ++likeNum : --likeNum;
            return Reply::Json(
                {{"code", "0"}, {"msg", ""}, {"body", {{"workId", Param(r, "workId")}, {"likeNum", n}}}});
        });
        // Says "not liked" for every work, so a liked state seen in a test comes from the clicks
        // and not from this answer.
        server.On("/vr/resource/works/getUserIsLikeWork", [](const Request& r) {
            return Reply::Json(
                {{"code", "0"}, {"msg", ""}, {"body", {{"workId", Param(r, "workId")}, {"isLike", 0}}}});
        });
        // Answers at once even while `hold` is set: it takes no ticket, so it cannot disturb the
        // order of the held requests.
        server.On("/vr/user/getUserIsFollow", [this](const Request& r) {
            return Reply::Json({{"code", "0"},
                                {"msg", ""},
                                {"body", {{"userId", Param(r, "userId")}, {"isFollow", isFollow.load()}}}});
        });
        // Refuses every follow, which is what the rollback test needs. The side panel test
        // installs its own handler for a follow that succeeds.
        server.On(kFollow, [this, wait](const Request&) {
            wait();
            Served done{served};
            return Reply::Json({{"code", "1"}, {"msg", "follow refused"}, {"body", {}}});
        });
        server.On("/vr/resource/works/getUserIsCollectWork", [this](const Request& r) {
            return Reply::Json({{"code", "0"},
                                {"msg", ""},
                                {"body", {{"workId", Param(r, "workId")}, {"isCollect", isCollect.load()}}}});
        });
        // The answer carries opType 1 even to a request that asked for 2, so a test must read the
        // wanted action from the request.
        server.On(kCollect, [this, wait](const Request& r) {
            wait();
            Served done{served};
            return Reply::Json(
                {{"code", "0"}, {"msg", ""}, {"body", {{"workId", Param(r, "workId")}, {"opType", 1}}}});
        });
    }
};

// Needs a loaded bar, since the result is dereferenced unchecked; the tests call it once their
// scene is up.
vr::ZAVMainMenuPanelController& Bar() {
    return *vr::ZAVMainMenuPanelController::Loaded();
}

// Display() is called directly instead of moving the pointer, so the bar is up at a known moment.
// The two frames let its layout and texts settle.
void ShowBar(FeedScene& s) {
    Bar().Display();
    s.world.RunFrames(2);
}

void Click(FeedScene& s, const std::string& path) {
    EXPECT_EQ(engine::UserActions::Click(path), "");
    s.world.RunFrames(2);
}

// Looks at the toast's own active flag, not at its parents', so unlike the tip checks it also
// reports a toast below a hidden parent.
std::string ToastText(FeedScene& s) {
    auto* t = dynamic_cast<vr::ZAVToastPanel*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL));
    return t && t->sceneObject()->activeSelf() && t->label ? t->label->text() : std::string();
}

TEST(MenuBarWork, EachKindOfWorkAndLoginShowsItsButtons) {
    // `follow` is whether the button shows and `asksFollow` whether the server is asked; they
    // differ for a guest, who sees the button without a request. `tag` is the button's text and is
    // compared only when the button shows.
    struct Case {
        const char* what;
        json work;
        std::string user; // empty: a guest
        int serverFollows;
        bool follow;
        std::string tag;
        bool liveDot;
        bool workView;
        bool asksFollow;
    };
    // A request needs a logged-in user, an anchor in the author's live info and an author who is
    // someone else. The guest, the "no anchor" work and the user's own work each lack one of
    // these. For the live room the follow fields are not compared, because the loop leaves once
    // the work view is known to be hidden.
    const Case cases[] = {
        {"a guest sees the follow button", AuthoredWork("w", "501"), "", 0, true, "Follow", false, true,
         false},
        {"not followed yet", AuthoredWork("w", "501"), "101", 0, true, "Follow", false, true, true},
        {"followed already", AuthoredWork("w", "501"), "101", 1, false, "Follow", false, true, true},
        {"one's own work", AuthoredWork("w", "101"), "101", 0, false, "Follow", false, true, false},
        {"no anchor: nothing asked",
         AuthoredWork("w", "501", 5, {{"author", {{"userId", "501"}, {"nickName", "author 501"}}}}), "101", 0,
         false, "Follow", false, true, false},
        {"the author is live", AuthoredWork("w", "501", 5, json::object(), 1), "101", 0, true, "Live", true,
         true, false},
        {"a live room", LiveRoom("L1", 111, "http://m/live.flv"), "101", 0, false, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedScene s(Feed{c.work}, false, English);
        Answers answers;
        // Set before the handlers are installed, so that the first question about the author
        // already gets this case's answer.
        answers.isFollow = c.serverFollows;
        answers.Install(s.server);
        if (!c.user.empty())
            LogIn(c.user);
        s.ShowFirstFrame();
        ShowBar(s);
        if (c.asksFollow) {
            s.Sent("/vr/user/getUserIsFollow", 1);
            // the answer, not only the request (a loaded machine answers later than three frames)
            // (and the button it shows: "not followed yet" holds before the answer too)
            s.world.RunUntil(
                [&] {
                    return Bar().isFollow() == (c.serverFollows == 1) &&
                           Shown(std::string(kBar) + "/WorkView/FollowObj") == c.follow;
                },
                5);
        }
        // Also gives a request that should not be sent some frames to appear before the next line
        // checks that there is none.
        s.world.RunFrames(3);
        EXPECT_EQ(s.server.RequestsTo("/vr/user/getUserIsFollow").empty(), !c.asksFollow);
        EXPECT_EQ(Shown(std::string(kBar) + "/WorkView"), c.workView);
        EXPECT_EQ(Shown(std::string(kBar) + "/FeedLiveView"), !c.workView);
        if (!c.workView)
            continue;
        EXPECT_EQ(Shown(std::string(kBar) + "/WorkView/FollowObj"), c.follow);
        if (c.follow) {
            EXPECT_EQ(TextAt(std::string(kBar) + "/WorkView/FollowObj/UserTagText"), c.tag);
        }
        EXPECT_EQ(Shown(std::string(kBar) + "/WorkView/LiveStatus"), c.liveDot);
        // True only for the followed author. For the guest and the unasked cases it stays false,
        // so a click would send a follow and not an unfollow.
        EXPECT_EQ(Bar().isFollow(), c.serverFollows == 1 && c.asksFollow) << "what a click would send";
        // The name "author 501" is cut to its first four characters and three dots.
        EXPECT_EQ(TextAt(std::string(kBar) + "/WorkView/nickName"), "auth...");
        EXPECT_TRUE(Shown(std::string(kBar) + "/interactiveMenu/LikeObj"));
    }
}

TEST(MenuBarWork, TitleTopicsAndLikeCountsFollowTheRecord) {
    // One record with three odd values: line breaks in the title, an empty topic between two real
    // ones, and a count below zero. The breaks vanish without leaving a space, the empty topic
    // makes no chip, and the count reads as none.
    json odd = AuthoredWork("w", "501", -3, {{"workTitle", "line\r\none\ntwo"}, {"topics", {"a", "", "b"}}});
    FeedScene s(
        Feed{odd, AuthoredWork("x", "501", 0, {{"workTitle", ""}}), Work("none", 111, "http://m/n.mp4")},
        false, English);
    s.ShowFirstFrame();
    ShowBar(s);
    EXPECT_EQ(TextAt(std::string(kBar) + "/workTitleContainer/workInfos"), "lineonetwo");
    std::vector<std::string> chips;
    for (auto& chip : Bar().TopicItems)
        chips.push_back(chip->FindDescendant("Label")->GetComponent<engine::Text>()->text());
    EXPECT_EQ(chips, (std::vector<std::string>{"#a", "#b"}));
    // A chip searches for its text, "#" included, once a user is logged in.
    LogIn("101");
    // The chip is clicked through its own path, because chips are made at run time and have no
    // fixed name to rely on.
    ASSERT_EQ(engine::UserActions::Click(Bar().TopicItems.front()->Path()), "");
    s.world.RunFrames(2);
    auto* results =
        dynamic_cast<vr::ZAVSearchResultPanel*>(s.ui().GetBaseUIFormWithName(PanelName::SEARCH_RESULT));
    ASSERT_TRUE(results);
    EXPECT_EQ(results->SearchText, "#a");
    s.ui().CloseUIForms(PanelName::SEARCH_RESULT);
    EXPECT_EQ(Bar().GetLikeNum(), "Like") << "a negative count is none";
    // The count's text, by language.
    struct Count {
        int n;
        const char* language;
        const char* text;
    };
    // Chinese counts in ten thousands: 9999 stays as it is and 12345 is 1.2345 of them, shown as
    // 1.2. English counts in thousands, so 9999 is 9.999 and rounds up to 10.0k, while 2500000
    // becomes 2.5M.
    for (const Count& c :
         {Count{9999, "zh_CN", "9999"}, Count{9999, "en_US", "10.0k"}, Count{12345, "zh_CN", "1.2万"},
          Count{2500000, "en_US", "2.5M"}, Count{1, "en_US", "1"}}) {
        vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName(c.language);
        // The record is changed behind the bar's back, so the view has to be updated by hand
        // before the text is read.
        Bar().CurrentWork()->likeNum = c.n;
        Bar().UpdateViewWithWorkInfo();
        EXPECT_EQ(Bar().GetLikeNum(), c.text) << c.n << " " << c.language;
    }
    English();
    s.player().Next();
    s.world.RunFrames(3);
    EXPECT_FALSE(Shown(std::string(kBar) + "/workTitleContainer")) << "an empty title hides its row";
    EXPECT_FALSE(Shown(std::string(kBar) + "/WorkView/TopicPanel"));
    s.player().Next();
    s.world.RunFrames(3);
    // The third work comes from Work() without the author block, and the bar goes on holding "x"
    // although the player has moved on.
    EXPECT_EQ(Bar().CurrentWork()->workId, "x") << "a work without an author leaves the bar as it was";
}

TEST(MenuBarWork, AWorkPlayedFromTheSearchResultsBringsTheBarBackAtItsOwnSize) {
    FeedScene s(Feed{AuthoredWork("a", "501")}, false, English);
    s.ShowFirstFrame();
    ShowBar(s);
    json found = {{"workId", "s1"}, {"workTitle", "found"}, {"playUrl", "http://m/s1.mp4"}};
    auto envelope = [](json body) { return json{{"code", "0"}, {"msg", ""}, {"body", body}}; };
    // The same work is served for the "all" and the "works" searches, so it does not matter which
    // of them fills the first cell. The user search gets an empty list to keep the page free of
    // other results.
    s.server.OnJson("/vr/search/searchAll", envelope({{"hotCount", 1}, {"works", {found}}}));
    s.server.OnJson("/vr/search/searchWork", envelope({{"hotCount", 1}, {"works", {found}}}));
    s.server.OnJson("/vr/search/searchUser", envelope({{"users", json::array()}}));
    ASSERT_TRUE(vr::ZAVSearchResultPanel::OpenSearchResultPanelWithKeyword("sea", true));
    const std::string cell = "_TagCanvas/Normal/ZAVSearchResult/Tabs/AllPage/List/Viewport/Content/0";
    // The cell appears once the search answer has been turned into a list, so the test waits for
    // it rather than for a fixed number of frames.
    ASSERT_TRUE(s.world.RunUntil([&] { return Shown(cell); }));
    ASSERT_EQ(engine::UserActions::Click(cell), "");
    ASSERT_TRUE(s.world.RunUntil([&] { return s.lists().CurrentPlayType() == vr::PlayingListType::search; }));
    // the pop-in takes 0.2 s; the bar hides itself about a second later
    s.world.RunUntil([] { return false; }, 0.5);
    // Looked up again by name after the search page has handed over, since what matters is the
    // form now on screen. Its scale must be exactly 1, which it reaches only when the pop-in has
    // finished.
    auto* menu = s.ui().GetBaseUIFormWithName(PanelName::ZAV_MAIN_MENU_PANEL);
    ASSERT_TRUE(menu && menu->sceneObject()->activeInHierarchy());
    EXPECT_EQ(menu->transform().localScale(), engine::Vec3(1, 1, 1)) << "grown to the bar's own size";
    EXPECT_TRUE(Shown(kBar)) << "the bar within the screen";
}

TEST(MenuBarWork, LikesRoundTripAndALateAnswerStaysWithTheWorkThatAsked) {
    FeedScene s(Feed{AuthoredWork("a", "501", 39), AuthoredWork("b", "503", 7)}, false, English);
    Answers answers;
    answers.Install(s.server);
    LogIn("101");
    s.ShowFirstFrame();
    ShowBar(s);
    const std::string like = std::string(kBar) + "/interactiveMenu/LikeObj";
    // Like, then cancel before either answer: two requests, and the count is the last answer's.
    answers.hold = true;
    Click(s, like);
    EXPECT_TRUE(Bar().isLike());
    EXPECT_EQ(Bar().likeNum(), 40) << "the count moves at once";
    Click(s, like);
    answers.hold = false;
    auto sent = s.Sent(kLiked, 2);
    ASSERT_EQ(sent.size(), 2u);
    // The tickets keep the server's answers in the same order, 40 for the like and 39 for the
    // cancel. Swapped answers would leave the wrong count on the bar.
    EXPECT_EQ(Param(sent[0], "opType"), "1");
    EXPECT_EQ(Param(sent[1], "opType"), "2");
    EXPECT_EQ(Param(sent[0], "curUserId"), "101");
    // the counts before the answers are the same as after them: wait for the answers themselves
    ASSERT_TRUE(s.world.RunUntil([&] { return !Bar().LikePending("a"); }, 30));
    EXPECT_FALSE(Bar().isLike());
    EXPECT_EQ(Bar().CurrentWork()->isLike, 0);
    EXPECT_EQ(Bar().likeNum(), 39);
    // A like whose answer comes after the switch to b: a's record takes it, the bar keeps b.
    auto a = Bar().CurrentWork();
    answers.hold = true;
    Click(s, like);
    s.player().Next();
    s.world.RunFrames(3);
    ASSERT_EQ(Bar().CurrentWork()->workId, "b");
    answers.hold = false;
    // the answer's count is what tells it has arrived
    s.world.RunUntil([&] { return a->isLike == 1 && a->likeNum == 40; }, 30);
    s.world.RunFrames(3);
    EXPECT_EQ(a->likeNum, 40);
    EXPECT_FALSE(Bar().isLike());
    EXPECT_EQ(Bar().likeNum(), 7);
    // The helper may not be loaded yet, which also means that no heart was shown, so a null
    // pointer passes.
    auto* hearts = vr::AnimationHelper::Loaded();
    EXPECT_FALSE(hearts && hearts->PingInstance) << "no heart for a work the user left";
    // A refused like rolls the state and the count back, with one toast.
    answers.likeFails = true;
    Click(s, like);
    s.world.RunUntil([&] { return !ToastText(s).empty(); }, 5);
    EXPECT_EQ(ToastText(s), "like refused");
    EXPECT_FALSE(Bar().isLike());
    EXPECT_EQ(Bar().likeNum(), 7);
}

TEST(MenuBarWork, DoubleTapsLikeOncePerStateAndPlayTheHeart) {
    FeedScene s(Feed{AuthoredWork("a", "501")}, false, English);
    Answers answers;
    answers.Install(s.server);
    s.ShowFirstFrame();
    auto* taps = engine::SceneObject::Find("ClickPanel")->GetComponent<vr::ZAVDoubleClickToLike>();
    ASSERT_TRUE(taps);
    auto logins = [&] { return s.world.plugin().CallsTo("GetLoginToken").size(); };
    size_t asked = logins();
    // Times are handed in instead of read from the clock, so the gap of 0.2 seconds is exact and
    // does not depend on frame length.
    taps->Press(100.0f);
    taps->Press(100.2f);
    s.world.RunFrames(2);
    EXPECT_EQ(logins(), asked + 1) << "a guest is asked to log in";
    EXPECT_TRUE(s.server.RequestsTo(kLiked).empty());
    LogIn("101");
    answers.hold = true;
    // Four presses 0.2 apart make three double clicks, as each press is measured against the one
    // before. The first sends the like; the other two find the work already liked.
    for (float t : {200.0f, 200.2f, 200.4f, 200.6f})
        taps->Press(t);
    answers.hold = false;
    s.Sent(kLiked, 1);
    s.world.RunUntil([&] { return Bar().CurrentWork()->isLike == 1; }, 5);
    EXPECT_EQ(s.server.RequestsTo(kLiked).size(), 1u) << "taps on a liked work send nothing more";
    auto* hearts = vr::AnimationHelper::Loaded();
    ASSERT_TRUE(hearts);
    ASSERT_TRUE(hearts->PingInstance);
    // Remembered only to compare addresses: a repeat on a liked work must make a new heart object
    // without another request.
    engine::SceneObject* first = hearts->PingInstance.get();
    taps->Press(300.0f);
    taps->Press(300.1f);
    s.world.RunFrames(2);
    EXPECT_EQ(s.server.RequestsTo(kLiked).size(), 1u);
    EXPECT_NE(hearts->PingInstance.get(), first) << "the heart plays again";
    // isPlaying() adds one for each running effect, so the sum shows that the earlier burst does
    // not play on beside the new one.
    int bursts = 0;
    for (auto* e : engine::SceneObject::FindObjectsOfType<engine::ParticleEffect>())
        bursts += e->isPlaying();
    EXPECT_EQ(bursts, 1) << "one burst in the scene";
}

TEST(DoubleClickToLike, PressesCloserThanTheIntervalMakeADoubleClick) {
    struct Case {
        std::vector<float> presses;
        int doubles;
    };
    // The interval is 0.5 seconds and must be undercut: 0.4 is a double click, 0.5 is not. A
    // double click does not start the count afresh, so 1.0, 1.3, 1.6 gives two. A lone press at
    // 0.3 is measured from 0 and counts as well.
    const Case cases[] = {
        {{1.0f, 1.4f}, 1},       {{1.0f, 1.5f}, 0},
        {{1.0f, 1.3f, 1.6f}, 2}, {{0.3f}, 1}, // the first press counts against the app's start
        {{1.0f, 2.0f, 2.2f}, 1},
    };
    for (const Case& c : cases) {
        vr::ZAVDoubleClickToLike taps;
        int doubles = 0;
        taps.doubleClick.Add([&] { ++doubles; });
        for (float t : c.presses)
            taps.Press(t);
        EXPECT_EQ(doubles, c.doubles) << ::testing::PrintToString(c.presses);
    }
    vr::ZAVDoubleClickToLike taps;
    std::string calls;
    taps.singleClickfun = [&] { calls += "s"; };
    taps.doubleClickfun = [&] { calls += "d"; };
    // The press at 1.0 is reported as single at once, without waiting to see whether another
    // follows. So a double click at 1.2 has already sent one "s", and 3.0 is single again.
    for (float t : {1.0f, 1.2f, 3.0f})
        taps.IsSingleOrDouble(t);
    EXPECT_EQ(calls, "sds");
}

TEST(MenuBarWork, AFollowThatFailsKeepsTheStateAndASecondClickWaits) {
    FeedScene s(Feed{AuthoredWork("a", "501")}, false, English);
    Answers answers;
    answers.Install(s.server);
    LogIn("101");
    s.ShowFirstFrame();
    ShowBar(s);
    s.world.RunUntil([&] { return Shown(std::string(kBar) + "/WorkView/FollowObj"); }, 5);
    // Both clicks fall before the answer, so the second one meets a request that is still open.
    answers.hold = true;
    Click(s, std::string(kBar) + "/WorkView/FollowObj");
    Click(s, std::string(kBar) + "/WorkView/FollowObj");
    answers.hold = false;
    auto sent = s.Sent(kFollow, 1);
    ASSERT_EQ(sent.size(), 1u) << "the second click waits for the first answer";
    // The author's id travels in the body and not in the query, so Param() would not find it.
    EXPECT_NE(sent[0].body.find("\"501\""), std::string::npos) << sent[0].body;
    auto tip = [&] {
        auto* t =
            dynamic_cast<vr::ZAVCommonTipView*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_COMMON_TIP_VIEW));
        return t && t->sceneObject()->activeInHierarchy() ? t->Content() : std::string();
    };
    s.world.RunUntil([&] { return !tip().empty(); }, 5);
    EXPECT_EQ(tip(), "follow refused");
    // Neither the bar nor the record may show the follow after the refusal, and the button has to
    // stay so that the user can try again.
    EXPECT_FALSE(Bar().isFollow());
    EXPECT_EQ(Bar().CurrentWork()->author.followStatus, 0);
    EXPECT_TRUE(Shown(std::string(kBar) + "/WorkView/FollowObj"));
}

// Null when the menu is closed or the item is hidden for this work, which is how the list of
// visible items is made.
vr::ZAVWorkOperateInfoCell* Cell(const char* name) {
    std::string error;
    auto* o = engine::UserActions::Find(std::string(kMenu) + name, error);
    return o ? o->GetComponent<vr::ZAVWorkOperateInfoCell>() : nullptr;
}

TEST(WorkOperations, OwnAndOthersWorksShowTheirItemsAndCollectActsOnWhatItShows) {
    FeedScene s(Feed{AuthoredWork("mine", "101"), AuthoredWork("theirs", "501")}, false, English);
    Answers answers;
    answers.isCollect = 1; // the server says collected; the record says not
    answers.Install(s.server);
    LogIn("101");
    s.ShowFirstFrame();
    ShowBar(s);
    // Adding 18 skips "ProductOperateMenu", 18 letters long, and leaves the short name:
    // "ProductOperateMenuShare" gives "Share". Each name in the list needs that prefix.
    auto items = [] {
        std::vector<std::string> shown;
        for (const char* n :
             {"ProductOperateMenuShare", "ProductOperateMenuLike", "ProductOperateMenuCollect",
              "ProductOperateMenuReport", "ProductOperateMenuDelete"})
            if (Cell(n))
                shown.push_back(n + 18);
        return shown;
    };
    Click(s, std::string(kBar) + "/interactiveMenu/ShareObj");
    EXPECT_EQ(items(), (std::vector<std::string>{"Share", "Like", "Delete"}));
    Click(s, "_TagCanvas/Normal/ProductOperatePanel/BackGroundPanel/CloseBtn");
    s.player().Next();
    s.world.RunFrames(3);
    ShowBar(s);
    Click(s, std::string(kBar) + "/interactiveMenu/ShareObj");
    EXPECT_EQ(items(), (std::vector<std::string>{"Share", "Like", "Collect", "Report"}));
    // The item first shows what the record says, then turns to "Uncollect" when the server's
    // answer comes. Clicking before that would act on the older state.
    s.world.RunUntil([&] { return Cell("ProductOperateMenuCollect")->Title() == "Uncollect"; }, 5);
    EXPECT_EQ(Cell("ProductOperateMenuCollect")->Title(), "Uncollect");
    // A click acts on what the item shows: it uncollects; a second click before the answer sends nothing.
    answers.hold = true;
    Click(s, std::string(kMenu) + "ProductOperateMenuCollect");
    Click(s, std::string(kMenu) + "ProductOperateMenuCollect");
    answers.hold = false;
    auto sent = s.Sent(kCollect, 1);
    ASSERT_EQ(sent.size(), 1u);
    // "2" asks to uncollect. The record then holds 0 as well, so the item and the record agree
    // after the answer.
    EXPECT_EQ(Param(sent[0], "opType"), "2");
    s.world.RunUntil([&] { return Cell("ProductOperateMenuCollect")->Title() == "Collect"; }, 5);
    EXPECT_EQ(s.lists().GetCurrentPlayVidroItemInfo()->isCollect, 0);
}

TEST(WorkOperations, TheLikedListShowsWhoLikedThePlayingWork) {
    FeedScene s(Feed{AuthoredWork("a", "501")}, false, English);
    // Names are returned for work "a" only. A request with another work's id would get an empty
    // list, and the wait for two names below would run out.
    s.server.On("/vr/resource/works/like/ulist", [](const Request& r) {
        json list = json::array();
        if (Param(r, "workId") == "a")
            list = {{{"userId", "7"}, {"nickName", "Ann"}}, {{"userId", "8"}, {"nickName", "Bo"}}};
        return Reply::Json({{"code", "0"}, {"msg", ""}, {"body", {{"total", list.size()}, {"list", list}}}});
    });
    LogIn("101");
    s.ShowFirstFrame();
    ShowBar(s);
    Click(s, std::string(kBar) + "/interactiveMenu/ShareObj");
    Click(s, std::string(kMenu) + "ProductOperateMenuLike");
    auto* list = dynamic_cast<vr::ZAVPersonPageUserListController*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_PERSON_PAGE_USER_LIST));
    ASSERT_TRUE(list);
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& fan : list->UserFansResp.list)
            out.push_back(fan.nickName);
        return out;
    };
    s.world.RunUntil([&] { return names().size() == 2; }, 5);
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bo"}));
}

// The hearts fly up from just below the middle of the view, over the picture, and are gone after their
// lifetime.
TEST(HeartBurstPicture, TheHeartsAreDrawnOverThePictureAndFlyUpAndAway) {
    // The small window of 320 by 180 keeps reading every pixel quick and puts the middle of the
    // view at a height of 90.
    FeedScene s(Feed{AuthoredWork("a", "501")}, false, [] {
        English();
        engine::Screen::SetResolution(320, 180);
    });
    START_RENDERER_OR_SKIP(renderer)
    s.ShowFirstFrame();
    // The bar would cover the lower middle; the hearts are what is looked at.
    Bar().Hiding();
    // Red pixels (the hearts are (255, 59, 92)) in the middle of the view, away from the side panels: how
    // many, and their mean height.
    auto red = [&](double& meanY) {
        s.world.RunFrames(1);
        auto shot = renderer->Capture();
        int n = 0;
        double y = 0;
        for (int py = 0; py < shot->height(); ++py)
            for (int px = shot->width() / 5; px < shot->width() * 4 / 5; ++px) {
                engine::Color c = shot->GetPixel(px, py);
                if (c.r > 0.6f && c.g < 0.35f && c.b < 0.5f && c.r > c.g + 0.3f) {
                    ++n;
                    // Turns the row round so that the height counts from the bottom: row 0 gives
                    // 179. A rising heart therefore has a growing mean.
                    y += shot->height() - 1 - py;
                }
            }
        // -1 marks that no red pixel was found and avoids dividing by zero.
        meanY = n ? y / n : -1;
        return n;
    };
    double y0 = 0, y1 = 0, y2 = 0, unused = 0;
    EXPECT_EQ(red(unused), 0) << "no hearts before the like";
    auto* hearts = vr::AnimationHelper::Loaded();
    ASSERT_TRUE(hearts);
    // Starts the burst directly, so neither a login nor a like request is needed.
    hearts->StartLikeAnimation();
    int start = red(y0);
    EXPECT_GT(start, 20);
    EXPECT_LT(y0, 180 / 2.0) << "they start below the middle of the view";
    // The later pictures are taken a little after 0.4 and 1.4 seconds: the first while the hearts
    // are still flying, the second when their lifetime is over.
    s.world.Advance(0.4);
    EXPECT_GT(red(y1), start) << "they grow";
    EXPECT_GT(y1, y0 + 5) << "and rise";
    s.world.Advance(1.0);
    EXPECT_EQ(red(y2), 0) << "gone after their lifetime";
}

} // namespace
} // namespace playertest::workmenus

namespace playertest::sidepanels {
namespace {

using vr::PanelName;
using Request = FakeApiServer::Request;
using Reply = FakeApiServer::Reply;
constexpr const char* kPanels = "_TagCanvas/MainPagePanels/";

engine::SceneObject* At(const std::string& path) {
    std::string error;
    return engine::UserActions::Find(path, error);
}

// "?" means that the panel or its label is missing, so it cannot be mistaken for a label with an
// empty text, which some cases expect.
std::string Tip(const char* panel) {
    engine::SceneObject* p = engine::SceneObject::Find(panel);
    auto* label = p ? p->FindDescendant("TextKRL") : nullptr;
    return label ? label->GetComponent<engine::Text>()->text() : "?";
}

bool LoginTipShown(FeedScene& s) {
    auto* tip = s.ui().GetBaseUIFormWithName(PanelName::ZAV_LOGIN_TIP_PANEL);
    return tip && tip->sceneObject()->activeInHierarchy();
}

// Empty when the object is hidden, has no image or has no texture yet, so it can be polled while
// the button is changing.
std::string Texture(const std::string& path) {
    engine::SceneObject* o = At(path);
    auto* image = o ? o->GetComponent<engine::RawImage>() : nullptr;
    return image && image->texture ? image->texture->name : std::string();
}

TEST(SidePanels, TheyFollowThePlayingEntry) {
    // The author is replaced as a whole, so a case controls whether "relation" is there; `extra`
    // then adds or replaces other keys such as the song.
    auto entry = [](json author, json extra) {
        json w = Work("w", 111, "http://m/w.mp4");
        w["feedDetail"]["author"] = author;
        w["feedDetail"].update(extra);
        return w;
    };
    json lin = {{"userId", "5"}, {"nickName", "Lin"}, {"headPhoto", ""}};
    struct Case {
        const char* what;
        json work;
        int vtype;
        bool topView;
        std::string followTip, image, songTip;
        bool button;
    };
    // A plain advert shows fixed texts, while a top-view advert goes by its author's name in both
    // tips. An author with relation 3 has no button, so that row's image name is not compared.
    const Case cases[] = {
        {"a work with its song", entry(lin, {{"song", {{"name", "Tide"}, {"icon", ""}}}}), 1, false, "Lin",
         "followButton_notFollow", "Tide", true},
        {"followed (relation 3)",
         entry({{"userId", "5"}, {"nickName", "Lin"}, {"relation", 3}}, json::object()), 1, false, "Lin",
         "followButton_notFollow", "", false},
        {"an advert", entry(lin, json::object()), 2, false, "Vesk广告", "AvatarADLink", "Vesk广告的音乐",
         true},
        {"a top-view advert", entry(lin, json::object()), 2, true, "Lin", "AvatarADLink", "Lin的音乐", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedScene s(Feed{c.work});
        s.ShowFirstFrame();
        s.world.RunFrames(2);
        // The feed makes no adverts of its own; the advert schedule does, into the same kind of entry.
        auto e = s.lists().GetCurrentPlayVidroItemInfo();
        e->vtype = c.vtype;
        e->adTopViewStyle = c.topView;
        // Changing the record tells no one. Raising the play change again makes the panels read
        // the entry with its new type.
        s.lists().OnPlayVideoChange.Invoke(e);
        s.world.RunFrames(1);
        EXPECT_EQ(Tip("FollowPanel"), c.followTip);
        EXPECT_EQ(Tip("CDPanel"), c.songTip);
        const std::string button =
            std::string(kPanels) + "FollowPanelContainer/FollowPanel/MianPageFollowButton";
        EXPECT_EQ(At(button) != nullptr, c.button);
        if (c.button) {
            EXPECT_EQ(Texture(button + "/MainPageFollowButton"), c.image);
        }
    }
}

TEST(SidePanels, TheFollowButtonAsksAGuestToLogInAndPlaysItsFollowAnimation) {
    json w = Work("w", 111, "http://m/w.mp4");
    w["feedDetail"]["author"] = {{"userId", "5"}, {"nickName", "Lin"}};
    FeedScene s(Feed{w});
    // Stands in for the shared Answers, whose follow is refused; here it must succeed for the
    // button to change.
    s.server.On("/vr/user/follow", [](const Request&) {
        return Reply::Json({{"code", "0"}, {"msg", ""}, {"body", {{"fanNum", 3}}}});
    });
    s.ShowFirstFrame();
    const std::string button = std::string(kPanels) + "FollowPanelContainer/FollowPanel/MianPageFollowButton";
    ASSERT_EQ(engine::UserActions::Click(button), "");
    s.world.RunFrames(2);
    EXPECT_TRUE(LoginTipShown(s));
    EXPECT_TRUE(s.server.RequestsTo("/vr/user/follow").empty()) << "no follow without a login";
    s.ui().CloseUIForms(PanelName::ZAV_LOGIN_TIP_PANEL);
    vr::LoginResult login;
    login.accessToken = "tok";
    login.user.userId = "101";
    vr::ZAVUserSessionManager::UpdateUserSession(login, false);
    ASSERT_EQ(engine::UserActions::Click(button), "");
    auto sent = s.Sent("/vr/user/follow", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("\"5\""), std::string::npos);
    s.world.RunUntil([&] { return Texture(button + "/MainPageFollowButton") == "followButton_followed"; }, 5);
    EXPECT_EQ(Texture(button + "/MainPageFollowButton"), "followButton_followed");
    // The followed picture shows briefly and then the button leaves, so its texture has to be
    // checked before this half second passes.
    s.world.Advance(0.5);
    EXPECT_EQ(At(button + "/MainPageFollowButton"), nullptr) << "the followed button goes away";
    EXPECT_EQ(s.lists().GetCurrentPlayVidroItemInfo()->author.followStatus, 1);
}

TEST(PlayMenuItems, AClickTogglesAnItemAndTheRingsStartHalfASecondApart) {
    FeedScene s(Feed{Work("w", 111, "http://m/w.mp4")});
    s.ShowFirstFrame();
    const std::string mic = std::string(kPanels) + "MicrophoneItem";
    auto* item = At(mic)->GetComponent<vr::ZAVPlayMicrophoneItem>();
    auto* pedestal = At(std::string(kPanels) + "TabBarPedestal")->GetComponent<vr::MotivationPlane>();
    ASSERT_TRUE(item && pedestal);
    // A guest's voice entry asks for a login and leaves the item as it was.
    item->ShowSendBulletChatPanel();
    s.world.RunFrames(1);
    EXPECT_TRUE(LoginTipShown(s));
    EXPECT_FALSE(item->IsPlayingAnimation);
    EXPECT_EQ(At(std::string(kPanels) + "SendBulletChatPanel"), nullptr);
    s.ui().CloseUIForms(PanelName::ZAV_LOGIN_TIP_PANEL);
    // Taken before the first click, so the end of the test can show that the item returns to
    // exactly where it was.
    const engine::Vec2 rest = item->ImageRect->anchoredPosition();
    ASSERT_EQ(engine::UserActions::Click(mic), "");
    s.world.RunFrames(1);
    EXPECT_TRUE(item->IsPlayingAnimation);
    EXPECT_EQ(item->ImageRect->sizeDelta(), (engine::Vec2{65, 71}));
    EXPECT_EQ(pedestal->RightPlane->currentState(), "RightPlaneExpand");
    auto width = [](const engine::Ref<engine::RectTransform>& r) { return r->sizeDelta().x; };
    // The checks fall between the starts of the rings. At 0.4 s only the first runs, at 0.7 the
    // second has joined it, and at 1.2 the third. By 2.7 the first ring has begun again, near its
    // starting width.
    s.world.Advance(0.4);
    EXPECT_GT(width(item->LightWaveOne), 0);
    EXPECT_EQ(width(item->LightWaveTwo), 0) << "ring two waits 0.5 s";
    s.world.Advance(0.3);
    EXPECT_GT(width(item->LightWaveTwo), 0);
    EXPECT_EQ(width(item->LightWaveThree), 0) << "ring three waits 1 s";
    s.world.Advance(0.5);
    EXPECT_GT(width(item->LightWaveThree), 0);
    s.world.Advance(1.5);
    EXPECT_LT(width(item->LightWaveOne), vr::ZAVPlayMicrophoneItem::kRingWidth + 2)
        << "a ring starts again at 70";
    // A logged-in user's click on the active item opens the send panel and puts the item to rest.
    vr::LoginResult login;
    login.accessToken = "tok";
    login.user.userId = "101";
    vr::ZAVUserSessionManager::UpdateUserSession(login, false);
    ASSERT_EQ(engine::UserActions::Click(mic), "");
    s.world.RunFrames(1);
    EXPECT_NE(At(std::string(kPanels) + "SendBulletChatPanel"), nullptr);
    EXPECT_FALSE(item->IsPlayingAnimation);
    EXPECT_EQ(item->ImageRect->sizeDelta(), (engine::Vec2{42, 47}));
    EXPECT_EQ(item->ImageRect->anchoredPosition(), rest);
    EXPECT_EQ(pedestal->RightPlane->currentState(), "RightPlaneShorten");
    // "More" toggles twice back to its rest size.
    const std::string more = std::string(kPanels) + "MoreItem";
    auto* moreItem = At(more)->GetComponent<vr::ZAVPlayMoreItem>();
    // The first click enlarges the item to 54 and the second brings it back to 45, so the order of
    // the two sizes matters.
    for (engine::Vec2 size : {engine::Vec2{54, 54}, engine::Vec2{45, 45}}) {
        ASSERT_EQ(engine::UserActions::Click(more), "");
        s.world.RunFrames(1);
        EXPECT_EQ(moreItem->ImageRect->sizeDelta(), size);
    }
}

} // namespace
} // namespace playertest::sidepanels

namespace playertest::olderlike {
namespace {

using vr::PanelName;
using workmenus::Answers;
using workmenus::AuthoredWork;

// "?" tells a missing label from one that is empty.
std::string Count(vr::LikedController& b) {
    auto* t = b.LikedNum ? b.LikedNum->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "?";
}

// The main scene has no such button of its own in this test, so one is made from the template and
// put under the canvas. The scene must exist first, as the canvas is looked up by name.
vr::LikedController& MakeButton() {
    auto* canvas = engine::SceneObject::Find("_TagCanvas");
    auto* o = engine::Instantiate(engine::Resources::LoadTemplate(vr::LikedController::kTemplate), canvas);
    return *o->GetComponent<vr::LikedController>();
}

TEST(OlderLikeButton, LikesThePlayingWorkOncePerClickAndKeepsLateAnswersWithTheWorkThatAsked) {
    FeedScene s(Feed{AuthoredWork("a", "501", 39), AuthoredWork("b", "503", 7)}, false, workmenus::English);
    Answers answers;
    answers.Install(s.server);
    auto& button = MakeButton();
    s.world.RunFrames(1);
    // Depending on how fast the feed answers, a work may be bound after one frame already, and
    // then the placeholder is gone.
    if (!s.lists().GetCurrentPlayVidroItemInfo()) {
        EXPECT_EQ(Count(button), "345") << "the placeholder until a work is bound";
    }
    s.ShowFirstFrame();
    s.world.RunFrames(2);
    EXPECT_EQ(Count(button), "39");
    EXPECT_EQ(button.CurrentWorkId.value_or(""), "a");
    EXPECT_EQ(button.CurrentUserId.value_or(""), "501");
    // A guest gets the login tip and no request.
    button.OnClick();
    s.world.RunFrames(1);
    auto* tip = s.ui().GetBaseUIFormWithName(PanelName::ZAV_LOGIN_TIP_PANEL);
    EXPECT_TRUE(tip && tip->sceneObject()->activeInHierarchy());
    EXPECT_TRUE(s.server.RequestsTo(workmenus::kLiked).empty());
    s.ui().CloseUIForms(PanelName::ZAV_LOGIN_TIP_PANEL);
    workmenus::LogIn("101");
    // A like: the count moves at once, the heart plays, a second click waits for the answer.
    answers.hold = true;
    button.OnClick();
    EXPECT_EQ(Count(button), "40");
    EXPECT_TRUE(button.PingInstance);
    // The answer is still held, so this click is dropped: one request is counted below, and the
    // count stays at 40 instead of going back.
    button.OnClick();
    answers.hold = false;
    s.world.RunUntil([&] { return !button.requestPending(); }, 5);
    EXPECT_EQ(s.server.RequestsTo(workmenus::kLiked).size(), 1u);
    EXPECT_TRUE(button.LikedStatus);
    EXPECT_EQ(Count(button), "40") << "the server's count after the answer";
    EXPECT_EQ(s.lists().GetCurrentPlayVidroItemInfo()->isLike, 1);
    auto* image = button.sceneObject()->GetComponent<engine::RawImage>();
    // The icon is read only after the change has had time to finish; the state and the count are
    // set earlier.
    s.world.Advance(0.3);
    EXPECT_EQ(image->texture->name, "LikedIcon");
    // The double-tap message clicks it too: an unlike whose answer comes after the switch to b.
    auto a = s.lists().GetCurrentPlayVidroItemInfo();
    answers.hold = true;
    // The message takes the same way as a click, and as the work is liked by now it becomes an
    // unlike: 40 goes to 39 before any answer.
    vr::EventDispatcher::Instance().dispatchEvent(vr::EventName::DOUBLE_CLICK_SHOW_LINED, std::string());
    EXPECT_EQ(Count(button), "39");
    s.player().Next();
    s.world.RunFrames(3);
    ASSERT_EQ(button.CurrentWorkId.value_or(""), "b");
    answers.hold = false;
    s.world.RunUntil([&] { return !button.requestPending(); }, 5);
    // The late answer lands in a's record, while the button, bound to b since the switch, keeps
    // b's 7 and its unliked state.
    EXPECT_EQ(a->isLike, 0);
    EXPECT_EQ(a->likeNum, 39);
    EXPECT_FALSE(button.LikedStatus);
    EXPECT_EQ(Count(button), "7");
    // A refused like puts the button back and shows the server's message.
    answers.likeFails = true;
    button.OnClick();
    s.world.RunUntil([&] { return !button.requestPending(); }, 5);
    EXPECT_FALSE(button.LikedStatus);
    EXPECT_EQ(Count(button), "7");
    // No time is advanced before this check, so after a refusal the icon and its colour must be
    // back as soon as the request ends.
    EXPECT_EQ(image->texture->name, "UnLikedIcon");
    EXPECT_EQ(image->color, engine::Color::White());
}

TEST(SidePanels, HoverGrowsAPanelFlipsTheAvatarAndSpreadsThePedestal) {
    FeedScene s(Feed{AuthoredWork("a", "501", 39)});
    s.ShowFirstFrame();
    auto* panel = engine::SceneObject::Find("FollowPanel");
    auto* avatar = engine::SceneObject::Find("MianPageAvatarButton");
    auto* right = engine::SceneObject::Find("RightPlane");
    ASSERT_TRUE(panel && avatar && right);
    // The hover is started through the listener and not by a pointer, so the test does not depend
    // on where the panel lies on screen.
    auto* hover = vr::EventTriggerListener::Get(panel);
    hover->onEnter(panel);
    // 0.8 seconds is long enough for the growing, the flip and the spreading to reach their end
    // values, which are compared within a thousandth.
    s.world.Advance(0.8);
    EXPECT_NEAR(panel->transform().localScale().x, 1.15f, 1e-3);
    EXPECT_NEAR(right->transform().localScale().x, 1.6f, 1e-3);
    // Flipped half a turn round the vertical, mirrored back so the head reads the right way round.
    engine::Vec3 ahead = avatar->transform().localRotation() * engine::Vec3{0, 0, 1};
    EXPECT_NEAR(ahead.z, -1.0f, 1e-3);
    EXPECT_LT(avatar->transform().localScale().x, 0.0f);
    hover->onExit(panel);
    s.world.Advance(0.8);
    EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(right->transform().localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(avatar->transform().localScale().x, 1.0f, 1e-3);
    ahead = avatar->transform().localRotation() * engine::Vec3{0, 0, 1};
    EXPECT_NEAR(ahead.z, 1.0f, 1e-3);
}

} // namespace
} // namespace playertest::olderlike

namespace playertest::workmenus {
namespace {

TEST(MenuBarWork, TheHeadOfALiveAuthorOpensTheLiveRoom) {
    json w = AuthoredWork("a", "501", 3, json::object(), 1);
    // AuthoredWork() makes an anchor that is on live but gives no room id, so the id is added
    // here.
    w["feedDetail"]["author"]["live"]["liveId"] = "L77";
    FeedScene s(Feed{w}, false, English);
    Answers answers;
    answers.Install(s.server);
    LogIn("101");
    s.ShowFirstFrame();
    ShowBar(s);
    auto* live = vr::LiveFacade::GetInstance();
    ASSERT_FALSE(live->isInLiveScene);
    // No frame is run after the click: the live scene flag and the room's info must be set within
    // the click itself.
    EXPECT_EQ(engine::UserActions::Click(std::string(kBar) + "/WorkView/HeadObj"), "");
    EXPECT_TRUE(live->isInLiveScene);
    ASSERT_TRUE(live->OpenLiveInfo);
    EXPECT_EQ(live->liveOpenPath, vr::LiveOpenPath::video);
    EXPECT_EQ(live->OpenLiveInfo->anchor ? live->OpenLiveInfo->anchor->userId : "", "501");
    // The facade is a single shared object, so the flag is cleared to keep the next test from
    // starting inside a live room.
    live->isInLiveScene = false;
}

} // namespace
} // namespace playertest::workmenus
