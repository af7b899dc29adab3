// The player controller with scripted playback: the order of its events and callbacks, the end of a video
// and its replay, the timeline of files and live streams, the finished report, the live status polling,
// and what a bad work or a failing stream does.
#include "support/FeedScene.h"

#include "create/CenterController.h"
#include "engine/app/Settings.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/ZAVStatusManager.h"
#include "support/Pictures.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace playertest {
namespace {

using engine::video::PlayerEvent;
using vr::EventName;
using vr::PanelName;

std::vector<json> ThreeWorks() {
    return {Work("w0", 111, "http://media.test/0.mp4"), Work("w1", 110, "http://media.test/1.mp4"),
            Work("w2", 130, "http://media.test/2.mp4")};
}

// An entry of a request's JSON body or query, as text.
std::string Param(const FakeApiServer::Request& r, const std::string& key) {
    json body = json::parse(r.body, nullptr, false);
    if (body.is_object() && body.contains(key))
        return body[key].is_string() ? body[key].get<std::string>() : body[key].dump();
    for (const auto& [k, v] : r.query)
        if (k == key)
            return v;
    return {};
}

TEST(PlayerController, FirstFramesAndMovesPostTheirEventsAndCallbacksInOrder) {
    FeedScene s(ThreeWorks());
    s.events.clear(); // what the scene's start did
    // The callbacks join the recorded events, so that their place among them shows.
    s.player().mediaCurrentIndexHandler.Add([&](int i) { s.events.push_back("index " + std::to_string(i)); });
    s.player().MediaStartedHandler.Add([&] { s.events.push_back("started"); });
    s.player().MediaFirstFrameHandler.Add([&] { s.events.push_back("first frame"); });

    s.ShowFirstFrame();
    s.player().Next();
    EXPECT_EQ(s.playback().location, "http://media.test/1.mp4");
    s.ShowFirstFrame();
    s.player().Prev();
    EXPECT_EQ(s.playback().location, "http://media.test/0.mp4");
    s.player().JumpVideoWithItemIndex(2);
    EXPECT_EQ(s.playback().location, "http://media.test/2.mp4");
    s.player().JumpVideoWithItemIndex(3); // past the end: nothing opens
    EXPECT_EQ(s.queue().PlaylistIndex(), 2);

    const std::vector<std::string> expected = {
        // the first frame of the first work (Started, then FirstFrameReady)
        "started", EventName::VESK_MEDIA_PLAY, "started", "first frame", EventName::VESK_MEDIA_FIRST_FRAME,
        // Next: the pause, the event, then the open
        EventName::VESK_MEDIA_PAUSE, EventName::VESK_MEDIA_NEXT, "index 1", "started",
        EventName::VESK_MEDIA_PLAY, "started", "first frame", EventName::VESK_MEDIA_FIRST_FRAME,
        EventName::VESK_MEDIA_PAUSE, EventName::VESK_MEDIA_PRE, "index 0",
        // a jump names no move; the last of the recommended feed asks for more
        EventName::VESK_MEDIA_PAUSE, "index 2", EventName::VIDEO_SWITCH_LAST_ONE,
        EventName::VESK_MEDIA_PAUSE};
    EXPECT_EQ(s.events, expected);
    EXPECT_EQ(vr::ZAVStatusManager::Instance().MediaPlayStatus, 1) << "the moves' pauses are not the user's";
}

TEST(PlayerController, TheLastSecondEndsAFileOnceAndAStreamNever) {
    const double kLive = engine::video::kUnknownDuration;
    struct Case {
        const char* what;
        double duration;
        double position;
        int finished;
    };
    const Case cases[] = {
        {"exactly one second before the end", 20, 19.0, 1},
        {"just more than a second before", 20, 18.99, 0},
        {"at the very end", 20, 20, 1},
        {"a live stream at the edge of its window", kLive, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedScene s(Feed{Work("w0", 111, "http://media.test/0.mp4")});
        std::vector<vr::TimeRange> timeline;
        s.player().TimelineRangeHandler.Add([&](const vr::TimeRange& r) { timeline.push_back(r); });
        s.ShowFirstFrame(c.duration);
        auto& p = s.playback();
        p.scripted.seekable = {{0, 30}};
        p.clockRuns = false;
        p.scripted.position = c.position;
        p.seeks.clear();
        timeline.clear();
        s.world.RunFrames(5); // the position stays in the last second for several frames
        EXPECT_EQ(s.Count(EventName::VESK_MEDIA_FINISHED_PLAYING), c.finished);
        EXPECT_EQ(p.seeks, c.finished ? std::vector<double>{0} : std::vector<double>{}) << "the replay";

        vr::TimeRange r = s.player().GetTimelineRange();
        EXPECT_EQ(r.startTime, 0);
        EXPECT_EQ(r.duration, std::isinf(c.duration) ? 30 : c.duration) << "a stream's is its window";
        if (!c.finished) {
            ASSERT_FALSE(timeline.empty());
            EXPECT_EQ(timeline.back().currentTime, c.position);
            EXPECT_EQ(timeline.back().duration, r.duration);
        }
    }
}

TEST(PlayerController, TheFinishedReportGoesOnceOnLeavingOrPast85PerCent) {
    FeedScene s(ThreeWorks());
    s.server.OnJson("/vr/feed/work/report", {{"code", "0"}, {"msg", ""}, {"body", json::object()}});
    s.player().TimelineRangeHandler.Add([](const vr::TimeRange&) {}); // as the slider does
    s.ShowFirstFrame(20);
    s.world.Advance(10);
    s.player().Next();
    auto sent = s.Sent("/vr/feed/work/report", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Param(sent[0], "workId"), "w0");
    EXPECT_EQ(Param(sent[0], "isFinished"), "2") << "left after 10 s of 20";

    // Watched on: the report goes as the position passes 17 s, finished after more than 17 whole seconds of
    // watching.
    s.ShowFirstFrame(20);
    s.playback().clockRuns = false;
    s.world.Advance(18.5);
    s.playback().scripted.position = 17.2;
    s.world.RunFrames(3);
    sent = s.Sent("/vr/feed/work/report", 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Param(sent[1], "workId"), "w1");
    EXPECT_EQ(Param(sent[1], "isFinished"), "1");
    s.player().Next(); // left after its report: none more
    s.world.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(s.server.RequestsTo("/vr/feed/work/report").size(), 2u);
}

TEST(PlayerController, ALiveRoomPollsItsStatusAndLeavesWhenItPauses) {
    FeedScene s(Feed{LiveRoom("room1", 121, "http://media.test/live.flv"),
                     Work("w1", 110, "http://media.test/1.mp4")});
    s.server.OnJson("/vr/live/status",
                    {{"code", "0"}, {"msg", ""}, {"body", {{"state", 1}, {"isPaused", 0}}}});
    s.server.OnJson("/vr/live/online_report", {{"code", "0"}, {"msg", ""}, {"body", json::object()}});
    ASSERT_TRUE(s.queue().CurrentItem()->isLive);
    EXPECT_EQ(Param(s.Sent("/vr/live/status", 1).at(0), "liveId"), "room1") << "at once on the open";
    // A tick every 2 s; the 10th sends the room's presence.
    for (size_t polls = 2; polls <= 10; ++polls) {
        EXPECT_TRUE(s.server.RequestsTo("/vr/live/online_report").empty()) << "before poll " << polls;
        s.world.Advance(2);
        ASSERT_GE(s.Sent("/vr/live/status", polls).size(), polls);
    }
    ASSERT_EQ(s.Sent("/vr/live/online_report", 1).size(), 1u);
    EXPECT_EQ(Param(s.server.RequestsTo("/vr/live/online_report")[0], "liveId"), "room1");

    s.server.OnJson("/vr/live/status",
                    {{"code", "0"}, {"msg", ""}, {"body", {{"state", 1}, {"isPaused", 1}}}});
    s.world.Advance(2);
    ASSERT_TRUE(s.world.RunUntil([&] { return s.queue().PlaylistIndex() == 1; }, 5));
    EXPECT_EQ(s.playback().location, "http://media.test/1.mp4");
    auto* tip =
        dynamic_cast<vr::ZAVCommonTipView*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_COMMON_TIP_VIEW));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->Content(), *vr::LauguageMgr::GetInstance().ShowText("live_status_notifi1"));
    // A work is not polled.
    size_t polls = s.server.RequestsTo("/vr/live/status").size();
    s.world.Advance(4);
    s.world.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(s.server.RequestsTo("/vr/live/status").size(), polls);
}

TEST(PlayerController, TheJumpFlagFollowsWhatTheDisplaysShow) {
    FeedScene s(ThreeWorks());
    s.world.RunFrames(2);
    EXPECT_TRUE(s.player().IsJumpVideo()) << "the default texture shows until a frame comes";
    s.ShowFirstFrame();
    s.world.RunFrames(1);
    EXPECT_FALSE(s.player().IsJumpVideo());
    s.player().Next();
    s.world.RunFrames(2);
    EXPECT_TRUE(s.player().IsJumpVideo());
}

TEST(PlayerController, AnUnknownTypeOrAFailingStreamNeitherCrashesNorLosesTheQueue) {
    FeedScene s(Feed{Work("w0", 999, "http://media.test/0.mp4"), Work("w1", 112, "http://media.test/1.mp4")});
    EXPECT_EQ(s.queue().Items()[0]->ItemVideoType, 120) << "a code outside the table keeps the default";
    s.ShowFirstFrame();
    s.player().SwitchVideoType(999);
    EXPECT_EQ(s.player().currentVideoType(), 120) << "nothing applied";
    EXPECT_EQ(s.queue().CurrentItem()->ItemVideoType, 120);

    // The stream fails mid-play: one line naming the work, and the error view whose close moves on.
    size_t lines = s.world.log().Matching("cannot play work").size();
    s.playback().Emit(PlayerEvent::Error, engine::video::PlayerError::DecodeFailed, "connection lost");
    s.world.RunFrames(2);
    EXPECT_EQ(s.world.log().Matching("cannot play work \"w0\"").size(), lines + 1);
    EXPECT_TRUE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_LOAD_VIEW));
    EXPECT_EQ(s.queue().PlaylistIndex(), 0);
    EXPECT_EQ(s.queue().Items().size(), 2u);
}

TEST(PlayerController, AWorkWithoutAddressesOrWithAShortResolutionRecordStillLeavesAConsistentQueue) {
    json noAddress = Work("w0", 111, "");
    json shortRecord = Work("w1", 110, "http://media.test/1.mp4");
    shortRecord["feedDetail"]["playUrls"] = {{"res2K", "http://media.test/1-2k.mp4"}}; // no other level
    FeedScene s(Feed{noAddress, shortRecord}, false, [] { engine::Settings::SetInt("RATIO", 3); });
    ASSERT_EQ(s.queue().Items().size(), 2u);
    // The first has nothing to open: the player's error path, once, and the queue where it was.
    s.world.RunFrames(2);
    EXPECT_EQ(s.world.log().Matching("cannot play work \"w0\"").size(), 1u);
    EXPECT_TRUE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_LOAD_VIEW));
    EXPECT_EQ(s.queue().PlaylistIndex(), 0);
    // The second lacks the chosen level (FHD): its plain address, and the choice stays.
    s.player().Next();
    EXPECT_EQ(s.playback().location, "http://media.test/1.mp4");
    EXPECT_EQ(s.queue().CurrentResolutionRatio(), vr::ResolutionRatioEnum::HEIGH);
}

// Every display a still picture goes to: both displays and their right eyes.
std::vector<engine::video::VideoDisplay*> AllDisplays(FeedScene& s) {
    std::vector<engine::video::VideoDisplay*> all;
    for (auto* d : {s.player().displays.sphere.get(), s.player().displays.plane.get()})
        for (auto* e : d->sceneObject()->GetComponentsInChildren<engine::video::VideoDisplay>(true))
            all.push_back(e);
    return all;
}

TEST(PlayerController, APhotoShowsItsPictureOnEveryDisplayUnlessAnotherItemOpenedMeanwhile) {
    enum class Through { Album, Address };
    for (Through through : {Through::Album, Through::Address}) {
        SCOPED_TRACE(through == Through::Album ? "an album photo, read from its file"
                                               : "a photo at an address");
        FeedScene s(ThreeWorks());
        const engine::Color green{0, 1, 0, 1};
        std::string png = engine::testing::PngOf(6, 4, green);
        std::string path;
        if (through == Through::Album) {
            engine::SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
            s.lists().currentPlayType = vr::PlayingListType::ualbum;
            path = (s.world.root() / "DCIM" / "photo.png").string();
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << png;
        } else {
            s.server.On("/photo.png", [png](const FakeApiServer::Request&) {
                FakeApiServer::Reply r;
                r.body = png;
                r.contentType = "image/png";
                return r;
            });
            path = s.server.Url("/photo.png");
        }
        auto photo = s.queue().Items()[1];
        photo->LocalAlbumMediaType = vr::MediaItem::kPhoto;
        photo->ItemVideoType = 130;
        photo->mediaPath.path = path;
        photo->PlayUrls.auto_ = path;

        // Opened, then left before its picture came: nothing of it is drawn.
        s.player().JumpVideoWithItemIndex(1);
        s.player().JumpVideoWithItemIndex(0);
        s.world.Advance(1);
        for (auto* d : AllDisplays(s))
            EXPECT_NE(d->defaultTexture()->GetPixel(0, 0), green) << d->sceneObject()->name();

        s.player().JumpVideoWithItemIndex(1);
        EXPECT_EQ(s.player().GetCurrentMediaType(), vr::MediaType::PLANE) << "the photo's own type";
        ASSERT_TRUE(s.world.RunUntil([&] {
            auto t = s.player().displays.plane->defaultTexture();
            return t && t->width() == 6;
        }));
        for (auto* d : AllDisplays(s)) {
            auto t = d->defaultTexture();
            ASSERT_TRUE(t) << d->sceneObject()->name();
            EXPECT_EQ(t->width(), 6);
            EXPECT_EQ(t->height(), 4);
            EXPECT_EQ(t->GetPixel(3, 2), green) << d->sceneObject()->name();
        }
        // The next item opens on black again.
        s.player().JumpVideoWithItemIndex(2);
        EXPECT_NE(s.player().displays.plane->defaultTexture()->GetPixel(0, 0), green);
    }
}

TEST(PlayerController, ALocalDateAndTimeIsTheUnixSecondOfItsZone) {
    engine::testing::World world;
    world.clock().SetLocalOffsetSeconds(8 * 3600);
    // 2026-01-01 08:00:00 in UTC+8 is midnight UTC
    EXPECT_EQ(vr::MediaController::DateTimeToTimeStamp({2026, 1, 1, 8, 0, 0, 4}), 1767225600);
    EXPECT_EQ(vr::MediaController::DateTimeToTimeStamp({2024, 2, 29, 23, 59, 59, 4}), 1709222399);
    world.clock().SetLocalOffsetSeconds(-5 * 3600);
    EXPECT_EQ(vr::MediaController::DateTimeToTimeStamp({2026, 1, 1, 8, 0, 0, 4}), 1767225600 + 13 * 3600);
    auto now = engine::Time::UtcSeconds();
    EXPECT_EQ(vr::MediaController::DateTimeToTimeStamp(engine::Time::ToLocal(now * 1000)), now);
}

} // namespace
} // namespace playertest
