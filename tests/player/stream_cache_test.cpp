// The feed's stream cache against the folder the media cache writes to, and the cached work that the next
// start offers first, played from disk.
#include "support/FeedScene.h"

#include "engine/app/Settings.h"
#include "engine/video/VideoSystem.h"
#include "player/core/VESKFileUtil.h"
#include "player/core/VideoCacheManager.h"
#include "shell/settings/PrefstoreManager.h"
#include "shell/state/VESKGlobalSetting.h"
#include "support/RangeReply.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace playertest {
namespace {

namespace fs = std::filesystem;
using engine::video::CacheStatus;

// A fake server hands out small clips and notes which were asked for, while a FeedScene plays them
// and the tests watch the media cache's status and its folder. Caching begins with a Stalled
// event: the playing clip is fetched whole, then its neighbours. Two stored records outlive a run,
// the addresses under CACHE_MEDIA_PATHS and the cached works under VIDEO_CACHE; clean-up empties
// the folder but spares the work the second one offers. The restart test carries the disk and both
// records into a second start, so its steps must keep their order.
engine::video::MediaCache& Cache() {
    return engine::video::VideoSystem::mediaCache();
}

// The pattern repeats every 61 bytes from the seed, so clips with different seeds differ from
// their first byte, and a range cut at a wrong offset differs too unless it is off by a multiple
// of 61.
std::string Bytes(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + i % 61);
    return s;
}

// A feed of n works whose clips the same fake server serves; it also counts which clips were asked for.
struct CachedFeed {
    // The handlers keep a pointer to this object, so it must stay where it was made for as long as
    // the server may answer. Path and body are copied into each handler.
    explicit CachedFeed(FakeApiServer& server, int n, size_t clipBytes = 20000) {
        for (int i = 0; i < n; ++i) {
            std::string path = "/media/c" + std::to_string(i) + ".mp4";
            std::string body = Bytes(clipBytes, static_cast<char>('a' + i));
            server.On(path, [this, path, body](const FakeApiServer::Request& r) {
                // The server's handler writes the set and the test reads it, so both sides take
                // the lock.
                std::lock_guard lock(mutex);
                asked.insert(path);
                return platform::testing::RangeReply(r, body);
            });
            feed.push_back(Work("c" + std::to_string(i), 111, server.Url(path)));
        }
    }
    bool Asked(int i) {
        std::lock_guard lock(mutex);
        return asked.count("/media/c" + std::to_string(i) + ".mp4") > 0;
    }
    std::vector<json> feed;
    std::mutex mutex;
    std::set<std::string> asked;
};

// The cache is looked up by exactly this address, so it is read from the feed's list instead of
// being built again from the clip number. The index is not checked; the list must already be
// filled that far.
std::string Url(FeedScene& s, int i) {
    return s.lists().recommendVidroPlayList[static_cast<size_t>(i)]->playUrl;
}

// The object is kept across scene loads, so a holder added before LoadScene is still there when
// the feed scene comes up.
void AddCachedWorksHolder() {
    auto* centre = engine::SceneObject::Create("CenterController");
    engine::DontDestroyOnLoad(centre);
    centre->AddComponent<vr::VideoCacheManager>();
}

TEST(StreamCache, NothingBeforeTheFirstStallThenTheCurrentWholeAndFiveNeighbours) {
    FakeApiServer server;
    CachedFeed clips(server, 8);
    // The scene is declared last so that it is torn down first, while the clips and the server it
    // plays from still exist.
    FeedScene s(clips.feed);
    std::vector<int> complete;
    vr::EventDispatcher::Instance().addEventListener(
        vr::EventName::CACHED_VIDEO_COMPLELTE,
        [&](const std::any& a) { complete.push_back(vr::EventArgs::Int(a, -1)); });
    s.ShowFirstFrame();
    s.world.Advance(3);
    // Three seconds of smooth play make no index and no request; it takes a stall to start the
    // cache.
    EXPECT_FALSE(s.player().IsCacheIndexMade());
    EXPECT_FALSE(clips.Asked(0));

    s.playback().Emit(engine::video::PlayerEvent::Stalled);
    s.world.RunFrames(1);
    ASSERT_TRUE(s.player().IsCacheIndexMade());
    EXPECT_EQ(s.player().GetCachedMediaStatus(Url(s, 0), nullptr), CacheStatus::Caching);
    EXPECT_FALSE(clips.Asked(1)) << "the current video is fetched alone until it is whole";
    ASSERT_TRUE(s.world.RunUntil(
        [&] { return s.player().GetCachedMediaStatus(Url(s, 0), nullptr) == CacheStatus::Cached; }));
    // One neighbour a tick, each fetched whole here (they are small), up to five ahead.
    auto settled = [&] {
        for (int i = 0; i < 8; ++i)
            if (Cache().Status(Url(s, i), nullptr) == CacheStatus::Caching)
                return false;
        return true;
    };
    // Five neighbours need five ticks. The three spare ones give a window that is too wide the
    // time to fetch clip 6, which would fail the check below.
    for (int tick = 0; tick < 8; ++tick) {
        s.world.Advance(1);
        s.world.RunUntil(settled, 2);
    }
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(s.player().GetCachedMediaStatus(Url(s, i), nullptr), CacheStatus::Cached) << i;
    EXPECT_FALSE(clips.Asked(6)) << "item i + 6 is out of the window";
    // The playing clip must be the first reported whole, ahead of the neighbours.
    EXPECT_EQ(complete.front(), 0);
    EXPECT_TRUE(std::count(complete.begin(), complete.end(), 5) > 0);
    auto saved = json::parse(engine::Settings::GetString("CACHE_MEDIA_PATHS"));
    // Six addresses are the current clip and its five neighbours. Clip 5 was fetched last and so
    // stands in front, clip 0 at the back.
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved.front(), Url(s, 5)) << "the most recent first";
    EXPECT_EQ(saved.back(), Url(s, 0));

    // Another list plays: the walk idles.
    vr::VESKGlobalSetting::currentFeedListType = vr::VESKGlobalSetting::FeedListType::Album;
    s.player().JumpVideoWithItemIndex(7);
    s.world.Advance(3);
    EXPECT_FALSE(clips.Asked(7));
    // This list type is static and outlives the scene, so it is put back for the tests that
    // follow.
    vr::VESKGlobalSetting::currentFeedListType = vr::VESKGlobalSetting::FeedListType::Common;
}

TEST(StreamCache, TheCapacityIsTheFolderAndTheCleanUpGoesByWhatItHolds) {
    FeedScene s(std::vector<json>{Work("w0", 111, "/clip.mp4")});
    fs::path folder = Cache().folder();
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "old.bin") << Bytes(100, 'x');
    std::ofstream(folder / "sub" / "older.bin") << Bytes(50, 'y');
    // 100 bytes in the folder and 50 in its subfolder: the size counts files at every depth.
    EXPECT_EQ(s.player().GetAllMediaSize(), 150);
    // A folder that does not exist counts as zero bytes and raises no error.
    EXPECT_EQ(vr::VESKFileUtil::CalculateTotalSize((folder / "missing").string()), 0);

    // The capacity of 120 is below the 150 bytes on disk. The second address therefore pushes out
    // the first, because the measure is what the folder holds and not how many entries the list
    // has.
    s.player().InitCache(120);
    auto item = std::make_shared<vr::MediaItem>();
    s.player().AddVideoCache("http://h.test/1.mp4", item);
    s.player().AddVideoCache("http://h.test/2.mp4", item);
    auto nodes = s.player().GetAllWorkItemsCache();
    ASSERT_TRUE(nodes);
    ASSERT_EQ(nodes->size(), 1u) << "at or above the capacity the oldest leaves";
    EXPECT_EQ(nodes->front().Key, "http://h.test/2.mp4");
    EXPECT_EQ(engine::Settings::GetString("CACHE_MEDIA_PATHS"), R"(["http://h.test/2.mp4"])");

    // An empty (or unreadable) saved list still empties the folder, sparing the work offered next start.
    AddCachedWorksHolder();
    vr::PrefstoreManager::Instance().SetStringWithType(
        vr::PrefstoreType::VIDEO_CACHE,
        R"({"CacheWorkInfos":[{"workId":"k1","playUrl":"http://h.test/kept.mp4","quality":111}]})");
    // The second of the names is the media file itself, the one the restart test below cuts short.
    std::string kept = engine::video::MediaCache::FileNamesOf("http://h.test/kept.mp4")[1];
    std::ofstream(folder / kept) << "whole";
    for (const char* saved : {"", "{not json"}) {
        SCOPED_TRACE(saved);
        // Written anew in each round, since the clean-up of the round before has removed it.
        std::ofstream(folder / "old.bin") << Bytes(100, 'x');
        engine::Settings::SetString("CACHE_MEDIA_PATHS", saved);
        s.player().CleanMediaPathsWithFile();
        EXPECT_FALSE(fs::exists(folder / "old.bin"));
        EXPECT_FALSE(fs::exists(folder / "sub"));
        EXPECT_TRUE(fs::exists(folder / kept));
        // The list is gone after a clean-up, a null pointer and not an empty list, and its stored
        // key goes with it.
        EXPECT_FALSE(s.player().GetAllWorkItemsCache());
        EXPECT_FALSE(engine::Settings::HasKey("CACHE_MEDIA_PATHS"));
    }
    // Unlike the clean-up, this spares nothing: the kept file goes as well and the folder measures
    // zero.
    s.player().ClearAllMediaCacheResource();
    EXPECT_EQ(s.player().GetAllMediaSize(), 0);
}

// A run caches the playing work whole; the next start offers it first and plays it from the file, even
// while the server gives no feed. A file cut on disk is fetched again instead.
TEST(CachedWorks, TheWorkCachedLastPlaysFirstFromDiskAtTheNextStart) {
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "the cached file was cut" : "the cached file is whole");
        FakeApiServer server;
        CachedFeed clips(server, 3);
        // Held by pointer so that the scene can be ended by hand at the bottom of the loop, after
        // the stream has been closed. Its world runs on through the restart.
        std::unique_ptr<FeedScene> s =
            std::make_unique<FeedScene>(clips.feed, false, [] { AddCachedWorksHolder(); });
        s->ShowFirstFrame();
        s->playback().Emit(engine::video::PlayerEvent::Stalled);
        std::string url = Url(*s, 0);
        ASSERT_TRUE(s->world.RunUntil([&] { return Cache().Status(url, nullptr) == CacheStatus::Cached; }));
        // The finished work is recorded on a later tick, so a little over one second passes before
        // the holder is asked.
        s->world.Advance(1.1);
        auto* holder = vr::VideoCacheManager::Instance();
        ASSERT_TRUE(holder && holder->GetCacheLastWorkInfo());
        EXPECT_EQ(holder->GetCacheLastWorkInfo()->workId, "c0");

        fs::path media = Cache().folder() / engine::video::MediaCache::FileNamesOf(url)[1];
        ASSERT_TRUE(fs::exists(media));
        s->world.Restart();
        // The cut falls between the two runs: 1000 of 20000 bytes are left on disk while the
        // cache's record still calls the file whole.
        if (cut)
            fs::resize_file(media, 1000);
        vr::NetConfig::UseServer(server.Url());
        // The feed answers with an error and no body, so the work found in the queue below can
        // only be the saved one.
        server.OnJson("/vr/feed/work/recommend", {{"code", "1"}, {"msg", "down"}, {"body", nullptr}});
        vr::VideoCacheManager::CleanMediaCacheAtStart();
        EXPECT_EQ(fs::exists(media), true) << "the start's clean-up spares the offered work";
        {
            std::lock_guard lock(clips.mutex);
            // Requests of the first run are forgotten, so from here on Asked tells only of the
            // second start. The inner block frees the lock before the scene can send any.
            clips.asked.clear();
        }
        // The restart took the first holder away; a new one has to stand before the scene loads
        // for the queue to find the saved work.
        AddCachedWorksHolder();
        engine::SceneManager::LoadScene("MobShortVideo");
        s->world.RunFrames(2);
        auto* queue = vr::MediaItemListManager::Instance();
        ASSERT_TRUE(queue && queue->CurrentItem());
        EXPECT_EQ(queue->CurrentItem()->workId, "c0");
        EXPECT_EQ(queue->CurrentItem()->mediaPath.path, url);
        // The player reads the address through the media cache.
        std::string error;
        auto stream = Cache().OpenStream(url, &error);
        ASSERT_TRUE(stream) << error;
        // Opening the stream is where the file is measured against its record. A whole file stays
        // Cached; a cut one loses that status and is requested again.
        EXPECT_EQ(Cache().Status(url, nullptr) == CacheStatus::Cached, !cut);
        if (cut)
            EXPECT_TRUE(s->world.RunUntil([&] { return clips.Asked(0); }));
        else
            EXPECT_EQ(stream->Size(), 20000);
        // A few more frames give a stray request time to show up: the whole file must play without
        // asking the server at all.
        s->world.RunFrames(5);
        EXPECT_EQ(clips.Asked(0), cut);
        stream.reset();
        EXPECT_EQ(s->world.log().Contains("were recorded; fetching it again"), cut);
        s.reset();
    }
}

TEST(CachedWorks, TheSavedListIsTrimmedToItsLastAndBadEntriesAreLeftOut) {
    engine::testing::World world;
    vr::PrefstoreManager::Instance().SetStringWithType(
        vr::PrefstoreType::VIDEO_CACHE,
        R"({"CacheWorkInfos":[{"workId":"A","playUrl":"http://h.test/a"},{"workId":"B","playUrl":"http://h.test/b"},
           7, {"workId":"C","playUrl":"http://h.test/c","quality":131}]})");
    // A's address is put in the cache first, so that dropping A from the list has a stream to drop
    // with it.
    Cache().Add("http://h.test/a");
    AddCachedWorksHolder();
    auto* holder = vr::VideoCacheManager::Instance();
    ASSERT_TRUE(holder);
    auto last = holder->GetCacheLastWorkInfo();
    ASSERT_TRUE(last);
    // Of the entries A, B, 7 and C, the 7 is no object and is skipped with a log line; of the
    // readable ones only the last, C, is kept.
    EXPECT_EQ(last->workId, "C");
    EXPECT_EQ(last->workMediaItem->ItemVideoType, 131);
    EXPECT_EQ(holder->Model().CacheWorkInfos.size(), 1u);
    EXPECT_EQ(Cache().Status("http://h.test/a", nullptr), CacheStatus::NotCached) << "A's stream was dropped";
    EXPECT_TRUE(world.log().Contains("a saved cached work is unreadable"));
    auto stored =
        json::parse(vr::PrefstoreManager::Instance().GetStringWithType(vr::PrefstoreType::VIDEO_CACHE));
    // The trimmed list is also written back, so the next start does not read A and B again.
    ASSERT_EQ(stored["CacheWorkInfos"].size(), 1u);
    EXPECT_EQ(stored["CacheWorkInfos"][0]["workId"], "C");

    // The same entry twice stays once, and so does another entry of the same work (a page loaded again):
    // the list holds one entry per work, however often the feed comes round.
    holder->SaveCachedVideoWithWorkInfo(last);
    auto again = std::make_shared<vr::VidroVideoItemInfo>(*last, engine::video::PathKind::AbsolutePathOrUrl);
    holder->SaveCachedVideoWithWorkInfo(again);
    ASSERT_EQ(holder->Model().CacheWorkInfos.size(), 1u);
    // The newer entry takes the place of the old one: the list holds the very object just saved,
    // not the one it had.
    EXPECT_EQ(holder->Model().CacheWorkInfos[0], again);
    auto other = std::make_shared<vr::VidroVideoItemInfo>(*last, engine::video::PathKind::AbsolutePathOrUrl);
    other->workId = "D";
    holder->SaveCachedVideoWithWorkInfo(other);
    // The copy differs from C in its work id alone and shares its address, yet it gets its own
    // entry, so entries are told apart by work id.
    EXPECT_EQ(holder->Model().CacheWorkInfos.size(), 2u);

    // A stored text of the wrong shape gives an empty list and stays as it was.
    vr::PrefstoreManager::Instance().SetStringWithType(vr::PrefstoreType::VIDEO_CACHE, "[1]");
    holder->InitCache();
    EXPECT_FALSE(holder->GetCacheLastWorkInfo());
    // The text is valid JSON but an array. Loading gives no last work and must not write an empty
    // list over what was stored.
    EXPECT_EQ(vr::PrefstoreManager::Instance().GetStringWithType(vr::PrefstoreType::VIDEO_CACHE), "[1]");
}

} // namespace
} // namespace playertest
