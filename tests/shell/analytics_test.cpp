// Analytics events as the tracking service receives them: names and keys with "_vesk", the fixed
// parameter lists, one event per frame in order, and the feed player's automatic play events.
#include "engine/app/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/video/VideoPlayer.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/analytics/EventDotManager.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;
using vr::DotValue;
using vr::EventDot;
using vr::EventDotManager;

struct Analytics {
    // Members are built before a constructor's body runs, so the World already exists here
    // although it is declared last.
    Analytics() { EventDotManager::Create(); }
    EventDotManager& dots() { return EventDotManager::main(); }
    // Every event tracked so far, "name {properties}", super properties left out.
    std::vector<std::string> Tracked() {
        std::vector<std::string> out;
        // Each event is taken as a copy, so erasing the super properties leaves the recorded ones
        // untouched for other checks.
        for (auto e : world.analytics().Events()) {
            for (const char* super : {"is_debug", "data_version", "app_channel_vesk"})
                e["properties"].erase(super);
            out.push_back(e["event"].get<std::string>() + " " + e["properties"].dump());
        }
        return out;
    }
    engine::testing::World world;
};

TEST(AnalyticsTest, EachEventGoesOutWithItsOwnParameterListOrNotAtAll) {
    struct Case {
        EventDot kind;
        vr::DotValues values;
        const char* sent; // empty: nothing is sent
    };
    // Too few values stop the event, while surplus ones are dropped: searchResult keeps "user" and
    // loses "extra". Whatever its type, a value goes out as a string, so 125 becomes "125", true
    // becomes "True" and null becomes an empty string.
    const Case cases[] = {
        {EventDot::searchssuc, {}, ""},
        {EventDot::searchssuc, {"vr 180"}, R"(searchssuc_vesk {"keyword_vesk":"vr 180"})"},
        {EventDot::register_click, {}, "register_click_vesk {}"},
        {EventDot::searchResult, {"user", "extra"}, R"(searchResult_vesk {"tab_type_vesk":"user"})"},
        {EventDot::registered_users, {"vidro"}, ""},
        {EventDot::watch_live,
         {"feed", 125, true, nullptr},
         R"(watch_live_vesk {"source_vesk":"feed","viewing_time_vesk":"125","if_follow_vesk":"True","host_ID_vesk":""})"},
        {EventDot::send_gift,
         {7, "rocket", 9.5},
         R"(send_gift_vesk {"giftid_vesk":"7","gift_name_vesk":"rocket","gift_coin_vesk":"9.5"})"},
        {EventDot::bulletchat, {"sent"}, ""},
    };
    for (const Case& c : cases) {
        // A new World and queue for each case, so that whatever was tracked can come from this one
        // call alone.
        Analytics a;
        a.dots().Dot(c.kind, c.values);
        a.world.RunFrames(2);
        auto tracked = a.Tracked();
        if (std::string(c.sent).empty())
            EXPECT_TRUE(tracked.empty()) << vr::EventDotName(c.kind) << " sent " << tracked.front();
        else
            EXPECT_EQ(tracked, std::vector<std::string>{c.sent});
    }
    Analytics a;
    a.dots().Dot(EventDot::searchssuc);
    // The two numbers in the message are the values expected and the values given: searchssuc
    // takes one and got none.
    EXPECT_TRUE(a.world.log().Contains("事件参数错误：1  0"));
}

TEST(AnalyticsTest, QueuedEventsLeaveOnePerFrameInOrderThroughOneQueue) {
    Analytics a;
    // The fixture has already created the queue, so this second call must add no other; two queues
    // could send more than one event per frame.
    EventDotManager::Create();
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<EventDotManager>().size(), 1u);
    a.world.RunFrames(1); // the tracking wrapper comes with the queue's first frame
    // This refers to the live list and not to a snapshot, which is why the deep link can be read
    // from its end further down.
    auto& records = a.world.analytics().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0]["call"], "superProperties");
    EXPECT_EQ(records[0]["properties"],
              ordered_json({{"is_debug", 0}, {"data_version", "1"}, {"app_channel_vesk", "vidro"}}));

    a.dots().Dot(EventDot::send_message_live, {"a"});
    a.dots().Dot(EventDot::send_message_live, {"b"});
    a.dots().Dot(EventDot::send_message_live, {"c"});
    std::vector<size_t> counts;
    for (int frame = 0; frame < 4; ++frame) {
        a.world.RunFrames(1);
        counts.push_back(a.Tracked().size());
    }
    // Three queued events leave in three frames, and the fourth frame finds nothing to send.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 3}));
    EXPECT_EQ(a.Tracked()[2], R"(send_message_live_vesk {"host_ID_vesk":"c"})");

    engine::Application::ActivateDeepLink("vidro://work/9001");
    // The link is recorded without a frame being run in between, so it does not wait in the event
    // queue.
    EXPECT_EQ(records.back(), ordered_json({{"call", "link"}, {"url", "vidro://work/9001"}}));
}

// The feed as the automatic events see it: a controller with its player, the play queue, and the play list
// whose current entry is the work.
struct Feed : Analytics {
    // The Analytics base is complete at this point, so the World and the event queue exist before
    // the scene objects are added.
    Feed() {
        auto* centre = engine::SceneObject::Create("CenterController");
        player = centre->AddComponent<engine::video::VideoPlayer>();
        centre->AddComponent<vr::MediaController>()->mediaPlayer = player;
        engine::SceneObject::Create("MediaItemListManager")->AddComponent<vr::MediaItemListManager>();
        player->Open(engine::video::PathKind::AbsolutePathOrUrl, "http://host/w.mp4");
        // The playback belongs to the opened media, so it has to be fetched after Open.
        playback = world.video().last();
        // With the clock halted the position moves only when a test sets it. The duration of 10
        // puts the positions used by the tests on a ten-second scale.
        playback->clockRuns = false;
        playback->scripted.duration = 10;
        playback->Emit(engine::video::PlayerEvent::ReadyToPlay);
    }
    // This swaps the list entry without reopening the player, so the position left by the previous
    // work carries over to the new one.
    void Play(std::string workId, std::string author = "501",
              std::vector<std::string> topics = {"travel", "vr180"}) {
        auto work = std::make_shared<vr::VidroVideoItemInfo>();
        work->workId = std::move(workId);
        work->workTitle = "Harbour";
        work->author.userId = std::move(author);
        work->topics = std::move(topics);
        auto& lists = vr::MainVideoPlayListController::GetInstance();
        lists.recommendVidroPlayList = {work};
        lists.currentPlayIndex = 0;
    }
    // The position the player reports in the frames that follow, then what was tracked meanwhile.
    std::vector<std::string> At(double seconds) {
        // Counting first lets the result hold only the events added by this step. Three frames
        // leave time for the position to be noticed and for the queued event to go out.
        size_t before = Tracked().size();
        playback->scripted.position = seconds;
        world.RunFrames(3);
        // The full list is kept in a variable because both iterators in the return value must
        // point into the same vector.
        auto all = Tracked();
        return {all.begin() + static_cast<long>(before), all.end()};
    }
    engine::video::VideoPlayer* player{nullptr};
    engine::video::ScriptedPlayback* playback{nullptr};
};

TEST(AnalyticsTest, AWorkReportsItsStartAndItsEndOncePerRun) {
    Feed feed;
    feed.Play("9001");
    const std::string start =
        R"(playvideo_vesk {"workid_vesk":"9001","authorid_vesk":"501","title_vesk":"Harbour","subject_vesk":"travel,vr180"})";
    const std::string end =
        R"(complete_playback_vesk {"workid_vesk":"9001","authorid_vesk":"501","title_vesk":"Harbour","subject_vesk":"travel,vr180"})";
    using Seen = std::vector<std::string>;
    EXPECT_EQ(feed.At(0.3), Seen{});
    // The start is reported somewhere between 0.3 and 0.6 seconds; the end, further down, between
    // 8.4 and 8.6 of the 10 seconds.
    EXPECT_EQ(feed.At(0.6), Seen{start});
    EXPECT_EQ(feed.At(5), Seen{});
    EXPECT_EQ(feed.At(0.2), Seen{}) << "a seek back after the start alone reports nothing new";
    EXPECT_EQ(feed.At(8.4), Seen{});
    EXPECT_EQ(feed.At(8.6), Seen{end});
    EXPECT_EQ(feed.At(9.9), Seen{});
    // Going back near the beginning after the end was reported sends nothing by itself, but it
    // opens a new run, so 0.7 reports the start again. The earlier seek to 0.2 came before the end
    // and did not do this.
    EXPECT_EQ(feed.At(0.1), Seen{});
    EXPECT_EQ(feed.At(0.7), Seen{start}) << "a work that starts over reports again";

    // The new work has no author and no topics, which go out as "NO" and an empty string. At 6
    // seconds it is past the start point but short of the end, so one event is expected.
    feed.Play("9002", "", {});
    EXPECT_EQ(
        feed.At(6),
        Seen{
            R"(playvideo_vesk {"workid_vesk":"9002","authorid_vesk":"NO","title_vesk":"Harbour","subject_vesk":""})"})
        << "another work starts its own run, whatever its position";

    feed.Play("");
    EXPECT_EQ(feed.At(0.2), Seen{});
    // 3 seconds is well past the start point, so the silence comes from the empty id and not from
    // the position.
    EXPECT_EQ(feed.At(3), Seen{}) << "nothing about a work without an id";
}

TEST(AnalyticsTest, WorkValuesFollowTheGivenOnesAndNeedAPlayingWork) {
    Feed feed;
    // bulletchat needs five values, and the given one alone is refused. DotVideo adds the other
    // four from the current work, and as Play has not been called yet there is none.
    feed.dots().DotVideo(EventDot::bulletchat, {"sent"});
    feed.world.RunFrames(2);
    EXPECT_TRUE(feed.Tracked().empty()) << "no work plays";
    feed.Play("9001");
    // The position has not been moved through At, so no automatic start event should join this
    // one; the exact comparison below depends on that.
    feed.dots().DotVideo(EventDot::bulletchat, {"sent"});
    feed.world.RunFrames(2);
    EXPECT_EQ(
        feed.Tracked(),
        std::vector<std::string>{
            R"(bulletchat_vesk {"send_results_vesk":"sent","workid_vesk":"9001","authorid_vesk":"501","title_vesk":"Harbour","subject_vesk":"travel,vr180"})"});
}

} // namespace
