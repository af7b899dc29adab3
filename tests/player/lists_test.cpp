// The feed's pages as the last entry opens, and the play lists: switching and the back stack, deletion of
// the playing work and the album types kept.
#include "support/FeedScene.h"

#include "app/ScreenText.h"
#include "shell/localization/LauguageMgr.h"

#include "create/ZAVAlbumLocalSave.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "net/NetFixture.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "player/lists/ZAVRecommendWorkManager.h"
#include "shell/state/VESKGlobalSetting.h"

#include <atomic>

namespace playertest {
namespace {

using vr::PlayingListType;
// The tests use this one string both to set the fake server's reply and to count the requests that
// came in, so the two cannot drift apart.
const std::string kFeed = "/vr/feed/work/recommend";

// Ids and clip names are numbered from the given start, so overlapping ranges repeat a work on
// purpose: Works(0, 2) gives w0 and w1, and Works(1, 1) gives w1 once more.
std::vector<json> Works(int from, int count) {
    std::vector<json> feed;
    for (int i = from; i < from + count; ++i)
        feed.push_back(Work("w" + std::to_string(i), 111, "/clip" + std::to_string(i) + ".mp4"));
    return feed;
}

// Wraps the works as a successful answer, which is what code "0" stands for here. An empty list is
// still a success; the tests build their failures by hand with code "1" and a null body.
json Page(const std::vector<json>& works) {
    return {{"code", "0"}, {"msg", ""}, {"body", {{"list", works}}}};
}

// Keeps the order of the list, so a comparison with the result catches a wrong order or a work
// listed twice as well as a missing one.
std::vector<std::string> FeedIds(FeedScene& s) {
    std::vector<std::string> ids;
    for (const auto& e : s.lists().recommendVidroPlayList)
        ids.push_back(e->workId);
    return ids;
}

// The u ids cannot be mistaken for the feed's w ids. The tests that put these works in a list
// compare counts and media items and never look at the addresses.
std::vector<vr::UserWork> PersonWorks(int count) {
    std::vector<vr::UserWork> works;
    for (int i = 0; i < count; ++i) {
        vr::UserWork w;
        w.workId = "u" + std::to_string(i);
        w.playUrl = "/person" + std::to_string(i) + ".mp4";
        w.quality = 110;
        works.push_back(w);
    }
    return works;
}

// Opens the last entry of the feed, which asks for the next page, and waits for that request.
void OpenLast(FeedScene& s, size_t requestsBefore) {
    s.player().JumpVideoWithItemIndex(static_cast<int>(s.queue().Items().size()) - 1);
    // The number is a total for the whole scene, its own first page included. That is why the
    // first call in a test passes 1 and waits for the second request.
    s.Sent(kFeed, requestsBefore + 1);
}

TEST(FeedPaging, TheLastEntryAsksForTheNextPageWhoseNewWorksJoinFeedAndQueue) {
    FeedScene s(Works(0, 2));
    int successes = 0, failures = 0;
    vr::EventDispatcher::Instance().addEventListener(vr::EventName::REQ_WOKRS_SUCESS,
                                                     [&](const std::any&) { ++successes; });
    vr::EventDispatcher::Instance().addEventListener(vr::EventName::REQ_WOKRS_FAILURE,
                                                     [&](const std::any&) { ++failures; });
    // Counted in the server's handler and replaced only after the scene has its first page, so 1
    // means the first page asked for by opening the last entry, not the page the scene began with.
    std::atomic<int> asked{0};
    s.server.On(kFeed, [&](const FakeApiServer::Request&) {
        switch (++asked) {
        case 1: // one work again, two new ones
            return FakeApiServer::Reply::Json(Page({Works(1, 1)[0], Works(2, 1)[0], Works(3, 1)[0]}));
        case 2:
            return FakeApiServer::Reply::Json(Page({}));
        default:
            return FakeApiServer::Reply::Json({{"code", "1"}, {"msg", "busy"}, {"body", nullptr}});
        }
    });
    OpenLast(s, 1);
    // Two entries were there and the page brings three, of which w1 is known already: 2 + 3 - 1 =
    // 4.
    ASSERT_TRUE(s.world.RunUntil([&] { return s.lists().GetRecommendListCount() == 4; }));
    EXPECT_EQ(FeedIds(s), (std::vector<std::string>{"w0", "w1", "w2", "w3"}));
    EXPECT_EQ(s.queue().Items().size(), 4u);
    // The queue has to hold the very item object of the feed entry and not an equal one, because
    // other checks find the playing work by comparing the two.
    EXPECT_EQ(s.queue().Items()[3], s.lists().recommendVidroPlayList[3]->mediaItem);
    EXPECT_TRUE(s.world.log().Contains("in the feed already"));
    // The listeners were added after the scene's first page, so this counts the second page alone.
    // It is one event for the page, although two works joined.
    EXPECT_EQ(successes, 1);

    // An empty page and a failed one change nothing; only the failure says so.
    OpenLast(s, 2);
    // The feed still ends with w3, so this opens the same index 3 again, and that is enough to ask
    // once more. The requests so far are the opening page, the merged one, the empty one and now
    // the refused one.
    OpenLast(s, 3);
    // Waiting for the failure event makes sure the last answer has been handled; without it the
    // checks below would hold simply because nothing had arrived yet.
    ASSERT_TRUE(s.world.RunUntil([&] { return failures == 1; }));
    EXPECT_EQ(s.lists().GetRecommendListCount(), 4);
    EXPECT_EQ(successes, 1);
}

TEST(FeedPaging, APageThatComesAfterASwitchOfListIsDropped) {
    FeedScene s(Works(0, 2));
    vr::testing::Gate gate;
    s.server.On(kFeed, [&](const FakeApiServer::Request&) {
        // Holds the answer back until the test opens the gate. The test goes on meanwhile, so the
        // request is still under way when the list is switched.
        gate.Wait()();
        return FakeApiServer::Reply::Json(Page(Works(2, 3)));
    });
    OpenLast(s, 1);
    s.lists().ClearUserWork();
    s.lists().AddUserWorkVidroVideo(PersonWorks(2));
    s.lists().SwitchPlayList(PlayingListType::userwork, 0, nullptr, true, false);
    // The switch takes effect after half a second, so 0.6 s puts the person's works in the queue
    // before the late page is let through.
    s.world.Advance(0.6);
    gate.Open();
    // The drop leaves nothing else to wait for. The log line proves that the page did arrive, so
    // the unchanged counts below mean something.
    ASSERT_TRUE(s.world.RunUntil([&] { return s.world.log().Contains("after a switch of list"); }));
    // Had the page been merged, w2, w3 and w4 would have made this 5.
    EXPECT_EQ(s.lists().GetRecommendListCount(), 2);
    EXPECT_EQ(s.queue().Items().size(), 2u);
    // Both lists have two entries, so the size alone does not tell which one is queued; the
    // identity of the first item does.
    EXPECT_EQ(s.queue().Items()[0], s.lists().UserWorkVidroPlayList[0]->mediaItem);
}

// The first page failed: nothing plays until the network comes back or the user refreshes.
TEST(FeedPaging, AFailedFirstPageIsAskedForAgain) {
    for (bool byNetwork : {true, false}) {
        SCOPED_TRACE(byNetwork ? "the network comes back" : "the user refreshes");
        FakeApiServer server;
        // Declared after the server and so destroyed before it: whatever the world still has under
        // way ends while the server is there.
        engine::testing::World world;
        // This must come before LoadScene, because loading the scene is what sends the first feed
        // request.
        vr::NetConfig::UseServer(server.Url());
        std::atomic<int> asked{0};
        server.On(kFeed, [&](const FakeApiServer::Request&) {
            if (++asked == 1)
                return FakeApiServer::Reply::Json({{"code", "1"}, {"msg", "down"}, {"body", nullptr}});
            return FakeApiServer::Reply::Json(Page(Works(0, 3)));
        });
        engine::SceneManager::LoadScene("MobShortVideo");
        ASSERT_TRUE(world.RunUntil([&] { return world.log().Contains("the first feed page failed"); }));
        auto& lists = vr::MainVideoPlayListController::GetInstance();
        EXPECT_EQ(lists.GetRecommendListCount(), 0);
        if (byNetwork) {
            // Coming back is a change, so the network first has to be gone. The two frames between
            // let the loss be noticed before the connection returns.
            world.network().Set(engine::NetworkReachability::NotReachable);
            world.RunFrames(2);
            world.network().Set(engine::NetworkReachability::ViaLocalAreaNetwork);
        } else {
            vr::ZAVRecommendWorkManager::Instance()->Refresh();
        }
        ASSERT_TRUE(world.RunUntil([&] { return lists.GetRecommendListCount() == 3; }));
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(vr::MediaItemListManager::Instance()->CurrentItem(),
                  lists.recommendVidroPlayList[0]->mediaItem);
        // With the first page in, a refresh asks for nothing more.
        vr::ZAVRecommendWorkManager::Instance()->Refresh();
        // Gives a wrongly sent third request the time to go out. The total stays at 2, the failed
        // page and the one that replaced it.
        world.RunFrames(5);
        EXPECT_EQ(server.RequestsTo(kFeed).size(), 2u);
    }
}

// With nothing to play, an empty or a failed first page says so on the screen rather than leaving it
// black, in a toast that lets clicks through; the works that come later play.
TEST(FeedPaging, AnEmptyOrFailedFirstPageIsToldInAToastThatLetsClicksThrough) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the first page fails" : "the first page is empty");
        FakeApiServer server;
        engine::testing::World world;
        vr::NetConfig::UseServer(server.Url());
        std::atomic<int> asked{0};
        server.On(kFeed, [&](const FakeApiServer::Request&) {
            // Only the first request gets the empty or failed answer, so the one sent by Refresh
            // below brings three works.
            if (++asked > 1)
                return FakeApiServer::Reply::Json(Page(Works(0, 3)));
            return fails ? FakeApiServer::Reply::Json({{"code", "1"}, {"msg", "down"}, {"body", nullptr}})
                         : FakeApiServer::Reply::Json(Page({}));
        });
        engine::SceneManager::LoadScene("MobShortVideo");
        // Taken from the language table and not written out, so the test does not depend on the
        // language in use. An empty text is ruled out next, since a search for two bare quotes
        // could match something else on the screen.
        auto text = vr::LauguageMgr::GetInstance().ShowText(fails ? "feed_load_error" : "feed_empty");
        ASSERT_TRUE(text && !text->empty());
        auto shown = [&] {
            return vr::app::ScreenText().Render().find("\"" + *text + "\"") != std::string::npos;
        };
        ASSERT_TRUE(world.RunUntil(shown)) << vr::app::ScreenText().Render();
        // The absence of _UIMaskPanel from the rendered screen is the test's sign that the toast
        // does not block clicks.
        EXPECT_EQ(vr::app::ScreenText().Render().find("_UIMaskPanel"), std::string::npos);
        vr::ZAVRecommendWorkManager::Instance()->Refresh();
        auto& lists = vr::MainVideoPlayListController::GetInstance();
        ASSERT_TRUE(world.RunUntil([&] { return lists.GetRecommendListCount() == 3; }));
        EXPECT_EQ(vr::MediaItemListManager::Instance()->CurrentItem(),
                  lists.recommendVidroPlayList[0]->mediaItem);
    }
}

TEST(PlayListSwitch, AFriendsWorksAfterHalfASecondAndBackAlongTheStack) {
    FeedScene s(Works(0, 6));
    // Starts from index 5 and not 0, so that the way back shows a remembered position and not just
    // the start of the list.
    s.player().JumpVideoWithItemIndex(5);
    s.lists().ClearUserWork();
    s.lists().AddUserWorkVidroVideo(PersonWorks(3));
    bool switched = false;
    s.lists().SwitchPlayList(
        PlayingListType::userwork, 2, [&] { switched = true; }, true, false);
    // The two steps of 0.3 s lie on either side of the half second: after the first the six feed
    // items are still queued, after the second, at 0.6 s, the callback has run and the person's
    // three are in.
    s.world.Advance(0.3);
    EXPECT_EQ(s.queue().Items().size(), 6u) << "the old list plays on during the wait";
    s.world.Advance(0.3);
    ASSERT_TRUE(switched);
    EXPECT_EQ(s.queue().Items().size(), 3u);
    EXPECT_EQ(s.queue().CurrentItem(), s.lists().UserWorkVidroPlayList[2]->mediaItem);
    EXPECT_EQ(s.lists().GetCurrentPlayIndex(), 2);
    // The stack holds the list that was left and the index playing there, not the list being
    // entered. Going back reads both from its top.
    ASSERT_EQ(s.lists().playStack.size(), 1u);
    EXPECT_EQ(s.lists().playStack.top().playingListType, PlayingListType::recomend);
    EXPECT_EQ(s.lists().playStack.top().lastPlayIndex, 5);
    EXPECT_EQ(s.lists().LastPlayType(), PlayingListType::recomend);

    // Going back goes through the same delay as a switch. It takes the entry off the stack instead
    // of adding one, which is why the stack is empty afterwards.
    s.lists().ChangeToLastListType();
    s.world.Advance(0.6);
    EXPECT_EQ(s.queue().Items().size(), 6u);
    EXPECT_EQ(s.queue().CurrentItem(), s.lists().recommendVidroPlayList[5]->mediaItem);
    EXPECT_TRUE(s.lists().playStack.empty());
    EXPECT_FALSE(s.lists().HideMainMenuInteractive());

    // Nothing to go back to: a log line, and the feed plays on.
    s.lists().ChangeToLastListType();
    // Like the call above, this meets an empty stack and has to leave it alone, since popping an
    // empty std::stack is undefined.
    s.lists().RemovePopItem();
    s.world.Advance(0.6);
    EXPECT_EQ(s.lists().CurrentPlayType(), PlayingListType::recomend);
    EXPECT_EQ(s.queue().CurrentItem(), s.lists().recommendVidroPlayList[5]->mediaItem);
    EXPECT_TRUE(s.world.log().Contains("no list to go back to"));
}

TEST(PlayListSwitch, EachListSetsTheFeedTypeAndTheDecodingInterface) {
    FeedScene s(Works(0, 2));
    // The album and the editor list need an entry before the switch to index 0. One each, against
    // the feed's two, also gives the queue sizes expected in the loop.
    s.lists().UAlbumVidroPlayList.push_back(std::make_shared<vr::VidroVideoItemInfo>(
        PersonWorks(1)[0], engine::video::PathKind::AbsolutePathOrUrl));
    s.lists().SetEditVideo(std::make_shared<vr::VidroVideoItemInfo>(
        PersonWorks(1)[0], engine::video::PathKind::AbsolutePathOrUrl));
    using Feed = vr::VESKGlobalSetting::FeedListType;
    struct Step {
        PlayingListType type;
        Feed feed;
        int decoding;
    };
    for (const Step& step :
         {Step{PlayingListType::ualbum, Feed::Album, 1}, Step{PlayingListType::editor, Feed::Editor, 1},
          Step{PlayingListType::recomend, Feed::Common, 2}}) {
        s.lists().SwitchPlayList(step.type, 0, nullptr, true, false);
        // Checked before any time passes: the decoding interface is set within the call, while the
        // feed type and the queue are looked at once the delay is over.
        EXPECT_EQ(s.player().mediaPlayer->platformDecodingInterface, step.decoding);
        s.world.Advance(0.6);
        EXPECT_EQ(vr::VESKGlobalSetting::currentFeedListType, step.feed);
        EXPECT_EQ(s.queue().Items().size(), step.type == PlayingListType::recomend ? 2u : 1u);
    }
    // The third step returns to the feed through SwitchPlayList and not through
    // ChangeToLastListType, so it adds an entry like the other two.
    EXPECT_EQ(s.lists().playStack.size(), 3u);
}

TEST(PlayListDelete, ThePlayingWorkLeavesAndWhatMovedUpPlays) {
    FeedScene s(Works(0, 3));
    s.server.OnJson(kFeed, Page({})); // the feed has nothing more when the last entry opens
    const std::string kDelete = "/vr/resource/works/deleteWork";
    std::atomic<bool> refuse{false};
    s.server.On(kDelete, [&](const FakeApiServer::Request&) {
        return FakeApiServer::Reply::Json(refuse
                                              ? json{{"code", "1"}, {"msg", "no"}, {"body", nullptr}}
                                              : json{{"code", "0"}, {"msg", ""}, {"body", json::object()}});
    });
    // Waits for the answer: until the feed has that many entries (the refusal: a moment for its tip).
    auto deleteAndWait = [&](size_t n, int expected) {
        s.lists().DeleteCurrentRecommendWork();
        s.Sent(kDelete, n);
        // When the count is not meant to change there is no condition to wait for, so the
        // predicate stays false and 0.3 s simply pass.
        if (expected == s.lists().GetRecommendListCount())
            s.world.RunUntil([] { return false; }, 0.3);
        else
            ASSERT_TRUE(s.world.RunUntil([&] { return s.lists().GetRecommendListCount() == expected; }));
        s.world.RunFrames(2);
    };
    // With w1 playing at index 1, its deletion moves w2 from index 2 to 1. The index stays the
    // same and the work under it is new.
    s.player().JumpVideoWithItemIndex(1);
    deleteAndWait(1, 2);
    EXPECT_EQ(FeedIds(s), (std::vector<std::string>{"w0", "w2"}));
    EXPECT_EQ(s.queue().CurrentItem(), s.lists().recommendVidroPlayList[1]->mediaItem);

    // The last entry gone, the one before it plays; the index never points past the end.
    deleteAndWait(2, 1);
    EXPECT_EQ(FeedIds(s), (std::vector<std::string>{"w0"}));
    // The deleted w2 was at index 1 of two entries. One entry is left, so the index has to step
    // back to 0.
    EXPECT_EQ(s.lists().GetCurrentPlayIndex(), 0);
    EXPECT_EQ(s.queue().CurrentItem(), s.lists().recommendVidroPlayList[0]->mediaItem);

    // A refused delete changes nothing.
    refuse = true;
    deleteAndWait(3, 1);
    EXPECT_EQ(FeedIds(s), (std::vector<std::string>{"w0"}));

    // Takes the entry out within the call, with no answer from the server to wait for. It was the
    // last one, so the queue is empty too and the current entry is null.
    s.lists().DeleteCurrentWork();
    EXPECT_EQ(s.lists().GetRecommendListCount(), 0);
    EXPECT_TRUE(s.queue().Items().empty());
    EXPECT_FALSE(s.lists().GetCurrentPlayVidroItemInfo());
}

TEST(PlayListAlbumTypes, EachChoiceIsSavedAtOnce) {
    engine::testing::World world;
    auto& lists = vr::MainVideoPlayListController::GetInstance();
    lists.AddLocalAlbum("file:///a.mp4", 121);
    lists.AddLocalAlbum("file:///b.mp4", 111);
    lists.AddLocalAlbum("file:///a.mp4", 130);
    auto saved = vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave();
    EXPECT_EQ(saved, (std::map<std::string, std::int32_t>{{"/a.mp4", 130}, {"/b.mp4", 111}}));
    EXPECT_TRUE(lists.LocalAlbumList.albumItems.empty());

    // A stored value of the wrong shape is read as nothing and replaced by the next choice.
    engine::Settings::SetString("local_album_save", "[1,2]");
    lists.AddLocalAlbum("file:///c.mp4", 112);
    EXPECT_EQ(vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave(),
              (std::map<std::string, std::int32_t>{{"/c.mp4", 112}}));
}

// A server's play address is opened only when it is http(s) or names a file in the app's own folders;
// a path of the working folder or of the device elsewhere gives an item with no address.
TEST(PlayAddresses, OnlyHttpAndTheAppsOwnFoldersAreOpened) {
    engine::testing::World world;
    std::string data = engine::Application::persistentDataPath();
    struct Case {
        std::string address;
        bool opened;
    };
    const Case cases[] = {
        {"http://h.test/a.mp4", true},
        {"https://h.test/a.mp4", true},
        {data + "/works/a.mp4", true},
        {"file://" + data + "/works/a.mp4", true},
        {"a.mp4", false},
        {"../../etc/passwd", false},
        {"/etc/passwd", false},
        {"file:///etc/passwd", false},
        {data + "/../../../etc/passwd", false},
        {"ftp://h.test/a.mp4", false},
    };
    for (const auto& c : cases) {
        vr::UserWork work;
        work.workId = "w1";
        work.playUrl = c.address;
        vr::VidroVideoItemInfo entry(work, engine::video::PathKind::AbsolutePathOrUrl);
        // A refused address does not stop the entry from being built: the media item exists and
        // its path is empty, which callers can test for.
        EXPECT_EQ(entry.workMediaItem->mediaPath.path.empty(), !c.opened) << c.address;
    }
    vr::UserWork bundled;
    bundled.playUrl = "../../../etc/passwd";
    // A path relative to the bundled files follows the same rule: one that climbs out of their
    // folder leaves the path empty.
    vr::VidroVideoItemInfo escaped(bundled, engine::video::PathKind::RelativeToStreamingAssets);
    EXPECT_TRUE(escaped.workMediaItem->mediaPath.path.empty());
}

} // namespace
} // namespace playertest
