#include "Clips.h"
#include "PlayerFixture.h"

#include "engine/video/VideoSystem.h"
#include "support/FakeApiServer.h"
#include "support/RangeReply.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace vidtest {
namespace {

using engine::video::CacheStatus;
using engine::video::PathKind;
using engine::video::VideoSystem;
using platform::testing::FakeApiServer;
using platform::testing::RangeReply;

// Serves bytes with Range support; a test bends single answers to misbehave.
struct RangeServer {
    std::string content;
    std::function<void(int index, FakeApiServer::Reply&)> bend;
    bool ignoresRanges{false};
    std::atomic<int> count{0};
    FakeApiServer server; // last, so its handler threads end before what they read

    explicit RangeServer(std::string bytes) : content(std::move(bytes)) {
        server.On("/clip.mp4", [this](const FakeApiServer::Request& r) {
            int index = count++;
            FakeApiServer::Reply reply = RangeReply(r, content, !ignoresRanges);
            if (bend)
                bend(index, reply);
            return reply;
        });
    }
    std::string Url() const { return server.Url("/clip.mp4"); }
    std::vector<std::string> Ranges() const {
        std::vector<std::string> out;
        for (auto& r : server.RequestsTo("/clip.mp4"))
            out.push_back(r.Header("Range"));
        return out;
    }
};

constexpr int64_t kChunk = 4 * 1024;

struct CacheFixture : PlayerFixture {
    RangeServer web{ReadFile(ClipPath(Clip::H264Aac))};
    engine::video::MediaCache& cache{VideoSystem::mediaCache()};

    CacheFixture() : PlayerFixture(true) { cache.SetChunkSize(kChunk); }
    CacheStatus Settle(const std::string& url) {
        world.RunUntil([&] {
            auto s = cache.Status(url);
            return s == CacheStatus::Cached || s == CacheStatus::Failed;
        });
        return cache.Status(url);
    }
    std::string Stored() const {
        for (auto& e : std::filesystem::directory_iterator(cache.folder()))
            if (e.path().extension() == ".media")
                return ReadFile(e.path().string());
        return {};
    }
    bool AnyStored() const {
        return std::filesystem::exists(cache.folder()) && !std::filesystem::is_empty(cache.folder());
    }
};

// A fetch that breaks mid-body resumes from the bytes it has; the player then reads the stream from
// disk, with no further request.
TEST(MediaCache, ResumesADroppedFetchAndPlaysTheStoredStream) {
    CacheFixture f;
    f.web.bend = [](int index, FakeApiServer::Reply& r) {
        if (index == 2) {
            r.body = r.body.substr(0, r.body.size() / 2);
            r.fault = FakeApiServer::Fault::CutBody;
        }
    };
    std::string url = f.web.Url();
    ASSERT_TRUE(f.cache.Add(url));
    EXPECT_EQ(f.cache.Status(url), CacheStatus::Caching);
    ASSERT_EQ(f.Settle(url), CacheStatus::Cached);
    float progress = 0;
    f.cache.Status(url, &progress);
    EXPECT_FLOAT_EQ(progress, 1);
    EXPECT_TRUE(f.Stored() == f.web.content);
    auto ranges = f.web.Ranges();
    ASSERT_GE(ranges.size(), 4u);
    EXPECT_EQ(ranges[0], "bytes=0-4095");
    EXPECT_EQ(ranges[2], ranges[3]); // the broken chunk is asked for again
    size_t sent = ranges.size();

    f.player->SetPlaybackRate(4);
    f.player->Open(PathKind::AbsolutePathOrUrl, url, true);
    ASSERT_TRUE(f.WaitFor(PlayerEvent::FinishedPlaying));
    EXPECT_EQ(f.player->stats().decoded, kFrames);
    EXPECT_EQ(f.web.Ranges().size(), sent);
}

// A player streams an address it was not asked to cache; the stream stays its own and leaves with it.
TEST(MediaCache, PlayerStreamsOverHttpWhileItArrivesAndStallsWhenItStops) {
    CacheFixture f;
    f.web.bend = [](int index, FakeApiServer::Reply& r) {
        if (index == 3)
            r.delaySeconds = 2;
    };
    f.player->Open(PathKind::AbsolutePathOrUrl, f.web.Url(), true);
    ASSERT_TRUE(f.WaitFor(PlayerEvent::FinishedPlaying, 30));
    EXPECT_EQ(f.player->stats().decoded, kFrames);
    ASSERT_TRUE(f.Saw(PlayerEvent::Stalled));
    auto stalled = std::find(f.events.begin(), f.events.end(), PlayerEvent::Stalled);
    EXPECT_NE(std::find(stalled, f.events.end(), PlayerEvent::Unstalled), f.events.end());
    EXPECT_TRUE(f.world.log().Contains("stalled"));
    EXPECT_EQ(f.cache.Status(f.web.Url()), CacheStatus::NotCached);
    f.player->Close();
    f.world.RunFrames(1);
    EXPECT_FALSE(f.AnyStored());
}

// Answers that would leave a corrupt stream are caught; none of them leaves a file counted as whole.
TEST(MediaCache, MisbehavingServersNeverLeaveACorruptStreamCounted) {
    struct Case {
        const char* name;
        std::function<void(int, FakeApiServer::Reply&)> bend;
        CacheStatus expect;
    };
    Case cases[] = {
        {"ignores ranges", nullptr, CacheStatus::Cached},
        {"length changes",
         [](int i, FakeApiServer::Reply& r) {
             if (i == 1)
                 r.headers = {{"Content-Range", "bytes 4096-8191/999999"}};
         },
         CacheStatus::Failed},
        {"wrong start",
         [](int i, FakeApiServer::Reply& r) {
             if (i == 1)
                 r.headers = {{"Content-Range", "bytes 0-4095/999999"}};
         },
         CacheStatus::Failed},
        // What a short body brings is kept; the rest is asked for again.
        {"short bodies",
         [](int i, FakeApiServer::Reply& r) {
             if (i < 3)
                 r.body.resize(r.body.size() / 2);
         },
         CacheStatus::Cached},
        {"not found",
         [](int, FakeApiServer::Reply& r) { r.status = 404, r.body = "nope", r.headers.clear(); },
         CacheStatus::Failed},
        {"drops every time", [](int, FakeApiServer::Reply& r) { r.fault = FakeApiServer::Fault::Drop; },
         CacheStatus::Failed},
    };
    for (auto& c : cases) {
        CacheFixture f;
        f.web.bend = c.bend;
        f.web.ignoresRanges = !c.bend;
        ASSERT_TRUE(f.cache.Add(f.web.Url()));
        EXPECT_EQ(f.Settle(f.web.Url()), c.expect) << c.name;
        if (c.expect == CacheStatus::Cached) {
            EXPECT_TRUE(f.Stored() == f.web.content) << c.name;
        } else {
            EXPECT_FALSE(f.AnyStored()) << c.name;
            EXPECT_TRUE(f.world.log().Contains("[Video Cache]: " + f.web.Url())) << c.name;
            EXPECT_FALSE(f.cache.Add(f.web.Url())) << "a failed address is not fetched again: " << c.name;
        }
    }
}

TEST(MediaCache, PauseResumeCancelAndRemove) {
    CacheFixture f;
    std::string url = f.web.Url();
    EXPECT_FALSE(f.cache.Add("/local/file.mp4"));
    EXPECT_EQ(f.cache.Status(url), CacheStatus::NotCached);
    ASSERT_TRUE(f.cache.Add(url));
    EXPECT_FALSE(f.cache.Add(url));
    ASSERT_TRUE(f.world.RunUntil([&] {
        float p = 0;
        f.cache.Status(url, &p);
        return p > 0;
    }));
    f.cache.Pause(url);
    EXPECT_EQ(f.cache.Status(url), CacheStatus::Paused);
    size_t sent = f.web.Ranges().size();
    f.world.RunUntil([] { return false; }, 0.2);
    EXPECT_LE(f.web.Ranges().size(), sent + 1); // at most the request already under way
    float before = 0;
    f.cache.Status(url, &before);
    f.cache.Resume(url);
    EXPECT_EQ(f.Settle(url), CacheStatus::Cached);
    EXPECT_TRUE(f.Stored() == f.web.content);
    // The resumed fetch went on from where it stood.
    auto ranges = f.web.Ranges();
    EXPECT_EQ(std::count(ranges.begin(), ranges.end(), "bytes=0-4095"), 1);

    f.cache.Cancel(url); // a whole stream stays
    EXPECT_EQ(f.cache.Status(url), CacheStatus::Cached);
    f.cache.Remove(url);
    EXPECT_EQ(f.cache.Status(url), CacheStatus::NotCached);
    EXPECT_FALSE(f.AnyStored());

    ASSERT_TRUE(f.cache.Add(url));
    f.cache.Cancel(url);
    EXPECT_EQ(f.cache.Status(url), CacheStatus::NotCached);
    f.world.RunFrames(3);
    EXPECT_FALSE(f.AnyStored());
}

// The player's own fetch and the cache's can end while the other still runs.
TEST(MediaCache, ClosingOrDestroyingAPlayerDuringItsFetchIsSafe) {
    CacheFixture f;
    f.web.bend = [](int index, FakeApiServer::Reply& r) {
        if (index >= 1)
            r.delaySeconds = 0.3;
    };
    f.player->Open(PathKind::AbsolutePathOrUrl, f.web.Url(), true);
    f.world.RunUntil([&] { return f.web.count > 1; });
    f.player->Close();
    f.player->Open(PathKind::AbsolutePathOrUrl, f.web.Url(), true);
    f.world.RunUntil([&] { return f.web.count > 3; });
    ASSERT_TRUE(f.cache.Add(f.web.Url()));
    engine::DestroyImmediate(f.object);
    f.world.RunFrames(2);
    EXPECT_EQ(f.cache.Status(f.web.Url()), CacheStatus::Caching);
}

} // namespace
} // namespace vidtest
