#include "Clips.h"
#include "PlayerFixture.h"

#include "engine/video/FfmpegPlayback.h"
#include "engine/video/MediaDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

namespace vidtest {
namespace {

using engine::video::ByteSource;
using engine::video::PathKind;
using engine::video::PlayerError;

struct ClipCase {
    Clip clip;
    const char* codec;
    bool audio;
    float rate;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.codec << (c.audio ? " with AAC" : "") << " at rate " << c.rate;
}

class PlaysClip : public ::testing::TestWithParam<ClipCase> {};

// Every frame comes out of the decoder, in order, and the events arrive once each and in order.
TEST_P(PlaysClip, DecodesEveryFrameAndReportsEventsInOrder) {
    auto c = GetParam();
    PlayerFixture f(true);
    f.player->SetPlaybackRate(c.rate);
    f.player->Open(PathKind::AbsolutePathOrUrl, ClipPath(c.clip), true);
    int lastShown = -1;
    bool ordered = true;
    ASSERT_TRUE(f.world.RunUntil(
        [&] {
            if (auto fr = f.player->currentFrame()) {
                int n = FrameNumberOf(*fr);
                ordered &= n >= lastShown && n == fr->frameNumber;
                lastShown = n;
            }
            return f.Saw(PlayerEvent::FinishedPlaying) || f.Saw(PlayerEvent::Error);
        },
        20));
    EXPECT_TRUE(ordered);
    std::vector<PlayerEvent> once = {PlayerEvent::MetaDataReady, PlayerEvent::ReadyToPlay,
                                     PlayerEvent::Started, PlayerEvent::FirstFrameReady,
                                     PlayerEvent::FinishedPlaying};
    EXPECT_EQ(f.events, once);
    EXPECT_EQ(f.player->stats().decoded, kFrames);
    EXPECT_EQ(lastShown, kFrames - 1);
    EXPECT_NEAR(f.player->duration(), 2.0, c.audio ? 0.05 : 1e-3);
    EXPECT_EQ(f.player->videoWidth(), 160);
    EXPECT_EQ(f.player->videoHeight(), 96);
    EXPECT_DOUBLE_EQ(f.player->frameRate(), kFps);
    EXPECT_FALSE(f.player->isPlaying());
    EXPECT_TRUE(f.player->isFinished());
    EXPECT_NEAR(f.player->position(), f.player->duration(), 1e-6);
    // bounded in bytes: within the budget, or the two frames that always fit
    size_t frameBytes = 160 * 96 + 2 * 80 * 48;
    EXPECT_LE(f.player->queuedBytesPeak(),
              std::max(engine::video::FfmpegPlayback::kQueueBytesMax, 2 * frameBytes + frameBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, PlaysClip,
    ::testing::Values(ClipCase{Clip::H264, "h264", false, 4}, ClipCase{Clip::H264Aac, "h264", true, 1},
                      ClipCase{Clip::Mpeg4, "mpeg4", false, 4}, ClipCase{Clip::Mpeg4Aac, "mpeg4", true, 4}),
    [](const auto& info) { return std::string(info.param.codec) + (info.param.audio ? "_aac" : ""); });

// A seek shows the first frame at or after the time, also while paused, and a pause holds it there.
TEST(Player, SeekLandsOnTheFrameAtOrAfterTheTimeAndPauseHoldsIt) {
    PlayerFixture f(true);
    f.player->Open(PathKind::AbsolutePathOrUrl, ClipPath(Clip::H264Aac), false);
    f.player->Seek(0.8); // before the length is known
    ASSERT_TRUE(f.WaitFor(PlayerEvent::FirstFrameReady));
    f.world.RunFrames(3);
    EXPECT_EQ(FrameNumberOf(*f.player->currentFrame()), 20);
    EXPECT_FALSE(f.player->isPlaying());
    struct {
        double time;
        int frame;
    } cases[] = {{1.0, 25}, {0.5, 13}, {1.21, 31}, {0.04, 1}, {0.0, 0}, {1.96, 49}};
    for (auto c : cases) {
        auto before = f.player->currentFrame();
        f.player->Seek(c.time);
        ASSERT_TRUE(f.world.RunUntil(
            [&] { return f.player->currentFrame() != before || c.frame == FrameNumberOf(*before); }));
        f.world.RunFrames(3);
        EXPECT_EQ(FrameNumberOf(*f.player->currentFrame()), c.frame) << "seek to " << c.time;
        EXPECT_DOUBLE_EQ(f.player->position(), c.time);
    }
    f.player->Seek(0.4);
    f.player->Play();
    ASSERT_TRUE(f.world.RunUntil([&] { return f.player->position() > 0.7; }));
    f.player->Pause();
    f.world.RunFrames(1);
    double held = f.player->position();
    int heldFrame = FrameNumberOf(*f.player->currentFrame());
    f.world.RunUntil([] { return false; }, 0.3);
    EXPECT_DOUBLE_EQ(f.player->position(), held);
    EXPECT_EQ(FrameNumberOf(*f.player->currentFrame()), heldFrame);
    EXPECT_TRUE(f.player->isPaused());
    f.player->Play();
    EXPECT_TRUE(f.world.RunUntil([&] { return f.player->position() > held + 0.2; }));
    EXPECT_EQ(f.Count(PlayerEvent::FirstFrameReady), 1);
}

TEST(Player, LoopingStartsOverWithoutRepeatingOnceOnlyEvents) {
    PlayerFixture f(true);
    f.player->SetLooping(true);
    f.player->SetPlaybackRate(4);
    f.player->Open(PathKind::AbsolutePathOrUrl, ClipPath(Clip::Mpeg4), true);
    double highest = 0;
    bool wrapped = false;
    ASSERT_TRUE(f.world.RunUntil([&] {
        double p = f.player->position();
        wrapped |= highest > 1.5 && p < 1.0;
        highest = std::max(highest, p);
        return wrapped && p > 0.5;
    }));
    EXPECT_TRUE(f.player->isPlaying());
    EXPECT_EQ(f.Count(PlayerEvent::FirstFrameReady), 1);
    EXPECT_EQ(f.Count(PlayerEvent::Started), 1);
    EXPECT_FALSE(f.Saw(PlayerEvent::FinishedPlaying));
    EXPECT_GT(f.player->stats().decoded, kFrames);
}

TEST(Player, StereoClipKeepsBothEyesSideBySide) {
    PlayerFixture f(true);
    f.player->Open(PathKind::AbsolutePathOrUrl, ClipPath(Clip::Stereo), false);
    ASSERT_TRUE(f.WaitFor(PlayerEvent::FirstFrameReady));
    EXPECT_EQ(f.player->videoWidth(), 2 * f.player->videoHeight());
    auto& fr = *f.player->currentFrame();
    EXPECT_NEAR(MeanLuma(fr, 8, 8, 120, 120), 60, 4);
    EXPECT_NEAR(MeanLuma(fr, 136, 8, 248, 120), 200, 4);
}

TEST(Player, BadInputEndsInTheErrorEventWithALogLine) {
    struct {
        std::string path;
        PlayerError code;
        const char* says;
    } cases[] = {
        {ClipPath(Clip::NotMedia), PlayerError::LoadFailed, "not a media file"},
        {ClipPath(Clip::Truncated), PlayerError::DecodeFailed, "ends early"},
        {ClipPath(Clip::UnknownCodec), PlayerError::DecodeFailed, "no decoder"},
        {"/nonexistent/clip.mp4", PlayerError::LoadFailed, "cannot open"},
        {"", PlayerError::LoadFailed, "no path"},
    };
    for (auto& c : cases) {
        PlayerFixture f(true);
        PlayerError got = PlayerError::None;
        f.player->events.Add([&](engine::video::VideoPlayer&, PlayerEvent e, PlayerError code) {
            if (e == PlayerEvent::Error)
                got = code;
        });
        f.player->Open(PathKind::AbsolutePathOrUrl, c.path, true);
        ASSERT_TRUE(f.WaitFor(PlayerEvent::Error, 20)) << c.path;
        EXPECT_EQ(got, c.code) << c.path;
        EXPECT_EQ(f.player->lastError(), c.code);
        EXPECT_NE(f.player->lastErrorMessage().find(c.says), std::string::npos)
            << f.player->lastErrorMessage();
        EXPECT_TRUE(f.world.log().Contains("[Video]: " + c.path)) << c.path;
        f.world.RunFrames(5);
        EXPECT_EQ(f.Count(PlayerEvent::Error), 1);
        EXPECT_FALSE(f.Saw(PlayerEvent::FinishedPlaying));
    }
}

// Closing or destroying a player while its worker decodes ends the worker at once.
// A disk that turns slower than the video needs once `slow` is set: each read brings half of what
// 10 ms of the clip take, after a 10 ms pause. It never says it waits, so the player is late, not stalled.
class SlowSource final : public engine::video::ByteSource {
public:
    SlowSource(std::shared_ptr<ByteSource> inner, int64_t bytesPerRead,
               std::shared_ptr<std::atomic<bool>> slow)
        : m_inner(std::move(inner)), m_bytesPerRead(bytesPerRead), m_slow(std::move(slow)) {}
    int64_t Read(int64_t offset, uint8_t* out, int64_t n) override {
        if (*m_slow) {
            for (int i = 0; i < 10 && !m_cancelled; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            n = std::min(n, m_bytesPerRead);
        }
        return m_cancelled ? -1 : m_inner->Read(offset, out, n);
    }
    int64_t Size() override { return m_inner->Size(); }
    int64_t Available() override { return m_inner->Available(); }
    void Cancel() override { m_cancelled = true; }

private:
    std::shared_ptr<ByteSource> m_inner;
    int64_t m_bytesPerRead;
    std::shared_ptr<std::atomic<bool>> m_slow;
    std::atomic<bool> m_cancelled{false};
};

// One decoder thread, silent sound.
engine::video::FfmpegPlayback::Config QuietConfig() {
    engine::video::FfmpegPlayback::Config config;
    config.decoderThreads = 1;
    config.audio = engine::video::AudioOutputKind::Silent;
    return config;
}

// QuietConfig reading through a SlowSource.
engine::video::FfmpegPlayback::Config SlowConfig(int64_t perRead, std::shared_ptr<std::atomic<bool>> slow) {
    auto config = QuietConfig();
    config.openSource = [perRead, slow](const std::string& location,
                                        std::string* error) -> std::shared_ptr<ByteSource> {
        auto file = engine::video::OpenFileSource(location, error);
        return file ? std::make_shared<SlowSource>(file, perRead, slow) : nullptr;
    };
    return config;
}

// A decoder that cannot keep up: the clock still runs in real time (the sound runs dry and real time
// takes over), what comes too late is dropped or shown late and counted, and the player says it is behind.
TEST(Player, KeepsRealTimeWhenTheDecoderFallsBehind) {
    const std::string clip = ClipPath(Clip::Big); // 10 s
    auto slow = std::make_shared<std::atomic<bool>>(false);
    int64_t perRead = std::max<int64_t>(64, static_cast<int64_t>(ReadFile(clip).size()) / 10 / 100 / 2);
    auto config = SlowConfig(perRead, slow);
    engine::video::FfmpegPlayback playback(config);
    playback.Open(clip, true);
    using Clock = std::chrono::steady_clock;
    std::vector<engine::video::BackendEvent> events;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!playback.frame() && Clock::now() < deadline) {
        playback.Update(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(playback.frame());
    *slow = true;
    // the clock as of an update against the time of that update
    playback.Update(events);
    auto t0 = Clock::now();
    double p0 = playback.state().position;
    bool saidBehind = false;
    double lag = 0;
    double wall = 0;
    while (wall < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        playback.Update(events);
        wall = std::chrono::duration<double>(Clock::now() - t0).count();
        saidBehind |= playback.state().stats.behind;
        lag = std::max(lag, playback.state().stats.lag);
    }
    auto st = playback.state();
    // each switch between the sound and real time once cost the clock a frame's wait: 3-7% slow
    EXPECT_NEAR(st.position - p0, wall, 0.03 * wall) << "the clock runs in real time";
    EXPECT_TRUE(saidBehind);
    EXPECT_GT(st.stats.dropped + st.stats.late, 0);
    EXPECT_GT(lag, 0.1);
    EXPECT_FALSE(st.stalled);
}

// The big clip opened through a SlowSource that is slow from the start (a picture takes about a third of
// a second to come), updated until its first picture is up.
struct SlowStart {
    using Clock = std::chrono::steady_clock;
    std::shared_ptr<std::atomic<bool>> slow = std::make_shared<std::atomic<bool>>(true);
    engine::video::FfmpegPlayback playback;
    std::vector<engine::video::BackendEvent> events;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    std::shared_ptr<const engine::VideoFrame> first;

    SlowStart()
        : playback(
              SlowConfig(std::max<int64_t>(64, static_cast<int64_t>(ReadFile(ClipPath(Clip::Big)).size()) /
                                                   10 / 100 / 10),
                         slow)) {
        playback.Open(ClipPath(Clip::Big), true);
        while (!playback.frame() && Clock::now() < deadline) {
            playback.Update(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        first = playback.frame();
    }
};

// The clock starts once the decoder has the picture after the first one too, and then waits a frame's
// time at most for the one after that: when they are slow to come, each is handed on as the next
// picture before it falls due (in time to reach the screen), rather than due the moment it comes.
TEST(Player, TheClockWaitsAtTheFirstPictureForTheNextAndAFrameForTheOneAfter) {
    SlowStart f;
    ASSERT_TRUE(f.first);
    auto& playback = f.playback;
    auto& events = f.events;
    auto first = f.first;
    auto deadline = f.deadline;
    using Clock = SlowStart::Clock;
    double start = playback.state().position;
    bool stood = true;
    std::shared_ptr<const engine::VideoFrame> next;
    Clock::time_point nextCame{}, ran{};
    while (playback.frame() == first && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        playback.Update(events);
        if (ran == Clock::time_point{} && playback.state().position != start)
            ran = Clock::now();
        if (playback.frame() != first)
            break;
        if (playback.nextFrame() && !next) {
            next = playback.nextFrame();
            nextCame = Clock::now();
        }
        if (!next)
            stood &= playback.state().position == start;
    }
    ASSERT_NE(playback.frame(), first);
    EXPECT_TRUE(stood) << "the clock ran while only the first picture was there";
    EXPECT_EQ(playback.frame(), next) << "the second picture was due the moment it came";
    // the third takes a third of a second to come here: waited for a frame (1/30 s), not until it comes
    double waited = std::chrono::duration<double>(ran - nextCame).count();
    EXPECT_GT(waited, 0.025);
    EXPECT_LT(waited, 0.2);
}

// A long frame of the app's while the clock waits at the first picture (the decoder's burst comes
// meanwhile): the clock starts at the update that sees the pictures, as the sound does, so none of them
// is due at once and dropped.
TEST(Player, TheClockStartsFromTheUpdateItMayRunIn) {
    SlowStart f;
    ASSERT_TRUE(f.first);
    auto& playback = f.playback;
    auto& events = f.events;
    auto first = f.first;
    ASSERT_FALSE(playback.nextFrame()) << "the decoder was not slow";
    double start = playback.state().position;
    *f.slow = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    playback.Update(events);
    auto st = playback.state();
    EXPECT_LT(st.position - start, 0.02);
    EXPECT_EQ(playback.frame(), first);
    EXPECT_EQ(st.stats.dropped, 0);
}

// Where the first picture went to the GPU by the renderer's upload thread (as `onGpu` says), the clock
// also waits at it for the next one to be there: the first pictures of a size each get new planes, at 8K
// slower to make than a frame lasts. A next picture that never gets there holds it up a little only.
TEST(Player, TheClockWaitsAtTheFirstPictureUntilTheNextIsOnTheGpu) {
    using Clock = std::chrono::steady_clock;
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "the next picture reaches the GPU" : "the next picture never gets there");
        engine::video::FfmpegPlayback playback(QuietConfig());
        playback.Open(ClipPath(Clip::H264Aac), true);
        std::vector<engine::video::BackendEvent> events;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        auto update = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            playback.Update(events);
        };
        while (!playback.frame() && Clock::now() < deadline)
            update();
        auto first = playback.frame();
        ASSERT_TRUE(first);
        first->drawn = first->onGpu = true; // the renderer's first draw of it
        double start = playback.state().position;
        // the decoder has the two pictures after it: it waits no longer for them
        while (!playback.laterFrame() && Clock::now() < deadline)
            update();
        auto next = playback.nextFrame();
        ASSERT_TRUE(next && playback.laterFrame());
        auto since = Clock::now();
        while (Clock::now() - since < std::chrono::milliseconds(50))
            update();
        EXPECT_EQ(playback.state().position, start) << "the clock ran while the next picture was on its way";
        EXPECT_TRUE(playback.frame() == first);
        if (marked)
            next->onGpu = true;
        while (playback.frame() == first && Clock::now() < deadline)
            update();
        EXPECT_TRUE(playback.frame() == next);
        EXPECT_EQ(playback.state().stats.dropped, 0);
        double waited = std::chrono::duration<double>(Clock::now() - since).count();
        if (!marked) {
            EXPECT_LT(waited, engine::video::FfmpegPlayback::kStartUploadWait + 0.5);
        }
        // A seek within the same picture size reuses the planes: no wait for the GPU there.
        playback.Seek(0.5);
        while ((!playback.frame() || playback.frame()->time < 0.4) && Clock::now() < deadline)
            update();
        auto landed = playback.frame();
        ASSERT_TRUE(landed && landed->time >= 0.4);
        landed->drawn = landed->onGpu = true;
        while (!playback.laterFrame() && Clock::now() < deadline)
            update();
        double at = playback.state().position;
        auto queued = Clock::now();
        while (playback.state().position == at && Clock::now() < deadline)
            update();
        double stood = std::chrono::duration<double>(Clock::now() - queued).count();
        EXPECT_LT(stood, engine::video::FfmpegPlayback::kStartUploadWait * 0.6)
            << "after a seek the clock stood " << stood << " s, waiting for the GPU";
    }
}

// A sound device that runs slow: it takes 8 ms of sound every 10 ms, and says when it last got any.
class SlowDeviceOutput final : public engine::video::AudioOutput {
public:
    using Clock = std::chrono::steady_clock;
    SlowDeviceOutput(int rate, int channels, Pull pull) : m_rate(rate), m_channels(channels) {
        m_thread = std::thread([this, pull = std::move(pull)] {
            int frames = m_rate * 8 / 1000;
            std::vector<int16_t> buffer(static_cast<size_t>(frames * m_channels));
            auto next = Clock::now();
            while (!m_stop) {
                pull(buffer.data(), frames);
                if (std::any_of(buffer.begin(), buffer.end(), [](int16_t v) { return std::abs(v) > 100; }))
                    m_heardAt = Clock::now().time_since_epoch().count();
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~SlowDeviceOutput() override {
        m_stop = true;
        m_thread.join();
    }
    int rate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    double SilentFor() const {
        return std::chrono::duration<double>(Clock::now().time_since_epoch() -
                                             Clock::duration(m_heardAt.load()))
            .count();
    }

private:
    int m_rate, m_channels;
    std::atomic<bool> m_stop{false};
    std::atomic<Clock::rep> m_heardAt{0};
    std::thread m_thread;
};

// The clock follows the sound's own pace (a slow device's 0.8), runs in real time while a late decoder
// leaves the sound dry, and follows the sound again once the decoder has caught up: no switch costs time.
TEST(Player, FollowsTheSoundAgainOnceItComesBackAfterRunningDry) {
    const std::string clip = ClipPath(Clip::Big);
    auto slow = std::make_shared<std::atomic<bool>>(false);
    int64_t perRead = std::max<int64_t>(64, static_cast<int64_t>(ReadFile(clip).size()) / 10 / 100 / 10);
    SlowDeviceOutput* device = nullptr;
    engine::video::FfmpegPlayback::Config config;
    config.decoderThreads = 1;
    config.makeAudio = [&](int rate, int channels, engine::video::AudioOutput::Pull pull) {
        auto out = std::make_unique<SlowDeviceOutput>(rate, channels, std::move(pull));
        device = out.get();
        return out;
    };
    config.openSource = [&](const std::string& location, std::string* error) -> std::shared_ptr<ByteSource> {
        auto file = engine::video::OpenFileSource(location, error);
        return file ? std::make_shared<SlowSource>(file, perRead, slow) : nullptr;
    };
    engine::video::FfmpegPlayback playback(config);
    playback.Open(clip, true);
    using Clock = std::chrono::steady_clock;
    std::vector<engine::video::BackendEvent> events;
    // updates until `done` or the deadline; the clock's advance against the time that took
    auto run = [&](double seconds, const std::function<bool()>& done) {
        playback.Update(events);
        auto t0 = Clock::now();
        double p0 = playback.state().position;
        double wall = 0;
        while (wall < seconds && !done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            playback.Update(events);
            wall = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        return std::pair{playback.state().position - p0, wall};
    };
    auto never = [] { return false; };
    run(10, [&] { return device && device->SilentFor() < 0.05; });
    ASSERT_TRUE(device && device->SilentFor() < 0.05) << "no sound";
    auto [led, ledWall] = run(1, never);
    EXPECT_NEAR(led / ledWall, 0.8, 0.06) << "the clock follows the sound";

    *slow = true;
    run(10, [&] { return device->SilentFor() > 0.3; });
    ASSERT_GT(device->SilentFor(), 0.3) << "the sound never ran dry";
    auto [dry, dryWall] = run(1, never);
    EXPECT_NEAR(dry / dryWall, 1.0, 0.03) << "the clock runs in real time while the sound is dry";

    *slow = false;
    auto [back, backWall] = run(10, [&] { return device->SilentFor() < 0.05; });
    ASSERT_LT(device->SilentFor(), 0.05) << "the sound never came back";
    EXPECT_GE(back, 0.8 * backWall - 0.03) << "the clock stood still while the decoder caught up";
    auto [again, againWall] = run(1, never);
    EXPECT_NEAR(again / againWall, 0.8, 0.06) << "the clock follows the sound again";
}

// A sound output that takes its samples in chunks of 100 ms (as some devices do, and a loaded machine
// makes of any): frames still fall due one by one between the takes instead of two or three at each,
// so nothing is dropped that could be shown.
class ChunkyOutput final : public engine::video::AudioOutput {
public:
    ChunkyOutput(int rate, int channels, Pull pull) : m_rate(rate), m_channels(channels) {
        m_thread = std::thread([this, pull = std::move(pull)] {
            std::vector<int16_t> buffer(static_cast<size_t>(m_rate / 10 * m_channels));
            auto next = std::chrono::steady_clock::now();
            while (!m_stop) {
                pull(buffer.data(), m_rate / 10);
                next += std::chrono::milliseconds(100);
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~ChunkyOutput() override {
        m_stop = true;
        m_thread.join();
    }
    int rate() const override { return m_rate; }
    int channels() const override { return m_channels; }

private:
    int m_rate, m_channels;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(Player, FramesFallDueOneByOneBetweenTheSoundOutputsTakes) {
    engine::video::FfmpegPlayback::Config config;
    config.decoderThreads = 1;
    config.makeAudio = [](int rate, int channels, engine::video::AudioOutput::Pull pull) {
        return std::make_unique<ChunkyOutput>(rate, channels, std::move(pull));
    };
    engine::video::FfmpegPlayback playback(config);
    playback.Open(ClipPath(Clip::H264Aac), true);
    std::vector<engine::video::BackendEvent> events;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!playback.state().finished && Clock::now() < deadline) {
        playback.Update(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    auto st = playback.state();
    ASSERT_TRUE(st.finished);
    // taken up to the clock at each take, 2.5 frames fell due at once: more than half were dropped
    EXPECT_LE(st.stats.dropped, kFrames / 10) << st.stats.shown << " shown";
    EXPECT_GE(st.stats.shown, kFrames - kFrames / 10);
}

// While the main thread takes no frames (a long frame of its own) the sound plays on, and the worker
// decodes on to reach the sound's packets: the frames the sound has passed are let go as they come,
// not held until the queue's most bytes.
TEST(Player, FramesTheSoundPassedAreLetGoWhileNoneAreTaken) {
    engine::video::FfmpegPlayback::Config config;
    config.decoderThreads = 1;
    config.makeAudio = [](int rate, int channels, engine::video::AudioOutput::Pull pull) {
        return std::make_unique<ChunkyOutput>(rate, channels, std::move(pull));
    };
    engine::video::FfmpegPlayback playback(config);
    playback.Open(ClipPath(Clip::H264Aac), true);
    std::vector<engine::video::BackendEvent> events;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // taken up for a tenth of a second once playing, so that the sound plays
    while (Clock::now() < deadline) {
        playback.Update(events);
        if (playback.state().playing && playback.frame() && deadline - Clock::now() > std::chrono::seconds(1))
            deadline = Clock::now() + std::chrono::milliseconds(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    ASSERT_TRUE(playback.state().playing);
    int before = playback.state().framesQueuedPeak;
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    playback.Update(events);
    auto st = playback.state();
    EXPECT_LE(st.framesQueuedPeak, std::max(before, 12)) << st.stats.dropped << " dropped";
    EXPECT_GE(st.stats.dropped, 15) << "the frames passed meanwhile count as dropped";
}

// A picture the renderer drew around (its upload outrun by the next one) and never drew did not reach
// the screen: it counts as dropped, not shown. Here every other picture is drawn around.
TEST(Player, PicturesNeverDrawnCountAsDroppedNotShown) {
    engine::video::FfmpegPlayback playback(QuietConfig());
    playback.Open(ClipPath(Clip::H264Aac), true);
    std::vector<engine::video::BackendEvent> events;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    int64_t around = 0;
    std::shared_ptr<const engine::VideoFrame> last;
    while (!playback.state().finished && Clock::now() < deadline) {
        playback.Update(events);
        auto frame = playback.frame();
        if (frame && frame != last) {
            last = frame;
            bool drawnAround = frame->frameNumber % 2 == 1;
            frame->drawnAround = drawnAround;
            frame->drawn = !drawnAround;
            around += drawnAround;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    auto st = playback.state();
    ASSERT_TRUE(st.finished);
    ASSERT_GE(around, kFrames / 3);
    // the last picture stays on screen: its count is settled only when another replaces it
    EXPECT_LE(st.stats.shown, kFrames - around + 1);
    EXPECT_GE(st.stats.dropped, around - 1);
    EXPECT_EQ(st.stats.shown + st.stats.dropped, kFrames);
}

// Frame threads by picture size and rate: a few for a small picture (each delays the first picture),
// most cores for 8K, never fewer than two nor more than the cores and one.
TEST(Decoder, ThreadsFollowThePictureSizeAndRate) {
    struct Case {
        int width, height;
        double fps;
        int cores, atLeast, atMost;
    } cases[] = {
        {160, 96, 25, 15, 2, 2},    {1280, 720, 60, 15, 2, 4},    {1920, 1080, 30, 15, 2, 4},
        {3840, 1920, 30, 15, 3, 5}, {7680, 3840, 30, 15, 10, 12}, {7680, 3840, 60, 15, 16, 16},
        {7680, 3840, 60, 4, 5, 5},  {0, 0, 0, 1, 2, 2},
    };
    for (const auto& c : cases) {
        int n = engine::video::MediaDecoder::DecoderThreadsFor(c.width, c.height, c.fps, c.cores);
        EXPECT_GE(n, c.atLeast) << c.width << "x" << c.height << "@" << c.fps;
        EXPECT_LE(n, c.atMost) << c.width << "x" << c.height << "@" << c.fps;
    }
}

// Every picture handed on holds what the ffmpeg tool decodes of it, row by row: with frame threads, at a
// size whose rows must be widened, at 10 bits, full range, at a size whose buffers take huge pages, and
// past a size change mid-stream; a picture kept after its decoder is gone still holds its rows.
TEST(Decoder, EveryPictureIsTheToolsOwnDecodeOfIt) {
    struct Case {
        const char* name;
        std::vector<std::string> parts; // encoded one after another into one stream
        int threads;
    };
    const std::string x264 = " -c:v libx264 -preset ultrafast";
    const Case cases[] = {
        {"odd_250x142.mp4", {"testsrc2=s=250x142:r=25:d=1" + x264 + " -bf 2 -pix_fmt yuv420p"}, 4},
        {"hevc10_200x120.mkv",
         {"testsrc2=s=200x120:r=25:d=1 -c:v libx265 -x265-params log-level=none -pix_fmt yuv420p10le"},
         3},
        {"full_1080p.mp4", {"testsrc2=s=1920x1080:r=25:d=0.4" + x264 + " -pix_fmt yuvj420p"}, 4},
        {"resized.h264",
         {"testsrc2=s=96x64:r=25:d=0.4" + x264 + " -pix_fmt yuv420p -f h264",
          "testsrc2=s=1282x722:r=25:d=0.4" + x264 + " -pix_fmt yuv420p -f h264"},
         4},
    };
    const auto dir = std::filesystem::path(VIDRO_BUILD_DIR) / "video-fixtures";
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = (dir / c.name).string(), raw = clip + ".yuv";
        if (!std::filesystem::exists(raw)) {
            std::string bytes;
            for (size_t i = 0; i < c.parts.size(); ++i) {
                std::string part =
                    clip + ".part" + std::to_string(i) + std::filesystem::path(clip).extension().string();
                std::string make =
                    "ffmpeg -nostdin -y -loglevel error -f lavfi -i " + c.parts[i] + " \"" + part + "\"";
                ASSERT_EQ(std::system(make.c_str()), 0) << make;
                bytes += ReadFile(part);
            }
            std::ofstream(clip, std::ios::binary) << bytes;
            // the tool's own decode, in the decoder's layout, each picture at its own size
            std::string decode = "ffmpeg -nostdin -y -loglevel error -i \"" + clip +
                                 "\" -autoscale 0 -f rawvideo \"" + raw + ".tmp\" && mv \"" + raw +
                                 ".tmp\" \"" + raw + "\"";
            ASSERT_EQ(std::system(decode.c_str()), 0) << decode;
        }
        const std::string tool = ReadFile(raw);
        size_t at = 0;
        int pictures = 0;
        std::set<std::pair<int, int>> sizes;
        // rows compared against the tool's from `at` on; false at the first that differs
        auto same = [&](const engine::VideoFrame& f, size_t& from) {
            for (int p = 0; p < 3; ++p) {
                size_t row = size_t(f.PlaneWidth(p)) * size_t(f.bytesPerSample());
                for (int y = 0; y < f.PlaneHeight(p); ++y, from += row)
                    if (from + row > tool.size() ||
                        std::memcmp(f.Plane(p) + size_t(y) * size_t(f.strides[size_t(p)]), tool.data() + from,
                                    row) != 0)
                        return false;
            }
            return true;
        };
        std::shared_ptr<engine::VideoFrame> first;
        {
            engine::video::MediaDecoder decoder;
            engine::video::MediaDecoder::Options options;
            options.threads = c.threads;
            std::string error;
            auto source = engine::video::OpenFileSource(clip, &error);
            ASSERT_TRUE(source) << error;
            ASSERT_TRUE(decoder.Open(source, options)) << decoder.error();
            std::shared_ptr<engine::VideoFrame> frame;
            engine::video::AudioChunk audio;
            engine::video::MediaDecoder::Step step;
            while ((step = decoder.Next(frame, audio)) == engine::video::MediaDecoder::Step::Video) {
                ASSERT_TRUE(frame->buffers) << "picture " << pictures << " was copied";
                ASSERT_TRUE(same(*frame, at)) << "picture " << pictures << " differs from the tool's";
                sizes.insert({frame->width, frame->height});
                if (!first)
                    first = frame;
                ++pictures;
            }
            EXPECT_EQ(step, engine::video::MediaDecoder::Step::End) << decoder.error();
        }
        EXPECT_EQ(at, tool.size()) << pictures << " pictures, fewer than the tool's";
        EXPECT_EQ(sizes.size(), c.parts.size());
        ASSERT_TRUE(first);
        size_t from = 0;
        EXPECT_TRUE(same(*first, from)) << "the first picture changed after its decoder went";
    }
}

// The ffmpeg tool's answer to a command, its standard output whole.
std::string ToolOutput(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// An MP4 opened from what its header says knows what ffprobe (which probes the streams) says of it:
// sizes, rate, duration, codecs, and the times of its first pictures and sound, also where both streams
// start late, each at its own time.
TEST(Decoder, WhatAnMp4SaysOfItselfIsWhatProbingItFinds) {
    struct Case {
        const char* name;
        std::string make;
    };
    const std::string sound = " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1";
    const Case cases[] = {
        {"header_h264.mp4", "-f lavfi -i testsrc2=s=320x160:r=30:d=1" + sound +
                                " -c:v libx264 -preset ultrafast -c:a aac -shortest"},
        {"header_h264_bframes.mp4", "-f lavfi -i testsrc2=s=256x144:r=60:d=1 -f lavfi -i "
                                    "sine=sample_rate=24000:duration=1 -c:v libx264 -preset veryfast -bf 3 "
                                    "-c:a aac -ac 1 -shortest"},
        {"header_hevc.mp4", "-f lavfi -i testsrc2=s=320x160:r=25:d=1" + sound +
                                " -c:v libx265 -x265-params log-level=none -c:a aac -shortest"},
        {"header_late_streams.mp4", "-f lavfi -i testsrc2=s=160x96:r=30:d=1" + sound +
                                        " -vf setpts=PTS+0.3/TB -af asetpts=PTS+0.2/TB -c:v libx264 -preset "
                                        "ultrafast -c:a aac"},
        {"header_no_sound.mp4", "-f lavfi -i testsrc2=s=160x96:r=24:d=1 -c:v libx264 -preset ultrafast"},
    };
    const auto dir = std::filesystem::path(VIDRO_BUILD_DIR) / "video-fixtures";
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = (dir / c.name).string();
        if (!std::filesystem::exists(clip)) {
            std::string make = "ffmpeg -nostdin -y -loglevel error " + c.make + " \"" + clip +
                               ".tmp.mp4\" && mv \"" + clip + ".tmp.mp4\" \"" + clip + "\"";
            ASSERT_EQ(std::system(make.c_str()), 0) << make;
        }
        // ffprobe's figures, one value a line
        auto probe = [&](const std::string& what) {
            std::vector<std::string> lines;
            std::istringstream in(
                ToolOutput("ffprobe -v error " + what + " -of default=nw=1:nk=1 \"" + clip + "\""));
            for (std::string line; std::getline(in, line);)
                if (!line.empty())
                    lines.push_back(line);
            return lines;
        };
        auto number = [](const std::string& text) {
            auto slash = text.find('/');
            return slash == std::string::npos
                       ? std::stod(text)
                       : std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
        };
        auto video = probe("-select_streams v -show_entries stream=codec_name,width,height,r_frame_rate");
        auto format = probe("-show_entries format=start_time,duration");
        auto pictures = probe("-select_streams v -show_entries frame=best_effort_timestamp_time");
        auto sounds = probe("-select_streams a -show_entries frame=best_effort_timestamp_time");
        auto soundCodec = probe("-select_streams a -show_entries stream=codec_name");
        ASSERT_EQ(video.size(), 4u);
        ASSERT_EQ(format.size(), 2u);
        ASSERT_GE(pictures.size(), 4u);
        const double start = number(format[0]);

        engine::video::MediaDecoder decoder;
        std::string error;
        auto source = engine::video::OpenFileSource(clip, &error);
        ASSERT_TRUE(source) << error;
        ASSERT_TRUE(decoder.Open(source, {})) << decoder.error();
        const auto& info = decoder.info();
        EXPECT_EQ(info.videoCodec, video[0]);
        EXPECT_EQ(info.width, std::stoi(video[1]));
        EXPECT_EQ(info.height, std::stoi(video[2]));
        EXPECT_DOUBLE_EQ(info.frameRate, number(video[3]));
        EXPECT_NEAR(info.duration, number(format[1]), 1e-6);
        EXPECT_EQ(info.hasAudio, !soundCodec.empty());
        if (!soundCodec.empty()) {
            EXPECT_EQ(info.audioCodec, soundCodec[0]);
        }
        EXPECT_TRUE(info.seekable);
        std::vector<double> pictureTimes, soundTimes;
        std::shared_ptr<engine::VideoFrame> frame;
        engine::video::AudioChunk audio;
        for (int steps = 0; steps < 400 && (pictureTimes.size() < 4 ||
                                            soundTimes.size() < std::min<size_t>(1, sounds.size()));
             ++steps) {
            auto step = decoder.Next(frame, audio);
            if (step == engine::video::MediaDecoder::Step::Video)
                pictureTimes.push_back(frame->time);
            else if (step == engine::video::MediaDecoder::Step::Audio)
                soundTimes.push_back(audio.time);
            else
                break;
        }
        ASSERT_GE(pictureTimes.size(), 4u) << decoder.error();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(pictureTimes[i], number(pictures[i]) - start, 1e-6) << "picture " << i;
        ASSERT_EQ(soundTimes.size() >= 1, !sounds.empty());
        if (!sounds.empty()) {
            EXPECT_NEAR(soundTimes[0], number(sounds[0]) - start, 1e-6);
        }
    }
}

TEST(Player, CloseAndDestroyWhileDecodingAreSafe) {
    PlayerFixture f(true);
    f.player->Open(PathKind::AbsolutePathOrUrl, ClipPath(Clip::H264Aac), true);
    f.world.RunFrames(1);
    f.player->Close();
    EXPECT_EQ(f.events.back(), PlayerEvent::Closing);
    EXPECT_EQ(f.player->currentFrame(), nullptr);
    EXPECT_FALSE(f.player->hasMedia());
    f.player->Open(PathKind::AbsolutePathOrUrl, ClipPath(Clip::H264Aac), true);
    ASSERT_TRUE(f.WaitFor(PlayerEvent::FirstFrameReady));
    // A listener that destroys the player while it plays: the worker ends with the object.
    f.player->events.Add(
        [&](engine::video::VideoPlayer& p, PlayerEvent, PlayerError) { engine::Destroy(p.sceneObject()); });
    f.player->Seek(1.9);
    f.world.RunUntil([] { return false; }, 0.5);
    engine::SceneObject* other = engine::SceneObject::Create("Other");
    auto* p2 = other->AddComponent<engine::video::VideoPlayer>();
    p2->Open(PathKind::AbsolutePathOrUrl, ClipPath(Clip::Mpeg4Aac), true);
    f.world.RunFrames(2);
    engine::DestroyImmediate(other);
}

TEST(Probe, NeverFailsOnBytesThatAreNoMedia) {
    std::string good = ReadFile(ClipPath(Clip::H264));
    std::vector<std::string> inputs = {"", std::string(1, '\0'), "RIFF\x10\0\0\0AVI ", good.substr(0, 64),
                                       good.substr(0, good.size() / 2)};
    std::string flipped = good;
    for (size_t i = 200; i < flipped.size(); i += 97)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    inputs.push_back(flipped);
    for (auto& in : inputs)
        engine::video::ProbeMedia(reinterpret_cast<const uint8_t*>(in.data()), in.size());
    auto whole = engine::video::ProbeMedia(reinterpret_cast<const uint8_t*>(good.data()), good.size(), 8);
    EXPECT_TRUE(whole.opened);
    EXPECT_EQ(whole.frames, 8);
}

// What a header claims is checked before any decoder opens: a picture past 8K by 4K and absurd audio
// are refused with a clear error (a 16384x8192 clip once took gigabytes).
TEST(Probe, RefusesPicturesPastEightKByFourKAndAbsurdAudio) {
    std::string dir = std::filesystem::path(ClipPath(Clip::H264)).parent_path().string();
    auto made = [&](const std::string& name, const std::string& args) {
        std::string path = dir + "/" + name;
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(std::system(("ffmpeg -y -loglevel error " + args + " \"" + path + "\"").c_str()), 0)
                << args;
        }
        return ReadFile(path);
    };
    std::string wide = made("wide.mp4", "-f lavfi -i color=s=8208x16:d=0.04 -c:v libx264 -preset ultrafast");
    std::string tall = made("tall.mp4", "-f lavfi -i color=s=16x4112:d=0.04 -c:v libx264 -preset ultrafast");
    std::string largest =
        made("largest.mp4", "-f lavfi -i color=s=8192x16:d=0.04 -c:v libx264 -preset ultrafast");
    std::string fast = made("tone.wav", "-f lavfi -i sine=d=0.1:sample_rate=8000");
    // The rate in the header of the saved slow input: 839,548,944 Hz.
    uint32_t rate = 839548944;
    std::memcpy(fast.data() + 24, &rate, 4);
    std::string many = made("tone2.wav", "-f lavfi -i sine=d=0.1:sample_rate=8000");
    uint16_t channels = 200;
    std::memcpy(many.data() + 22, &channels, 2);
    struct Case {
        const char* name;
        const std::string& bytes;
        bool opens;
    };
    const Case cases[] = {{"8208 wide", wide, false},
                          {"4112 high", tall, false},
                          {"8192 wide", largest, true},
                          {"839 MHz audio", fast, false},
                          {"200 channels", many, false}};
    for (const auto& c : cases) {
        engine::video::MediaDecoder decoder;
        bool opened = decoder.Open(
            engine::video::MemorySource(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())), {});
        EXPECT_EQ(opened, c.opens) << c.name << ": " << decoder.error();
        if (!c.opens) {
            EXPECT_NE(decoder.errorCode(), engine::video::PlayerError::None) << c.name;
        }
    }
    for (const std::string* picture : {&wide, &tall}) {
        engine::video::MediaDecoder decoder;
        decoder.Open(engine::video::MemorySource(std::vector<uint8_t>(picture->begin(), picture->end())), {});
        EXPECT_NE(decoder.error().find("larger than 8192x4096"), std::string::npos) << decoder.error();
    }
    // A header that claims a small picture over pictures that are not: refused once they come out.
    auto claim = [](std::string bytes, uint16_t width, uint16_t height) {
        size_t entry = bytes.find("avc1", bytes.find("stsd"));
        size_t track = bytes.find("tkhd");
        if (entry == std::string::npos || track == std::string::npos || track < 4)
            return std::string();
        // the sample entry's size, then the track's (16.16 fixed point) at the end of its box
        auto put16 = [&](size_t at, uint32_t v) {
            bytes[at] = char(v >> 8);
            bytes[at + 1] = char(v);
        };
        put16(entry + 28, width);
        put16(entry + 30, height);
        size_t size = (uint8_t(bytes[track - 4]) << 24) | (uint8_t(bytes[track - 3]) << 16) |
                      (uint8_t(bytes[track - 2]) << 8) | uint8_t(bytes[track - 1]);
        size_t end = track - 4 + size;
        put16(end - 8, width);
        put16(end - 6, 0);
        put16(end - 4, height);
        put16(end - 2, 0);
        return bytes;
    };
    const std::string claims[] = {claim(wide, 208, 16), claim(tall, 16, 112),
                                  claim(made("huge.mp4", "-f lavfi -i color=s=8200x4100:d=0.04 -c:v libx264 "
                                                         "-preset ultrafast"),
                                        200, 100)};
    for (const auto& bytes : claims) {
        ASSERT_FALSE(bytes.empty());
        engine::video::MediaDecoder decoder;
        std::shared_ptr<engine::VideoFrame> frame;
        engine::video::AudioChunk audio;
        auto step = engine::video::MediaDecoder::Step::Failed;
        if (decoder.Open(engine::video::MemorySource(std::vector<uint8_t>(bytes.begin(), bytes.end())), {}))
            step = decoder.Next(frame, audio);
        EXPECT_EQ(step, engine::video::MediaDecoder::Step::Failed);
        EXPECT_NE(decoder.error().find("larger than 8192x4096"), std::string::npos) << decoder.error();
    }
}

} // namespace
} // namespace vidtest
