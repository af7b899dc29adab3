// The loading indicator: from an open until the first frame, after a stall that lasted a timer run, and the
// speed text under it; and the stand-alone player, which lays every video out as left-right 180.
#include "support/FeedScene.h"

#include "engine/app/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/media/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "player/core/MediaCtrRecoder.h"
#include "player/core/MediaLoadingController.h"
#include "shell/PanelName.h"
#include "shell/state/ZAVStatusManager.h"
#include "support/Pixels.h"

#include <algorithm>
#include <numbers>

namespace playertest {
namespace {

using engine::video::PlayerEvent;
using engine::video::StereoPacking;
using engine::video::VideoMapping;

// An indicator that does not exist counts as not shown, and so does one that is active itself but
// sits under a hidden parent.
bool Shown(const engine::Ref<vr::MediaLoadingController>& indicator) {
    return indicator && indicator->sceneObject()->activeInHierarchy();
}

TEST(LoadingIndicator, ShowsUntilTheFirstFrameOnTheDisplayInUse) {
    // The first work is flat (130) and the second is for the sphere (111), so the display in use
    // and the display the next work needs differ when Next is called.
    FeedScene s(Feed{Work("w0", 130, "http://media.test/0.mp4"), Work("w1", 111, "http://media.test/1.mp4")});
    s.world.RunFrames(1);
    EXPECT_TRUE(Shown(s.player().SphereLoading)) << "nothing laid out yet: the sphere's";
    EXPECT_FALSE(Shown(s.player().PlaneLoading));
    s.ShowFirstFrame();
    s.world.RunFrames(1);
    EXPECT_FALSE(Shown(s.player().SphereLoading));
    EXPECT_FALSE(Shown(s.player().PlaneLoading));
    s.player().Next(); // the flat screen is still in use until the next first frame
    s.world.RunFrames(1);
    EXPECT_TRUE(Shown(s.player().PlaneLoading));
    EXPECT_FALSE(Shown(s.player().SphereLoading));
}

TEST(LoadingIndicator, AStallShowsItOnlyOnceItHasLastedOneTimerRun) {
    FeedScene s(Feed{Work("w0", 111, "http://media.test/0.mp4")});
    // The opening shows the indicator by itself until the first frame, so that has to be over
    // before a stall can be seen to bring it up.
    s.ShowFirstFrame();
    auto& p = s.playback();
    // Starts a stall and lets time pass but does not end it; the caller sends Unstalled when it
    // wants the stall over.
    auto stall = [&](double seconds) {
        p.Emit(PlayerEvent::Stalled);
        s.world.Advance(seconds);
    };
    stall(0.6);
    EXPECT_FALSE(Shown(s.player().SphereLoading)) << "0.6 s";
    p.Emit(PlayerEvent::Unstalled);
    // Runs well past the point where the timer, begun at the stall, would have ended. The stall
    // was over at 0.6 s, so nothing comes up late.
    s.world.Advance(1.5);
    EXPECT_FALSE(Shown(s.player().SphereLoading));

    stall(0.9);
    EXPECT_FALSE(Shown(s.player().SphereLoading)) << "0.9 s";
    s.world.Advance(0.2);
    EXPECT_TRUE(Shown(s.player().SphereLoading)) << "1.1 s";
    // The stall is now 2.5 s old, halfway through the third one-second run. Playback resumes here,
    // yet at 2.6 s the indicator is still up; it goes when the run ends at 3 s, before the check
    // at 3.2 s.
    s.world.Advance(1.4);
    p.Emit(PlayerEvent::Unstalled);
    s.world.Advance(0.1);
    EXPECT_TRUE(Shown(s.player().SphereLoading)) << "until the timer run ends";
    s.world.Advance(0.6);
    EXPECT_FALSE(Shown(s.player().SphereLoading));
}

TEST(LoadingIndicator, TheSpeedTextIsWrittenOnceASecondFromTheRealValue) {
    struct Case {
        std::int64_t kbPerSecond;
        const char* text;
    };
    // The input is in KB, so 1024 is already 1.0MB/s, and 1536 / 1024 gives 1.5. The largest value
    // shown is 1048575, which rounds up to 1024.0MB/s; from 1048576 on, and for zero or less, the
    // text falls back to 0B/s.
    const Case figures[] = {{0, "0B/s"},       {1, "1.0KB/s"},    {1023, "1023.0KB/s"},
                            {1024, "1.0MB/s"}, {1536, "1.5MB/s"}, {1048575, "1024.0MB/s"},
                            {1048576, "0B/s"}, {-5, "0B/s"}};
    // This function takes bytes, so its steps lie a factor of 1024 lower: 1023 stays in bytes and
    // 1048576 is 1.0MB/s. Zero and 1073741824 both give its own fallback, 0KB/s and not 0B/s.
    const std::pair<double, const char*> byteRates[] = {
        {0, "0KB/s"}, {1023, "1023.0B/s"}, {1024, "1.0KB/s"}, {1048576, "1.0MB/s"}, {1073741824, "0KB/s"}};

    FeedScene s(Feed{Work("w0", 111, "http://media.test/0.mp4")});
    for (const Case& c : figures) {
        s.world.plugin().netSpeed = c.kbPerSecond;
        EXPECT_EQ(s.player().GetCurrentBitRate(), c.text) << c.kbPerSecond;
    }
    for (const auto& [rate, text] : byteRates)
        EXPECT_EQ(vr::MediaLoadingController::GetCurrentBitRateToString(rate), text) << rate;

    // Under the indicator, refreshed once a second while it shows.
    ASSERT_TRUE(Shown(s.player().SphereLoading));
    auto& label = *s.player().SphereLoading->BitRate;
    s.world.plugin().netSpeed = 1536;
    // Just past the first refresh at 1 s. The new speed is then set at 1.05 s, is not yet visible
    // at 1.55 s, and appears by 2.15 s, after the second refresh.
    s.world.Advance(1.05);
    EXPECT_EQ(label.text(), "1.5MB/s");
    s.world.plugin().netSpeed = 512;
    s.world.Advance(0.5);
    EXPECT_EQ(label.text(), "1.5MB/s") << "not before the second is over";
    s.world.Advance(0.6);
    EXPECT_EQ(label.text(), "512.0KB/s");
}

// What a user sees while a video loads: a ring, not a square, that turns, with the speed text under it.
TEST(LoadingIndicator, DrawsATurningRingAboveTheSpeed) {
    FeedScene s(Feed{Work("w0", 111, "http://media.test/0.mp4")}, false,
                [] { engine::Screen::SetResolution(1280, 720); });
    START_RENDERER_OR_SKIP(renderer)
    s.ui().CloseUIForms(vr::PanelName::ZAV_MAIN_MENU_PANEL);
    s.world.plugin().netSpeed = 512;
    s.world.Advance(1.1);
    ASSERT_TRUE(Shown(s.player().SphereLoading));
    EXPECT_EQ(s.player().SphereLoading->BitRate->text(), "512.0KB/s");
    engine::SceneObject* spinner = s.player().SphereLoading->Spinner.get();
    ASSERT_TRUE(spinner);
    engine::Camera* eye = engine::Camera::main();
    ASSERT_TRUE(eye);
    // the spinner's half size in the world: 20 units of a canvas scaled by 0.01
    const float half = 20 * spinner->transform().lossyScale().x;
    // points of the screen around the spinner's centre, which stays put while it turns
    auto brightness = [&](const engine::Texture2D& shot, float dx, float dy) {
        engine::Vec3 centre = spinner->transform().position();
        engine::Vec3 p = eye->WorldToScreenPoint({centre.x + dx * half, centre.y + dy * half, centre.z});
        engine::Color c = shot.GetPixel(int(std::lround(p.x)), shot.height() - 1 - int(std::lround(p.y)));
        return (c.r + c.g + c.b) / 3;
    };
    auto ring = [&](const engine::Texture2D& shot) {
        std::vector<float> around;
        // Sixteen samples 22.5 degrees apart, at 0.86 of the half size, where the band of the ring
        // is expected. Index 0 is to the right of the centre and index 4 straight above it.
        for (int i = 0; i < 16; ++i) {
            double a = i * std::numbers::pi / 8;
            around.push_back(brightness(shot, 0.86f * float(std::cos(a)), 0.86f * float(std::sin(a))));
        }
        return around;
    };
    s.world.RunFrames(1);
    auto first = renderer->Capture();
    ASSERT_TRUE(first);
    auto before = ring(*first);
    float brightest = *std::max_element(before.begin(), before.end());
    EXPECT_GT(brightest, 0.6f) << "no ring drawn";
    EXPECT_LT(brightness(*first, 0, 0), 0.15f) << "the middle of the ring is filled";
    // The point (0.97, 0.97) is about 1.37 half sizes from the centre: inside the square, but
    // outside any circle that fits in it.
    EXPECT_LT(brightness(*first, 0.97f, 0.97f), 0.15f) << "a square's corner is drawn";
    // The ring has to be uneven, with its darkest sample under half the brightest, or its turning
    // could not be seen, by a user or by the comparison below.
    EXPECT_LT(*std::min_element(before.begin(), before.end()), brightest / 2)
        << "the ring looks the same all round";

    s.world.Advance(0.25); // a quarter turn
    auto later = renderer->Capture();
    ASSERT_TRUE(later);
    auto after = ring(*later);
    // The index of the brightest sample stands for the head of the ring. A quarter turn is 4 of
    // the 16 samples, but the test asks only that the index has changed.
    auto head = [](const std::vector<float>& v) { return std::max_element(v.begin(), v.end()) - v.begin(); };
    EXPECT_NE(head(before), head(after)) << "the ring does not turn";
}

// A scene of its own: a player, a sphere and a flat screen, and the stand-alone player over them.
struct StandAlone {
    StandAlone() {
        auto* root = engine::SceneObject::Create("Recorder");
        player = root->AddComponent<engine::video::VideoPlayer>();
        sphere = engine::video::VideoDisplay::CreateSphere("Sphere", root, player)
                     ->GetComponent<engine::video::VideoDisplay>();
        plane = engine::video::VideoDisplay::CreateFlat("Plane", root, player)
                    ->GetComponent<engine::video::VideoDisplay>();
        auto* holder = engine::SceneObject::Create("Controls");
        holder->SetActive(false); // its references first, then its creation
        recorder = holder->AddComponent<vr::MediaCtrRecoder>();
        recorder->mediaPlayer = player;
        recorder->displays.sphere = sphere;
        recorder->displays.plane = plane;
        holder->SetActive(true);
        player->Open(engine::video::PathKind::AbsolutePathOrUrl, "/clip.mp4", true);
        world.RunFrames(1);
    }
    // Both eyes have to exist and to be laid out; a missing one makes the answer false, so the
    // caller needs no check of its own.
    bool SphereIsLeftRight180() const {
        for (const auto& m : {recorder->displays.sphereLeft, recorder->displays.sphereRight})
            if (!m || engine::video::MappingOf(*m) != VideoMapping::Equirect180 ||
                engine::video::PackingOf(*m) != StereoPacking::LeftRight)
                return false;
        return true;
    }
    // Must stay the first data member: members are initialised in the order they are declared, so
    // the world is there before the constructor's body creates scene objects in it. The pointers
    // below are never deleted here.
    engine::testing::World world;
    engine::video::VideoPlayer* player{};
    engine::video::VideoDisplay* sphere{};
    engine::video::VideoDisplay* plane{};
    vr::MediaCtrRecoder* recorder{};
};

TEST(StandAlonePlayer, EveryFirstFrameAndTheSecondButtonLayTheVideoOutAsLeftRight180) {
    StandAlone s;
    // Moves to the flat screen first, so that the test can tell the two effects apart: the first
    // frame lays out the sphere's two eyes but does not bring the sphere back into use.
    s.recorder->SwitchVideoType(132);
    EXPECT_EQ(s.recorder->GetCurrentMediaType(), vr::MediaType::PLANE);
    EXPECT_FALSE(s.sphere->sceneObject()->activeSelf());
    s.world.video().last()->Emit(PlayerEvent::FirstFrameReady);
    s.world.RunFrames(1);
    EXPECT_TRUE(s.SphereIsLeftRight180());
    EXPECT_EQ(s.recorder->GetCurrentMediaType(), vr::MediaType::PLANE) << "111 leaves the display as it is";

    // Whatever a control set meanwhile, the second layout a moment later and the right button set it again.
    engine::video::SetStereoPacking(*s.recorder->displays.sphereLeft, StereoPacking::None);
    s.world.Advance(0.05);
    EXPECT_TRUE(s.SphereIsLeftRight180()) << "again 0.01 s after the first frame";
    engine::video::SetStereoPacking(*s.recorder->displays.sphereRight, StereoPacking::TopBottom);
    // Button 1 is the right one. It is held for a frame, so that the frame's update sees the press
    // before it is released.
    engine::InputSystem::Get().PressPointer(1);
    s.world.RunFrames(1);
    engine::InputSystem::Get().ReleasePointer(1);
    EXPECT_TRUE(s.SphereIsLeftRight180());

    s.recorder->SwitchVideoType(120);
    EXPECT_TRUE(s.sphere->sceneObject()->activeSelf());
    EXPECT_FALSE(s.plane->sceneObject()->activeSelf());
}

TEST(StandAlonePlayer, PlayAndPauseRecordTheStatusOnlyWithTheFlagAndPostNothing) {
    StandAlone s;
    std::vector<std::string> events;
    // Both listeners write to one list. The key is captured by value because the loop variable is
    // gone by the time an event could come.
    for (const char* key : {vr::EventName::VESK_MEDIA_PLAY, vr::EventName::VESK_MEDIA_PAUSE})
        vr::EventDispatcher::Instance().addEventListener(
            key, [&, key](const std::any&) { events.push_back(key); });
    auto& status = vr::ZAVStatusManager::Instance().MediaPlayStatus;
    // The status belongs to a shared instance and may hold a value from before, so it is reset;
    // otherwise the check that Pause(false) leaves it alone would prove nothing.
    status = 0;
    s.recorder->Pause(false);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(s.world.video().last()->wantsPlay);
    // With the flag set the call records its state, 1 for playing and 2 for paused, on top of
    // acting on the playback. Without it, as above, the playback pauses and the status keeps its
    // 0.
    s.recorder->Play(true);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(s.world.video().last()->wantsPlay);
    s.recorder->Pause(true);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace playertest
