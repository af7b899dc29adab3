// The anchor's broadcast flow in its scene: the push address as a QR code read back from the drawn screen by
// ZXing, the camera stand-in pushing to the real media server, the states from the code to the end of the
// live, a held room joined at its first picture, a camera that never comes, and the statistics' texts.
#include "MediaServer.h"
#include "engine/app/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "live/AnchorFixture.h"
#include "live/anchor/BroadcastPanels.h"
#include "live/anchor/LiveAnchorMainMenuPanel.h"
#include "live/anchor/PlyxQRCodeWrapper_GenerateQRCode.h"
#include "live/room/LiveMediaController.h"
#include "shell/forms/UIManager.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/Home_UserCenterPanel.h"
#include "shell/state/StateManager.h"
#include "support/Pixels.h"

// Has to come before the include: with it ZXing's text() gives a UTF-8 std::string, which ReadQR
// returns as it is and the tests compare with their source text.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vr {
namespace {

using testing::AnchorTest;
using testing::Envelope;
using vidro::server::MediaServer;

using testing::kEndForm;
using testing::kMenuForm;
using testing::kQRForm;
using testing::kReadyForm;

// ZXing's own reading of RGBA pixels, with a white border (a code drawn without its quiet zone needs one).
std::optional<std::string> ReadQR(const std::vector<uint8_t>& rgba, int width, int height, int border = 0) {
    int w = width + 2 * border, h = height + 2 * border;
    // The fill of 255 makes the border white. A 256 by 256 code with a border of 16 becomes 288 by
    // 288, so its first pixel lands at index 16 * 288 + 16 = 4624, byte 18496.
    std::vector<uint8_t> padded(size_t(w) * h * 4, 255);
    for (int y = 0; y < height; ++y)
        std::copy_n(&rgba[size_t(y) * width * 4], size_t(width) * 4,
                    &padded[(size_t(y + border) * w + border) * 4]);
    // The view handed to ZXing points into padded and copies nothing, so padded must outlive the
    // call. RGBX skips the fourth byte, so alpha has no say in the reading.
    auto result = ZXing::ReadBarcode({padded.data(), w, h, ZXing::ImageFormat::RGBX},
                                     ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

TEST(QRCode, EachFormDecodesToExactlyItsText) {
    // A short address, a long one of 188 bytes, which needs more modules, and text outside ASCII,
    // which must survive as UTF-8.
    const std::string texts[] = {
        "rtmp://127.0.0.1:1935/live/A1?key=0123456789abcdef",
        "rtmp://push.example.com:19350/live/A123456789?key=" + std::string(120, 'k') + "&expire=1767000000",
        "直播 推流 ✓",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto plain = PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(text);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->width(), 256);
        EXPECT_EQ(plain->height(), 256);
        // margin 0: the code's finder pattern starts at the very corner
        EXPECT_EQ(plain->GetPixel(0, 0).r, 0.f);
        EXPECT_EQ(ReadQR(plain->pixels(), 256, 256, 16), text);

        auto coloured =
            PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(text, 300, 300, {0.1f, 0.2f, 0.6f, 1});
        ASSERT_TRUE(coloured);
        EXPECT_EQ(ReadQR(coloured->pixels(), 300, 300), text);
        EXPECT_EQ(PlyxQRCodeWrapper_GenerateQRCode::ScanQRCode(*coloured, 300, 300), text);

        // Modules writes the code's side, counted in modules, into side. The smallest QR code, 21
        // modules wide, would give a picture of 23 pixels.
        int side = 0;
        PlyxQRCodeWrapper_GenerateQRCode::Modules(text, side);
        auto modules = PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(text, {0, 0, 0, 1});
        ASSERT_TRUE(modules);
        EXPECT_EQ(modules->width(), side + 2) << "one pixel a module and a margin of one";
    }
    // an icon over the middle of a code of level M stays readable
    auto icon = engine::Texture2D::Create(60, 60);
    // Four bytes a pixel: i is red and i + 3 alpha, so the icon is opaque and its red reads back
    // as 1.
    for (size_t i = 0; i < icon->pixels().size(); i += 4)
        icon->pixels()[i] = icon->pixels()[i + 3] = 255;
    auto withIcon = PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(texts[0], 330, 330, {0, 0, 0, 1}, *icon);
    ASSERT_TRUE(withIcon);
    EXPECT_EQ(withIcon->GetPixel(165, 165).r, 1.f);
    EXPECT_EQ(ReadQR(withIcon->pixels(), 330, 330), texts[0]);
}

TEST(BroadcastTexts, LengthsAndTimesOfTheStatistics) {
    // Units above the largest one in use are left out, but the smaller ones are written even at
    // zero, as for 3600. 90061 is 86400 + 3600 + 60 + 1, one of each unit. A negative length
    // counts as zero.
    const std::pair<std::int64_t, const char*> lengths[] = {
        {0, "0秒"},
        {59, "59秒"},
        {60, "1分钟0秒"},
        {3600, "1小时0分钟0秒"},
        {3725, "1小时2分钟5秒"},
        {90061, "1天1小时1分钟1秒"},
        {-5, "0秒"},
    };
    for (auto [seconds, text] : lengths)
        EXPECT_EQ(BroadcastChangeTime(seconds), text) << seconds;
    // The expected clock times hold for UTC, so the zone is fixed first and tzset makes the C
    // library take it up. Nothing here sets it back, so later tests in the same process run with
    // it too.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(BroadcastTimeConvert(3600, 3600 + 59), "01:00:00-01:00:59,共59秒");
}

class Broadcast : public AnchorTest {
protected:
    std::unique_ptr<MediaServer> media;
    void SetUp() override {
        std::string error;
        media = MediaServer::Start(&error);
        if (!media)
            GTEST_SKIP() << "no media server: " << error;
        world.UseFfmpegVideo();
    }
    void TearDown() override { media.reset(); }
    // Push and Pull name the same stream, A1, and differ in their query. The two secrets are
    // distinct words so that the log can be searched for each at the end of the flow.
    std::string Push() const { return media->StreamUrl("A1") + "?key=push-secret-0042"; }
    std::string Pull() const { return media->StreamUrl("A1") + "?token=pull-secret-0042"; }
    bool Camera() { return media->StartCamera("A1", {640, 320, 25, "anchor"}, Push()); }
    // Frames paced to the real clock: the stream and the player's opens take real time, and the poll's
    // 10 s must not pass faster than they do.
    bool Live(const std::function<bool()>& done, double seconds = 30) {
        // done is asked before the limit, so a state already reached returns without a frame. At
        // 16 ms or more a round, 30 s allow about 1875 frames at most.
        auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            world.RunFrames(1);
        }
        return true;
    }
};

TEST_F(Broadcast, StatesFromTheCodeToTheEndThroughTheMediaServer) {
    engine::Screen::SetResolution(1280, 720);
    std::string why;
    auto renderer = engine::Renderer::Create({}, &why);
    // Without a renderer the test fails where one is expected, with Mesa or in CI. Elsewhere it
    // goes on, and the first step leaves out its picture check.
    if (!renderer && (engine::testing::HasMesa() || std::getenv("CI")))
        FAIL() << "the headless renderer does not start: " << why;

    // One step of the flow: act runs, the loop waits until the facade reports state, then check
    // runs. The steps share one scene, each starting where the last one ended, so their order is
    // fixed.
    struct Step {
        const char* what;
        std::function<void()> act;
        BroadcastStates state;
        std::function<void()> check;
    };
    // A failed ASSERT inside act or check leaves that lambda and not the test, so the loop goes on
    // to its next statement. The lambdas hold locals by reference and must not outlive this test.
    const Step steps[] = {
        {"the push address drawn as a QR code", [&] { OpenScene(Registration(0, Push(), Pull())); },
         BroadcastStates::QRShow,
         [&] {
             EXPECT_TRUE(Showing(kQRForm));
             EXPECT_TRUE(ItemShown(kQRForm, "QRPanel"));
             EXPECT_FALSE(ItemShown(kQRForm, "LoadingPanel"));
             if (!renderer)
                 return;
             world.RunFrames(2);
             auto shot = renderer->Capture();
             ASSERT_TRUE(shot);
             EXPECT_EQ(ReadQR(shot->pixels(), shot->width(), shot->height()), Push())
                 << "the drawn screen's code is the push address";
             renderer.reset(); // the rest needs no pictures
         }},
        {"the camera's picture plays", [&] { ASSERT_TRUE(Camera()); }, BroadcastStates::ReadyStart,
         [&] {
             EXPECT_FALSE(Showing(kQRForm));
             EXPECT_TRUE(Showing(kReadyForm));
             EXPECT_TRUE(facade()->isPullLiveStreamSuccess);
         }},
        {"the start accepted", [&] { ASSERT_TRUE(world.Click(PathOf(kReadyForm, "StartLiveBtn"))); },
         BroadcastStates::LiveStarted,
         [&] {
             EXPECT_FALSE(Showing(kReadyForm));
             ASSERT_TRUE(WaitFor([&] { return Showing(kMenuForm); })) << "the socket joined as anchor";
             auto start = server.RequestsTo("/vr/live/start");
             ASSERT_EQ(start.size(), 1u);
             EXPECT_EQ(testing::Params(start[0]).value("liveId", ""), "A1");
             EXPECT_EQ(ctrl()->CurrentLiveId(), "A1");
             EXPECT_FALSE(ctrl()->IsViewrClient());
             EXPECT_EQ(server.RequestsTo("/vr/live/online_report").size(), 0u)
                 << "no heart-beat for an anchor";
         }},
        {"the live ended after the question",
         [&] {
             ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Close")));
             EXPECT_TRUE(ItemShown(kMenuForm, "ExitAsk"));
             ASSERT_TRUE(world.Click(PathOf(kMenuForm, "ExitAsk/Sure")));
         },
         BroadcastStates::LiveEnded,
         [&] {
             ASSERT_TRUE(WaitFor([&] { return ItemShown(kEndForm, "DatePanel"); }));
             EXPECT_FALSE(Showing(kMenuForm)) << "the live's controls go with it";
             // The first 17 characters are two clock times of 8 and the dash between them. Clock
             // times depend on the time zone, so the check starts at the length, which is 3725
             // seconds. A text shorter than 17 would make substr throw.
             EXPECT_EQ(ItemText(kEndForm, "liveTime").substr(17), ",共1小时2分钟5秒");
             EXPECT_EQ(ItemText(kEndForm, "GZ_countText"), "40");
             EXPECT_EQ(ItemText(kEndForm, "DZ_countText"), "12");
             EXPECT_EQ(server.RequestsTo("/vr/live/stop").size(), 1u);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(Live([&] { return facade() && facade()->broadcastState == step.state; }))
            << "state " << (facade() ? int(facade()->broadcastState) : -1) << ", starts "
            << server.RequestsTo("/vr/live/start").size() << "\n"
            << world.log().Text();
        step.check();
    }
    // the ended live is not reopened, and back leaves for the main scene
    size_t previews = world.log().Matching("preview of").size();
    // Thirty seconds would hold three more polls at one each 10 s, and the return to the app is
    // another chance to reopen the stream. Neither may add a preview line to the log.
    world.Advance(30);
    LiveMediaController::Instance()->OnApplicationPause(false); // back in the app
    world.RunFrames(3);
    EXPECT_EQ(facade()->broadcastState, BroadcastStates::LiveEnded);
    EXPECT_EQ(world.log().Matching("preview of").size(), previews);
    EXPECT_FALSE(world.log().Contains("push-secret-0042"));
    EXPECT_FALSE(world.log().Contains("pull-secret-0042"));
    ASSERT_TRUE(world.Click(PathOf(kEndForm, "BackBtn")));
    ASSERT_TRUE(WaitFor([&] { return engine::SceneManager::GetActiveScene().name() == "MobShortVideo"; }));
}

TEST_F(Broadcast, AHeldPausedRoomJoinsAtItsFirstPictureWithoutTheReadyForm) {
    ASSERT_TRUE(Camera());
    ASSERT_TRUE(media->WaitUntilPublished("A1", 30));
    // The leading 1 registers a room that is already held, the last 1 marks it as paused; the
    // tests that pass 0 first start from the QR code.
    OpenScene(Registration(1, Push(), Pull(), 1));
    ASSERT_TRUE(Live([&] { return facade()->broadcastState == BroadcastStates::ReadyStart; }));
    EXPECT_TRUE(facade()->isReEnterHoldRoom);
    // isLiveStarted is already true while broadcastState is still ReadyStart: a held room sends no
    // start request, as the count of zero below shows.
    EXPECT_TRUE(facade()->isLiveStarted);
    EXPECT_FALSE(Showing(kQRForm));
    EXPECT_FALSE(Showing(kReadyForm));
    ASSERT_TRUE(WaitFor([&] { return Showing(kMenuForm); }));
    EXPECT_TRUE(ctrl()->RoomOnCreateWithPause());
    EXPECT_TRUE(ItemShown(kMenuForm, "PauseTag")) << "the paused look at once";
    EXPECT_EQ(server.RequestsTo("/vr/live/start").size(), 0u);
    // "Pause" now resumes
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Pause")));
    ASSERT_TRUE(WaitFor([&] { return !ItemShown(kMenuForm, "PauseTag"); }));
    EXPECT_EQ(server.RequestsTo("/vr/live/resume").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/vr/live/pause").size(), 0u);
}

// The addresses name port 1 on the local machine, where this test serves no stream, and virtual
// time drives the polls. State 0 is a new room, 1 a held one.
TEST_F(AnchorTest, ACameraThatNeverComesEndsInTheTimeOutAndAHeldOneIsStopped) {
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        world.log().Clear();
        OpenScene(Registration(state, "rtmp://127.0.0.1:1/live/A1?key=k", "rtmp://127.0.0.1:1/live/A1"));
        ASSERT_TRUE(WaitFor([&] { return facade() && facade()->registerInfo.has_value(); }));
        // polls at 1, 11, ... 61 s; the run at 71 s gives up
        for (int i = 0; i < 80; ++i) {
            // Time moves a second at a time with a frame after each, so that a poll falling due is
            // run before the next one. Eighty steps pass the last run at 71 s.
            world.Advance(1);
            world.RunFrames(1);
        }
        // One preview line a poll: (61 - 1) / 10 + 1 = 7.
        EXPECT_EQ(world.log().Matching("preview of").size(), 7u);
        if (state == 0) {
            EXPECT_TRUE(facade()->pullTimedOut);
            EXPECT_NE(ItemText(kQRForm, "Hint"), "") << "the time-out text under the code";
            EXPECT_TRUE(Showing(kQRForm));
            world.Advance(60);
            world.RunFrames(2);
            EXPECT_EQ(world.log().Matching("preview of").size(), 7u) << "no endless retry";
            // a refresh registers again and polls again
            ASSERT_TRUE(world.Click(PathOf(kQRForm, "UpdateQRBtn")));
            ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/live/register").size() == 2; }));
            // The default of -1 makes a request without force fail the check.
            EXPECT_EQ(testing::Params(server.RequestsTo("/vr/live/register")[1]).value("force", -1), 1);
            ASSERT_TRUE(WaitFor([&] { return !facade()->pullTimedOut; }));
        } else {
            ASSERT_TRUE(
                WaitFor([&] { return engine::SceneManager::GetActiveScene().name() == "MobShortVideo"; }));
            ASSERT_EQ(server.RequestsTo("/vr/live/stop").size(), 1u);
            EXPECT_EQ(testing::Params(server.RequestsTo("/vr/live/stop")[0]).value("liveId", ""), "A1");
        }
    }
}

TEST_F(AnchorTest, ARefusedStartShowsItsTipAndLeaves) {
    // Envelope always writes code "0", so the refusal is built by hand. It is in place before the
    // scene opens.
    server.OnJson("/vr/live/start", nlohmann::json{{"code", "40010"}, {"msg", "refused"}, {"body", nullptr}});
    OpenScene(Registration(0, "rtmp://127.0.0.1:1/live/A1?key=k", "rtmp://127.0.0.1:1/live/A1"));
    ASSERT_TRUE(WaitFor([&] { return facade() && facade()->registerInfo.has_value(); }));
    // Called directly because no picture arrives here, and the ready form with its start button
    // comes with the picture.
    facade()->PostStartLive();
    ASSERT_TRUE(WaitFor([&] { return world.log().Contains("the start was refused"); }));
    EXPECT_NE(facade()->broadcastState, BroadcastStates::LiveStarted);
    world.Advance(2.5);
    ASSERT_TRUE(WaitFor([&] { return engine::SceneManager::GetActiveScene().name() == "MobShortVideo"; }));
}

TEST_F(AnchorTest, LeavingOnThePhoneTurnsToPortraitAndOpensTheUserCentre) {
    engine::Screen::SetResolution(1280, 720);
    // The phone's canvas is made before the live scene opens, so that on leaving there are panels
    // to show the user page in. The test below goes without it and ends on the own page instead.
    auto* canvas = engine::Instantiate(engine::Resources::LoadTemplate("MobileHome/PhoneCanvas"), nullptr);
    ASSERT_TRUE(canvas);
    auto* panels = PanelManager::instence();
    ASSERT_TRUE(panels);
    OpenScene(Registration(0, "rtmp://127.0.0.1:1/live/A1?key=k", "rtmp://127.0.0.1:1/live/A1"));
    ASSERT_TRUE(WaitFor([&] { return facade() && facade()->registerInfo.has_value(); }));
    // the screen turns before the scene goes
    auto turned = std::make_shared<std::optional<bool>>();
    // The live scene is already open, so the first load seen is the one that leaves it, and later
    // loads don't overwrite the answer. If none comes, the optional stays empty and the comparison
    // with true fails. The shared pointer keeps the flag alive for a handler that outlasts this
    // function.
    engine::SceneManager::sceneLoaded().Add(canvas, [turned](engine::Scene*) {
        if (!*turned)
            *turned = engine::Screen::orientation() == engine::ScreenOrientation::Portrait;
    });
    facade()->CloseLiveRoom();
    ASSERT_TRUE(WaitFor([&] {
        auto* shown = panels->CurrentShowPanel.get();
        return engine::SceneManager::GetActiveScene().name() == "MobShortVideo" && shown &&
               dynamic_cast<Home_UserCenterPanel*>(shown);
    }));
    EXPECT_EQ(*turned, std::optional<bool>(true));
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_EQ(StateManager::GetInstance()->GetCurrentState(), States::None);
    EXPECT_TRUE(server.RequestsTo("/vr/live/stop").empty()) << "leaving sends nothing";
}

// Without the phone's panels the own page opens over the feed, which it holds paused as any page does
// (the live state is over by then), so the view's controls make way for its buttons.
TEST_F(AnchorTest, LeavingWithoutThePhoneOpensTheOwnPageOverTheHeldFeed) {
    OpenScene(Registration(0, "rtmp://127.0.0.1:1/live/A1?key=k", "rtmp://127.0.0.1:1/live/A1"));
    ASSERT_TRUE(WaitFor([&] { return facade() && facade()->registerInfo.has_value(); }));
    facade()->CloseLiveRoom();
    // Both are waited for together, as the main scene may be active before the page has set the
    // pause flag.
    ASSERT_TRUE(WaitFor([&] {
        return engine::SceneManager::GetActiveScene().name() == "MobShortVideo" &&
               UIManager::GetInstance()->UIPanelPauseVideo;
    }));
    EXPECT_EQ(StateManager::GetInstance()->GetCurrentState(), States::None);
}

} // namespace
} // namespace vr
