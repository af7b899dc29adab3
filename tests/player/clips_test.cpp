// The main scene playing the feed's real clips over HTTP from a fake server: the first frame, the loop at
// the end, a stall midway, a stream that breaks off, and what each eye of the headset sees of a stereo clip.
#include "support/FeedScene.h"

#include "engine/app/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/video/MediaDecoder.h"
#include "engine/video/VideoSystem.h"
#include "player/core/MediaLoadingController.h"
#include "player/vr/PlayerController.h"
#include "shell/PanelName.h"
#include "support/FeedClips.h"
#include "support/Files.h"
#include "support/Pixels.h"
#include "support/RangeReply.h"

#include <atomic>

namespace playertest {
namespace {

using platform::testing::RangeReply;

// The feed of the named clips, served from "/media/NAME.mp4"; a bend, when given, changes the answer to a
// request from a byte on, and the clips then come in small requests, so that it can reach the middle.
struct ClipFeed {
    using Clips = std::vector<std::pair<std::string, int>>;
    using Bend = std::function<void(size_t firstByte, FakeApiServer::Reply&)>;
    explicit ClipFeed(const Clips& clips, Bend bend = {})
        : scene(Works(clips), true, [this, clips, bend] { Serve(clips, bend); }) {}

    static std::vector<json> Works(const Clips& clips) {
        std::vector<json> feed;
        for (const auto& [name, code] : clips)
            feed.push_back(Work(name, code, "server:/media/" + name + ".mp4"));
        return feed;
    }
    void Serve(const Clips& clips, const Bend& bend) {
        engine::Screen::SetResolution(160, 120); // small, for the tests that look at pixels
        if (bend)
            engine::video::VideoSystem::mediaCache().SetChunkSize(16 * 1024);
        for (const auto& clip : clips) {
            std::string bytes = engine::testing::ReadBytes(vr::testing::FeedClip(clip.first));
            scene.server.On("/media/" + clip.first + ".mp4", [bytes, bend](const FakeApiServer::Request& r) {
                auto reply = RangeReply(r, bytes);
                if (bend) {
                    std::string range = r.Header("Range");
                    bend(range.size() > 6 ? std::stoull(range.substr(6)) : 0, reply);
                }
                return reply;
            });
        }
    }
    bool FirstFrame(int n = 1) {
        return scene.world.RunUntil([&] { return scene.Count(vr::EventName::VESK_MEDIA_FIRST_FRAME) >= n; });
    }

    FeedScene scene;
};

// Each clip sounds its own tone, the pitch its script gives it, so what is heard names the clip that plays.
TEST(FeedClips, EachClipSoundsItsOwnPitch) {
    const std::pair<const char*, double> pitches[] = {
        {"mono180", 330}, {"lr180", 370},  {"tb180", 415},  {"mono360", 440}, {"lr360", 494},
        {"tb360", 554},   {"flat2d", 587}, {"flatlr", 659}, {"flattb", 740},  {"live", 784}};
    for (const auto& [name, hz] : pitches) {
        engine::video::MediaDecoder decoder;
        std::string error;
        auto source = engine::video::OpenFileSource(vr::testing::FeedClip(name), &error);
        ASSERT_TRUE(source) << name << ": " << error;
        ASSERT_TRUE(decoder.Open(source, {})) << name << ": " << decoder.error();
        ASSERT_TRUE(decoder.info().hasAudio) << name;
        // rising zero crossings of the left channel, over the whole track
        std::shared_ptr<engine::VideoFrame> frame;
        engine::video::AudioChunk chunk;
        int64_t samples = 0, crossings = 0;
        int16_t previous = 0;
        for (auto step = decoder.Next(frame, chunk); step == engine::video::MediaDecoder::Step::Video ||
                                                     step == engine::video::MediaDecoder::Step::Audio;
             step = decoder.Next(frame, chunk)) {
            if (step != engine::video::MediaDecoder::Step::Audio)
                continue;
            for (size_t i = 0; i < chunk.samples.size(); i += 2, ++samples) {
                crossings += previous < 0 && chunk.samples[i] >= 0;
                previous = chunk.samples[i];
            }
        }
        ASSERT_GT(samples, 48000 * 3) << name;
        EXPECT_NEAR(double(crossings) * 48000 / double(samples), hz, 2) << name;
    }
}

TEST(FeedClips, TheFirstWorkStreamsDrawsAndLoopsAtItsEnd) {
    ClipFeed f({{"lr180", 111}, {"flat2d", 130}});
    FeedScene& s = f.scene;
    ASSERT_TRUE(f.FirstFrame()) << "no first frame of the first work";
    EXPECT_FALSE(s.player().IsJumpVideo());
    EXPECT_NEAR(s.player().GetTimelineRange().duration, 4, 0.1);
    EXPECT_EQ(s.player().GetCurrentMediaType(), vr::MediaType::SPHERE);
    // A 4 s clip: finished once near its end, then it plays again from the start.
    ASSERT_TRUE(
        s.world.RunUntil([&] { return s.Count(vr::EventName::VESK_MEDIA_FINISHED_PLAYING) > 0; }, 30));
    s.world.RunUntil([&] { return s.player().GetCurrentTime() > 0.2 && s.player().GetCurrentTime() < 2; },
                     10);
    EXPECT_LT(s.player().GetCurrentTime(), 2) << "played on from the start";
    EXPECT_EQ(s.Count(vr::EventName::VESK_MEDIA_FINISHED_PLAYING), 1);
    EXPECT_TRUE(s.player().IsPlaying());

    s.player().Next();
    ASSERT_TRUE(f.FirstFrame(2));
    EXPECT_EQ(s.player().GetCurrentMediaType(), vr::MediaType::PLANE);
}

TEST(FeedClips, ASlowServerMidwayStallsThePlaybackAndShowsTheIndicator) {
    std::atomic<bool> held{false};
    ClipFeed f({{"lr360", 121}}, [&](size_t first, FakeApiServer::Reply& reply) {
        if (first >= 64 * 1024 && !held.exchange(true))
            reply.delaySeconds = 3;
    });
    FeedScene& s = f.scene;
    ASSERT_TRUE(f.FirstFrame());
    EXPECT_FALSE(s.player().SphereLoading->IsShow());
    EXPECT_TRUE(
        s.world.RunUntil([&] { return s.queue().isStalled && s.player().SphereLoading->IsShow(); }, 10))
        << "no stall shown while the server held the rest of the clip";
    EXPECT_TRUE(s.world.RunUntil(
        [&] { return !s.player().SphereLoading->IsShow() && s.player().GetCurrentTime() > 2.5; }, 10))
        << "it did not go once the bytes came";
}

TEST(FeedClips, AStreamThatBreaksOffIsReportedOnceAndTheQueueStays) {
    // From the middle of the clip on every answer breaks before its first byte: the first frames play, the
    // rest never comes. (An answer that brings some bytes is progress: the next one goes on from them.)
    ClipFeed f({{"mono180", 110}, {"tb180", 112}}, [](size_t first, FakeApiServer::Reply& reply) {
        if (first >= 32 * 1024) {
            reply.body.clear();
            reply.fault = FakeApiServer::Fault::CutBody;
        }
    });
    FeedScene& s = f.scene;
    ASSERT_TRUE(f.FirstFrame());
    ASSERT_TRUE(s.world.RunUntil([&] { return s.world.log().Contains("cannot play work"); }, 30));
    s.world.RunFrames(5);
    EXPECT_EQ(s.world.log().Matching("cannot play work").size(), 1u);
    EXPECT_TRUE(s.ui().GetBaseUIFormWithName(vr::PanelName::ZAV_LOAD_VIEW));
    EXPECT_EQ(s.queue().PlaylistIndex(), 0);
    EXPECT_EQ(s.queue().Items().size(), 2u);
}

// The headset's two eye cameras share the screen: the left eye its left half, the right eye its right.
TEST(FeedClips, EachEyeSeesItsOwnHalfOfALeftRightClipWith3DOn) {
    ClipFeed f({{"lr180", 111}});
    FeedScene& s = f.scene;
    std::string why;
    auto renderer = engine::Renderer::Create({}, &why);
    if (!renderer) {
        if (engine::testing::HasMesa() || std::getenv("CI"))
            FAIL() << "the headless renderer does not start: " << why;
        GTEST_SKIP() << "no Mesa driver on this machine: " << why;
    }
    ASSERT_TRUE(f.FirstFrame());
    // In VR mode (a desktop starts in normal mode), with the menu over the picture gone; the clip's colour
    // (left red, right blue) outweighs its white grid.
    vr::PlayerController::instence()->SetToVRMode();
    s.ui().CloseUIForms(vr::PanelName::ZAV_MAIN_MENU_PANEL);
    s.world.RunFrames(3);
    auto eyeColours = [&] {
        s.world.RunFrames(1);
        auto shot = renderer->Capture();
        EXPECT_TRUE(shot);
        // between the grid's lines, above the mark and the number
        auto at = [&](int x) { return shot ? shot->GetPixel(x, 30) : engine::Color{}; };
        return std::pair{at(28), at(108)};
    };
    auto isRed = [](engine::Color c) { return c.r > 0.4f && c.r > 2 * c.b; };
    auto isBlue = [](engine::Color c) { return c.b > 0.4f && c.b > 2 * c.r; };

    s.player().Open3DEffect();
    auto [left, right] = eyeColours();
    EXPECT_TRUE(isRed(left)) << "the left eye: " << left;
    EXPECT_TRUE(isBlue(right)) << "the right eye: " << right;

    s.player().Close3DEffect();
    std::tie(left, right) = eyeColours();
    EXPECT_TRUE(isRed(left)) << left;
    EXPECT_TRUE(isRed(right)) << "3D off: both eyes see the left picture, " << right;
}

} // namespace
} // namespace playertest
