#include "Clips.h"
#include "PlayerFixture.h"

#include "engine/video/VideoSystem.h"
#include "support/FakeApiServer.h"
#include "support/RangeReply.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace vidtest {
namespace {

using engine::video::CacheStatus;
using engine::video::PathKind;
using engine::video::VideoSystem;
using platform::testing::FakeApiServer;
using platform::testing::RangeReply;

constexpr int64_t kChunk = 4 * 1024;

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
    // Whether the last range of the stream at that target was asked for.
    bool AskedTheLast(const std::string& target) const {
        auto size = static_cast<int64_t>(content.size());
        auto range = "bytes=" + std::to_string((size - 1) / kChunk * kChunk) + "-" + std::to_string(size - 1);
        for (auto& r : server.RequestsTo("/clip.mp4"))
            if (r.target == target && r.Header("Range") == range)
                return true;
        return false;
    }
    std::vector<std::string> Ranges() const {
        std::vector<std::string> out;
        for (auto& r : server.RequestsTo("/clip.mp4"))
            out.push_back(r.Header("Range"));
        return out;
    }
};

// Stands in for the disk under the cache's writer: one write (by its index, or the one ending at a
// given byte) can be held until the test lets it go, and writes from one on, or the held one, can fail
// as on a full disk.
struct SlowDisk {
    std::mutex mutex;
    std::condition_variable changed;
    int calls{0};
    int holdAt{-1};
    int64_t holdEndingAt{-1};
    int failFrom{-1};
    bool failHeld{false};
    bool held{false};
    bool open{false};

    static engine::video::MediaCache::FileWrite Write(std::shared_ptr<SlowDisk> disk) {
        return [disk](int fd, const void* bytes, size_t n, off_t offset) -> ssize_t {
            std::unique_lock lock(disk->mutex);
            int index = disk->calls++;
            disk->changed.notify_all();
            bool hold = index == disk->holdAt || offset + static_cast<int64_t>(n) == disk->holdEndingAt;
            if (hold) {
                disk->held = true;
                disk->changed.notify_all();
                disk->changed.wait(lock, [&] { return disk->open; });
            }
            if ((disk->failFrom >= 0 && index >= disk->failFrom) || (hold && disk->failHeld)) {
                errno = ENOSPC;
                return -1;
            }
            lock.unlock();
            return ::pwrite(fd, bytes, n, offset);
        };
    }
    int Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
    bool Held() {
        std::lock_guard lock(mutex);
        return held;
    }
    bool IsOpen() {
        std::lock_guard lock(mutex);
        return open;
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Lets the held write go after a while (sooner if the test does), from a thread of its own: the
    // main thread may be waiting for the disk by then.
    std::jthread OpenLater(std::function<void()> before = {}, int milliseconds = 300) {
        return std::jthread([this, before = std::move(before), milliseconds] {
            {
                std::unique_lock lock(mutex);
                changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return open; });
            }
            if (before)
                before();
            Open();
        });
    }
};

// Reads a stream through to its end on a thread of its own, as a player does.
std::string ReadAll(engine::video::ByteSource& source, std::atomic<int64_t>& got) {
    std::string out;
    uint8_t buffer[3000];
    for (;;) {
        int64_t n = source.Read(static_cast<int64_t>(out.size()), buffer, sizeof buffer);
        if (n <= 0)
            return out;
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        got = static_cast<int64_t>(out.size());
    }
}

// A player's reader on a thread of its own.
struct Reading {
    std::shared_ptr<engine::video::ByteSource> source;
    std::atomic<int64_t> got{0};
    std::atomic<bool> done{false};
    std::string read;
    std::jthread thread;

    explicit Reading(std::shared_ptr<engine::video::ByteSource> from) : source(std::move(from)) {
        thread = std::jthread([this] {
            read = ReadAll(*source, got);
            done = true;
        });
    }
    ~Reading() { Stop(); }
    // What it read; one still waiting for bytes is ended first.
    const std::string& Stop() {
        source->Cancel();
        if (thread.joinable())
            thread.join();
        return read;
    }
};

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
    enum FileKind { kPart, kWhole, kLength };
    // One of the address's files in the folder, or nothing.
    std::optional<std::string> File(const std::string& url, FileKind kind) const {
        auto path = cache.folder() / engine::video::MediaCache::FileNamesOf(url)[kind];
        if (!std::filesystem::exists(path))
            return std::nullopt;
        return ReadFile(path.string());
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
    EXPECT_EQ(ranges[3], "bytes=10240-14335"); // the broken chunk goes on from the bytes that came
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
    using Fault = FakeApiServer::Fault;
    Case cases[] = {
        {"ignores ranges", nullptr, CacheStatus::Cached},
        // A 200 to a range request, endless: read through into the folder until its cap stops it.
        {"endless answer",
         [](int, FakeApiServer::Reply& r) { r.status = 200, r.headers.clear(), r.fault = Fault::Endless; },
         CacheStatus::Failed},
        {"claims two gigabytes",
         [](int, FakeApiServer::Reply& r) {
             r.status = 200, r.headers.clear(), r.fault = Fault::Endless, r.claimedLength = size_t{2} << 30;
         },
         CacheStatus::Failed},
        {"more than the range named",
         [](int i, FakeApiServer::Reply& r) {
             if (i == 1)
                 r.body += std::string(100000, 'x');
         },
         CacheStatus::Failed},
        // Every answer breaks part way: what came is kept and the next request starts where it ended.
        {"every answer breaks",
         [](int, FakeApiServer::Reply& r) {
             r.fault = Fault::CutAt;
             r.cutAt = 2500; // of the 4096 asked
         },
         CacheStatus::Cached},
        // No total named, and a 416 past the end: the stream is whole.
        {"no total and a 416 at the end",
         [](int, FakeApiServer::Reply& r) {
             if (r.status == 206) {
                 auto& range = r.headers[0].second;
                 range = range.substr(0, range.find('/')) + "/*";
             } else {
                 r.status = 416, r.body.clear(), r.headers = {{"Content-Range", "bytes */*"}};
             }
         },
         CacheStatus::Cached},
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
        f.cache.SetCapacity(int64_t{2} << 20);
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

// A full disk or a folder that takes no files: the player's stream plays from memory, uncached, with
// one log line; nothing is left in the folder and nothing counts as cached.
TEST(MediaCache, WhereTheDiskTakesNothingAPlayerStreamsFromMemory) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "the folder cannot be made" : "the disk is full");
        CacheFixture f;
        std::filesystem::path blocker = f.cache.folder().parent_path() / "blocker";
        if (readOnly) {
            // A file where the folder should be: no stream file can be made under it (root ignores modes).
            std::filesystem::create_directories(blocker.parent_path());
            std::ofstream(blocker) << "x";
            VideoSystem::SetMediaCacheFolder(blocker / "media");
        }
        auto& cache = VideoSystem::mediaCache();
        cache.SetChunkSize(kChunk);
        if (!readOnly)
            cache.SetFreeSpaceProbe([] { return engine::video::MediaCache::kFreeSpaceMargin - 1; });
        f.player->SetPlaybackRate(4);
        f.player->Open(PathKind::AbsolutePathOrUrl, f.web.Url(), true);
        ASSERT_TRUE(f.WaitFor(PlayerEvent::FinishedPlaying, 30));
        EXPECT_EQ(f.player->stats().decoded, kFrames);
        EXPECT_EQ(f.world.log().Matching("play from memory without caching").size(), 1u);
        EXPECT_EQ(cache.Status(f.web.Url()), CacheStatus::Failed) << "it cannot be cached this run";
        EXPECT_FALSE(cache.Add(f.web.Url()));
        f.player->Close();
        f.world.RunFrames(2);
        if (!readOnly) {
            bool stored = false;
            for (auto& e : std::filesystem::directory_iterator(cache.folder()))
                stored |= e.path().extension() == ".media";
            EXPECT_FALSE(stored);
        }
    }
}

// The file is written off the main thread: a reader sees bytes only once they are in the file, however
// many are queued for it; a write that fails with pieces queued behind it moves them all to memory in
// order, and a disk found full goes on in memory after the pieces still queued for the file, without
// the fetch waiting for them: the player reads every byte once.
TEST(MediaCache, ReadersGetEveryByteOnceWhileTheDiskLagsOrFails) {
    struct Case {
        const char* name;
        int holdAt;
        int failFrom;
        int fullFrom; // the free space probed from then on is under the margin
    } cases[] = {
        {"the first write is slow", 0, -1, -1},
        {"the second write fails", 1, 1, -1},
        {"the disk fills while the first write is slow", 0, -1, 1},
        {"the disk fills while the first write is slow, which then fails", 0, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool fails = c.failFrom >= 0, full = c.fullFrom >= 0;
        auto disk = std::make_shared<SlowDisk>();
        disk->holdAt = c.holdAt;
        disk->failFrom = c.failFrom;
        CacheFixture f;
        f.cache.SetFileWrite(SlowDisk::Write(disk));
        if (full)
            f.cache.SetFreeSpaceProbe([probes = 0, from = c.fullFrom]() mutable -> int64_t {
                return probes++ < from ? int64_t{1} << 40 : engine::video::MediaCache::kFreeSpaceMargin;
            });
        std::string error;
        auto source = f.cache.OpenStream(f.web.Url(), &error);
        ASSERT_TRUE(source) << error;
        std::optional<Reading> player(std::in_place, std::move(source));
        int64_t gotWhileHeld = -1, availableWhileHeld = -1;
        int requestsWhileHeld = 0;
        auto opener = disk->OpenLater([&] {
            gotWhileHeld = player->got;
            availableWhileHeld = player->source->Available();
            requestsWhileHeld = f.web.count;
        });
        EXPECT_TRUE(f.world.RunUntil([&] { return player->done.load(); }, 30));
        opener.join();
        const std::string& read = player->Stop();
        EXPECT_GE(requestsWhileHeld, 3) << "pieces were taken behind the held write";
        // Only the first write's bytes (none when it is the one held) reached the reader meanwhile.
        if (c.holdAt > 0) {
            EXPECT_GT(availableWhileHeld, 0);
            EXPECT_LE(availableWhileHeld, kChunk);
        } else {
            EXPECT_EQ(availableWhileHeld, 0);
        }
        EXPECT_EQ(gotWhileHeld, availableWhileHeld);
        EXPECT_TRUE(read == f.web.content) << read.size() << " of " << f.web.content.size() << " bytes";
        EXPECT_EQ(f.world.log().Matching("play from memory without caching").size(), fails || full ? 1u : 0u);
        player.reset();
        f.world.RunFrames(2);
        EXPECT_FALSE(f.AnyStored());
    }
}

// Dropping a stream while its file is being written waits for that write and drops the rest: nothing
// more goes to the disk for it, and a fetch of the same address afterwards stores it whole.
TEST(MediaCache, DroppingAStreamEndsItsPendingWrites) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Remove");
        auto disk = std::make_shared<SlowDisk>();
        disk->holdAt = 0;
        CacheFixture f;
        f.cache.SetFileWrite(SlowDisk::Write(disk));
        std::string url = f.web.Url();
        ASSERT_TRUE(f.cache.Add(url));
        ASSERT_TRUE(f.world.RunUntil([&] { return disk->Calls() > 0 && f.web.count >= 3; }));
        auto opener = disk->OpenLater();
        cancel ? f.cache.Cancel(url) : f.cache.Remove(url);
        opener.join();
        EXPECT_EQ(f.cache.Status(url), CacheStatus::NotCached);
        f.world.RunFrames(5);
        EXPECT_EQ(disk->Calls(), 1) << "the pieces queued behind the held write were not written";
        EXPECT_FALSE(f.AnyStored());
        ASSERT_TRUE(f.cache.Add(url));
        ASSERT_EQ(f.Settle(url), CacheStatus::Cached);
        EXPECT_TRUE(f.Stored() == f.web.content);
    }
}

// A stream's end waits for its writes on the writer, not on the main thread: while the disk holds its
// last write the main thread goes on and the stream is still being cached; once the write is done it is
// whole under its own name, its length recorded, and the next run takes it from the folder.
TEST(MediaCache, AStreamIsCountedWholeOnceItsLastWriteIsDoneWithoutHoldingTheMainThread) {
    auto disk = std::make_shared<SlowDisk>();
    CacheFixture f;
    auto size = static_cast<int64_t>(f.web.content.size());
    disk->holdEndingAt = size;
    f.cache.SetFileWrite(SlowDisk::Write(disk));
    std::string url = f.web.Url();
    // Lets the write go late if the main thread waits for it, so a wait shows as a failure, not a hang.
    auto opener = disk->OpenLater({}, 3000);
    ASSERT_TRUE(f.cache.Add(url));
    ASSERT_TRUE(f.world.RunUntil([&] { return disk->Held(); }));
    f.world.RunUntil([] { return false; }, 0.3); // the fetch's end arrives meanwhile
    EXPECT_FALSE(disk->IsOpen()) << "the main thread waited for the disk";
    EXPECT_EQ(f.cache.Status(url), CacheStatus::Caching);
    EXPECT_FALSE(f.File(url, f.kWhole));
    disk->Open();
    opener.join();
    ASSERT_EQ(f.Settle(url), CacheStatus::Cached);
    EXPECT_TRUE(f.File(url, f.kWhole) == f.web.content);
    EXPECT_EQ(f.File(url, f.kLength), std::to_string(size) + "\n");
    EXPECT_FALSE(f.File(url, f.kPart));

    int sent = f.web.count;
    VideoSystem::SetMediaCacheFolder(f.cache.folder());
    auto& cache = VideoSystem::mediaCache();
    std::string error;
    auto reader = cache.OpenStream(url, &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(cache.Status(url), CacheStatus::Cached);
    std::atomic<int64_t> got{0};
    EXPECT_TRUE(ReadAll(*reader, got) == f.web.content);
    EXPECT_EQ(f.web.count, sent) << "the next run fetched it again";
}

// Dropping a stream whose end is still pending, during its last write or while its end waits behind
// another stream's write: nothing of it is counted whole or left in the folder, and the same address
// fetched again at once (the same file names) is stored whole, untouched by the old stream's end.
TEST(MediaCache, DroppingAStreamWhoseEndIsPendingLeavesNothingOfIt) {
    for (bool behindAnother : {false, true}) {
        SCOPED_TRACE(behindAnother ? "Cancel, its end behind another stream's write"
                                   : "Remove, in its last write");
        auto disk = std::make_shared<SlowDisk>();
        CacheFixture f;
        auto size = static_cast<int64_t>(f.web.content.size());
        std::string url = f.web.Url(), other = url + "?other";
        if (behindAnother)
            disk->holdAt = 0;
        else
            disk->holdEndingAt = size;
        f.cache.SetFileWrite(SlowDisk::Write(disk));
        auto waited = disk->OpenLater({}, 3000);
        if (behindAnother) {
            ASSERT_TRUE(f.cache.Add(other));
            ASSERT_TRUE(f.world.RunUntil([&] { return disk->Held(); }));
        }
        ASSERT_TRUE(f.cache.Add(url));
        ASSERT_TRUE(f.world.RunUntil([&] { return disk->Held() && f.web.AskedTheLast("/clip.mp4"); }));
        f.world.RunUntil([] { return false; }, 0.3); // the fetch's end arrives meanwhile
        EXPECT_FALSE(disk->IsOpen()) << "the main thread waited for the disk";
        if (behindAnother) {
            f.cache.Cancel(url);
        } else {
            // The drop waits for the write under way, not for the end behind it: let it go meanwhile.
            auto opener = disk->OpenLater();
            f.cache.Remove(url);
        }
        EXPECT_EQ(f.cache.Status(url), CacheStatus::NotCached);
        ASSERT_TRUE(f.cache.Add(url));
        disk->Open();
        waited.join();
        ASSERT_EQ(f.Settle(url), CacheStatus::Cached);
        if (behindAnother) {
            ASSERT_EQ(f.Settle(other), CacheStatus::Cached);
        }
        f.world.RunFrames(3);
        EXPECT_EQ(f.cache.Status(url), CacheStatus::Cached);
        EXPECT_TRUE(f.File(url, f.kWhole) == f.web.content);
        EXPECT_EQ(f.File(url, f.kLength), std::to_string(size) + "\n");
        f.cache.Remove(url);
        f.cache.Remove(other);
        f.world.RunFrames(3);
        EXPECT_FALSE(f.AnyStored());
    }
}

// The last write fails while the stream's end waits behind it: a player's stream ends in memory with
// every byte read once; a stream only being cached fails. Neither is counted whole or left in the folder.
TEST(MediaCache, ALastWriteThatFailsWithTheEndPendingEndsTheStreamInMemoryOrFailsIt) {
    for (bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "a player reads it" : "only cached");
        auto disk = std::make_shared<SlowDisk>();
        CacheFixture f;
        disk->holdEndingAt = static_cast<int64_t>(f.web.content.size());
        disk->failHeld = true;
        f.cache.SetFileWrite(SlowDisk::Write(disk));
        std::string url = f.web.Url();
        auto opener = disk->OpenLater({}, 3000);
        std::optional<Reading> player;
        if (reading) {
            std::string error;
            auto source = f.cache.OpenStream(url, &error);
            ASSERT_TRUE(source) << error;
            player.emplace(std::move(source));
        } else {
            ASSERT_TRUE(f.cache.Add(url));
        }
        ASSERT_TRUE(f.world.RunUntil([&] { return disk->Held(); }));
        f.world.RunUntil([] { return false; }, 0.3);
        EXPECT_FALSE(disk->IsOpen()) << "the main thread waited for the disk";
        disk->Open();
        opener.join();
        if (reading) {
            EXPECT_TRUE(f.world.RunUntil([&] { return player->done.load(); }, 10))
                << "the reader was told the end";
            const std::string& read = player->Stop();
            EXPECT_TRUE(read == f.web.content) << read.size() << " of " << f.web.content.size() << " bytes";
            EXPECT_EQ(f.world.log().Matching("play from memory without caching").size(), 1u);
            EXPECT_EQ(f.cache.Status(url), CacheStatus::Failed) << "it cannot be cached this run";
            player.reset();
        } else {
            EXPECT_EQ(f.Settle(url), CacheStatus::Failed);
            EXPECT_TRUE(f.world.log().Contains("not cached"));
        }
        f.world.RunFrames(3);
        EXPECT_FALSE(f.AnyStored());
    }
}

// The folder's cap holds as bytes arrive: whole streams no player reads make room, least recent first.
TEST(MediaCache, TheCapEvictsWholeStreamsAsBytesArrive) {
    CacheFixture f;
    auto size = static_cast<int64_t>(f.web.content.size());
    f.cache.SetCapacity(size * 2 + size / 2);
    std::string urls[] = {f.web.Url() + "?1", f.web.Url() + "?2", f.web.Url() + "?3"};
    for (auto& url : urls) {
        ASSERT_TRUE(f.cache.Add(url));
        ASSERT_EQ(f.Settle(url), CacheStatus::Cached);
    }
    EXPECT_EQ(f.cache.Status(urls[0]), CacheStatus::NotCached) << "the oldest made room";
    EXPECT_EQ(f.cache.Status(urls[1]), CacheStatus::Cached);
    int64_t used = 0;
    for (auto& e : std::filesystem::directory_iterator(f.cache.folder()))
        used += static_cast<int64_t>(e.file_size());
    EXPECT_LE(used, size * 2 + size / 2);
    EXPECT_TRUE(f.world.log().Contains("evicted to make room"));
}

// A stored stream of the right length whose bytes do not decode is dropped and fetched again, once.
TEST(MediaCache, AStoredStreamThatDoesNotDecodeIsFetchedAgainOnce) {
    CacheFixture f;
    std::string url = f.web.Url();
    ASSERT_TRUE(f.cache.Add(url));
    ASSERT_EQ(f.Settle(url), CacheStatus::Cached);
    // A later start: a new cache over the same folder, whose stream has the right length and bad bytes.
    VideoSystem::SetMediaCacheFolder(f.cache.folder());
    for (auto& e : std::filesystem::directory_iterator(VideoSystem::mediaCacheFolder()))
        if (e.path().extension() == ".media")
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc)
                << std::string(f.web.content.size(), '\x5a');
    size_t sent = f.web.Ranges().size();
    auto& cache = VideoSystem::mediaCache();
    cache.SetChunkSize(kChunk);
    ASSERT_EQ(cache.Status(url), CacheStatus::NotCached) << "not adopted before it is opened";
    f.player->SetPlaybackRate(4);
    f.player->Open(PathKind::AbsolutePathOrUrl, url, true);
    ASSERT_TRUE(f.WaitFor(PlayerEvent::FinishedPlaying, 30));
    EXPECT_FALSE(f.Saw(PlayerEvent::Error));
    EXPECT_GT(f.web.Ranges().size(), sent);
    EXPECT_TRUE(f.world.log().Contains("does not decode"));
}

// Bytes that are a manifest (DASH, HLS) name addresses of their own: the demuxer takes no such format and
// opens nothing itself, so the address it names never sees a request.
TEST(MediaCache, AManifestInPlaceOfAClipFetchesNothingItNames) {
    FakeApiServer canary;
    canary.On("/canary.mp4", [](const FakeApiServer::Request&) { return FakeApiServer::Reply{}; });
    std::string target = canary.Url("/canary.mp4");
    std::string manifests[] = {
        "<?xml version=\"1.0\"?><MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
        "mediaPresentationDuration=\"PT2S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\"><Period>"
        "<AdaptationSet mimeType=\"video/mp4\"><Representation id=\"1\" bandwidth=\"1000\" codecs=\"avc1\">"
        "<BaseURL>" +
            target + "</BaseURL></Representation></AdaptationSet></Period></MPD>",
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + target + "\n#EXT-X-ENDLIST\n",
    };
    for (auto& manifest : manifests) {
        SCOPED_TRACE(manifest.substr(0, 20));
        CacheFixture f;
        f.web.content = manifest;
        f.player->Open(PathKind::AbsolutePathOrUrl, f.web.Url(), true);
        ASSERT_TRUE(f.WaitFor(PlayerEvent::Error, 15));
        f.world.RunUntil([] { return false; }, 0.3);
        EXPECT_TRUE(canary.requests().empty()) << canary.requests()[0].Header("User-Agent");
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
