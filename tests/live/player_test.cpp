// The live player on the FFmpeg player against the real media server (nginx with its RTMP module) and the
// camera stand-in (the ffmpeg tool pushing): the first frame, a stall and its reopening, a media server
// that dies and comes back, bounded restarts of a stream that never starts, and the room's pause, resume
// and end.
#include "MediaServer.h"
#include "engine/core/SceneObject.h"
#include "engine/video/VideoPlayer.h"
#include "live/room/LiveFacade.h"
#include "live/room/LiveMediaController.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <thread>

namespace vr {
namespace {

using engine::video::PlayerEvent;
using vidro::server::MediaServer;
using WebSocketProtocol::RoomState;

// The controller drives the player through MediaPlayerObj, and events keeps whatever the player
// reports from SetUp on. Counts therefore run over the whole test: a second FirstFrameReady means
// that the stream was opened anew and gave a picture again.
class LivePlayer : public ::testing::Test {
protected:
    engine::testing::World world;
    std::unique_ptr<MediaServer> media;
    engine::video::VideoPlayer* player{nullptr};
    LiveMediaController* live{nullptr};
    std::vector<PlayerEvent> events;

    void SetUp() override {
        std::string error;
        media = MediaServer::Start(&error);
        // GTEST_SKIP returns from SetUp, so the player stays null and the test body does not run.
        // TearDown still runs, which is why it checks the pointer.
        if (!media)
            GTEST_SKIP() << "no media server: " << error;
        world.UseFfmpegVideo();
        auto* object = engine::SceneObject::Create("LivePlayer");
        player = object->AddComponent<engine::video::VideoPlayer>();
        // Nothing may play on its own during the frames run below; the tests start playback
        // through Play.
        player->autoStart = false;
        live = object->AddComponent<LiveMediaController>();
        live->MediaPlayerObj = player;
        player->events.Add(nullptr, [this](engine::video::VideoPlayer&, PlayerEvent e,
                                           engine::video::PlayerError) { events.push_back(e); });
        world.RunFrames(2);
    }
    // The player is closed while the server and events still exist. Members are destroyed in
    // reverse order, so events goes before world, and a player still running there would have its
    // listener write into a dead vector.
    void TearDown() override {
        if (player)
            player->Close();
        media.reset();
    }

    // The stream's name serves as the room's id too, so one short name links the camera, the
    // address and the room.
    LiveRecommendWorkInfo Room(const std::string& stream) {
        LiveRecommendWorkInfo room;
        room.liveId = stream;
        room.playUrl = media->StreamUrl(stream);
        room.quality = 111;
        return room;
    }
    // The facade's room, wait type and room state are set before PlayLive, so the controller
    // starts from a working live room and not from whatever the facade held before.
    void Play(const LiveRecommendWorkInfo& room) {
        auto* facade = LiveFacade::GetInstance();
        facade->CurrentLiveInfo = room;
        facade->liveWaitType = WaitType::liveing;
        facade->currentLiveRoomState = RoomState::Working;
        live->PlayLive(room, false);
    }
    int Count(PlayerEvent e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    // Frames with real pauses between them (the stream runs in real time).
    bool Until(const std::function<bool()>& done, double seconds) { return world.RunUntil(done, seconds); }
    int64_t Shown() const { return player->stats().shown; }
};

TEST_F(LivePlayer, PlaysThePushedStreamNearItsLiveEdge) {
    ASSERT_TRUE(media->StartCamera("T1", {320, 160, 25, "HD"}));
    ASSERT_TRUE(media->WaitUntilPublished("T1", 30));
    Play(Room("T1"));
    ASSERT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 1; }, 20));
    EXPECT_EQ(player->videoWidth(), 320);
    EXPECT_EQ(player->videoHeight(), 160);
    // A live stream has no known end, so its duration is infinite and not zero.
    EXPECT_TRUE(std::isinf(player->duration()));
    int64_t shown = Shown();
    // Errors up to the first picture are taken as the baseline, and only new ones count against
    // the player.
    int errors =
        Count(PlayerEvent::Error); // an open before the camera's first picture is refused, and retried
    auto start = std::chrono::steady_clock::now();
    // A condition that is never true makes Until run frames for the full time. The time really
    // spent is measured, since the run may take longer than asked.
    Until([] { return false; }, 2);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // about 25 new pictures a second, and no error
    EXPECT_GT(Shown() - shown, seconds * 25 * 0.6);
    EXPECT_EQ(Count(PlayerEvent::Error), errors) << world.log().Text();
    EXPECT_TRUE(live->IsPlaying());
    // the picture's size as ffprobe reads the same pull address
    std::string probe;
    // With csv=p=0 ffprobe prints just the two numbers, here "320,160" and a newline. If the tool
    // cannot be run, probe stays empty and the comparison fails.
    if (FILE* p =
            popen(("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " +
                   media->StreamUrl("T1") + " 2>/dev/null")
                      .c_str(),
                  "r")) {
        char buf[64] = {};
        // fgets keeps the newline, which is why the expected text ends with one.
        if (fgets(buf, sizeof buf, p))
            probe = buf;
        pclose(p);
    }
    EXPECT_EQ(probe,
              std::to_string(player->videoWidth()) + "," + std::to_string(player->videoHeight()) + "\n");
}

TEST_F(LivePlayer, AnHlsPullAddressPlaysToo) {
    ASSERT_TRUE(media->StartCamera("H1", {320, 160, 25, ""}));
    ASSERT_TRUE(media->WaitUntilPublished("H1", 30));
    LiveRecommendWorkInfo room = Room("H1");
    room.playUrl = media->HlsUrl("H1");
    Play(room); // refused (no playlist yet) until the first segments are cut, and reopened
    // The wait is twice as long as for RTMP, because the playlist appears only after some of the
    // stream has been cut into segments.
    ASSERT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 1; }, 40));
    EXPECT_EQ(player->videoWidth(), 320);
    int64_t shown = Shown();
    Until([] { return false; }, 1.5);
    // At 25 pictures a second 1.5 s holds about 37, so asking for more than 10 leaves room for
    // segments that arrive in bursts.
    EXPECT_GT(Shown(), shown + 10);
}

TEST_F(LivePlayer, AStalledStreamIsReopenedAndPlaysAgainWhenTheCameraReturns) {
    ASSERT_TRUE(media->StartCamera("T2", {320, 160, 25, ""}));
    ASSERT_TRUE(media->WaitUntilPublished("T2", 30));
    Play(Room("T2"));
    ASSERT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 1; }, 20));
    media->StopCamera("T2");
    // How a lost camera shows itself is not fixed: the stream may stall, fail or simply finish, so
    // the three counts are added up.
    ASSERT_TRUE(Until(
        [&] {
            return Count(PlayerEvent::Stalled) + Count(PlayerEvent::Error) +
                       Count(PlayerEvent::FinishedPlaying) >
                   0;
        },
        15));
    ASSERT_TRUE(media->StartCamera("T2", {320, 160, 25, ""}));
    ASSERT_TRUE(media->WaitUntilPublished("T2", 30));
    // The second first frame can come only from a new opening, not from the old stream running on.
    EXPECT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 2; }, 40));
    EXPECT_GE(live->restarts(), 0);
    int64_t shown = Shown();
    Until([] { return false; }, 1);
    // A first frame alone could be followed by a frozen picture, so the count of shown pictures
    // must go on growing.
    EXPECT_GT(Shown(), shown);
}

TEST_F(LivePlayer, AMediaServerThatDiesAndComesBackIsPlayedAgain) {
    ASSERT_TRUE(media->StartCamera("T3", {320, 160, 25, ""}));
    ASSERT_TRUE(media->WaitUntilPublished("T3", 30));
    Play(Room("T3"));
    ASSERT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 1; }, 20));
    media->Kill();
    ASSERT_TRUE(Until(
        [&] {
            return Count(PlayerEvent::Error) + Count(PlayerEvent::FinishedPlaying) +
                       Count(PlayerEvent::Stalled) >
                   0;
        },
        15));
    ASSERT_TRUE(media->Revive());
    // The camera was pushing to the server that died, so it has to be started again after the
    // revival and not only the server.
    ASSERT_TRUE(media->StartCamera("T3", {320, 160, 25, ""}));
    ASSERT_TRUE(media->WaitUntilPublished("T3", 30));
    EXPECT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 2; }, 60));
}

TEST_F(LivePlayer, AStreamThatNeverStartsIsReopenedABoundedNumberOfTimes) {
    LiveRecommendWorkInfo room;
    room.liveId = "nowhere";
    // Port 1 on the own machine normally has no listener, so each open is refused quickly and the
    // test does not wait for network timeouts.
    room.playUrl = "rtmp://127.0.0.1:1/live/none";
    room.quality = 111;
    Play(room);
    ASSERT_TRUE(Until([&] { return world.log().Contains("given up"); }, 60));
    int errors = Count(PlayerEvent::Error);
    // Each failed open gives one Error: the first try and then kMaxRestarts reopenings, which
    // makes the sum one more than the limit.
    EXPECT_EQ(errors, LiveMediaController::kMaxRestarts + 1);
    Until([] { return false; }, 1);
    // A restart still scheduled would fall due within these 30 s and add another Error, so an
    // unchanged count shows that giving up is final.
    world.Advance(30);
    Until([] { return false; }, 0.5);
    EXPECT_EQ(Count(PlayerEvent::Error), errors);
}

TEST_F(LivePlayer, PauseStopsTheStreamResumePlaysItAndEndKeepsItStopped) {
    ASSERT_TRUE(media->StartCamera("T4", {320, 160, 25, ""}));
    ASSERT_TRUE(media->WaitUntilPublished("T4", 30));
    Play(Room("T4"));
    ASSERT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 1; }, 20));
    auto* facade = LiveFacade::GetInstance();
    facade->LiveStateChange(RoomState::Pause);
    EXPECT_EQ(facade->liveWaitType, WaitType::wait);
    // A pause closes the stream and does not just freeze the picture.
    EXPECT_FALSE(player->isOpen());
    // The repeated Pause must not pile up: the single Working after it has to be enough to play
    // again.
    facade->LiveStateChange(RoomState::Pause); // twice: once
    facade->LiveStateChange(RoomState::Working);
    EXPECT_EQ(facade->liveWaitType, WaitType::liveing);
    // Resuming opens the stream anew, so it brings a second first frame.
    ASSERT_TRUE(Until([&] { return Count(PlayerEvent::FirstFrameReady) == 2; }, 20));
    facade->LiveStateChange(RoomState::End);
    EXPECT_EQ(facade->liveWaitType, WaitType::end);
    EXPECT_FALSE(player->isOpen());
    // Time enough for a leftover restart to fire. The count staying at 2 shows that none did after
    // the end.
    world.Advance(30);
    Until([] { return false; }, 0.5);
    EXPECT_EQ(Count(PlayerEvent::FirstFrameReady), 2);
    EXPECT_FALSE(player->isOpen());
}

} // namespace
} // namespace vr
