/*
 * Exercises covers made from files on the device, from the cache key through memory and disk to
 * the elements that show them. The fixture writes real pictures and clips into a gallery folder
 * under the world's root, and the tests hand those paths to the loaders. File reads finish while
 * the world runs frames, so a test makes its request, checks what already holds, then polls with
 * RunUntil before it looks at the result. Disk copies outlast eviction and a restart, and some
 * checks depend on that.
 */
#include "create/CenterController.h"
#include "platform/Services.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"
#include "widgets/images/ZAVImageView.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

using engine::Color;
using vr::TextureCache;
using vr::YQURLExtension;
namespace t = engine::testing;

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.1f && std::abs(a.g - b.g) < 0.1f && std::abs(a.b - b.b) < 0.1f;
}

// Members are built in this order: gallery needs world.root(), and the canvas is created once the
// world exists.
struct LocalCovers : ::testing::Test {
    t::World world;
    std::filesystem::path gallery = world.root() / "DCIM";
    engine::SceneObject* canvas = t::MakeCanvas();

    // An ofstream does not create missing folders, so without this Photo would write nothing and
    // report no error.
    LocalCovers() { std::filesystem::create_directories(gallery); }

    std::string Photo(const std::string& name, int w, int h, Color c) {
        auto path = gallery / name;
        std::ofstream(path, std::ios::binary) << t::PngOf(w, h, c);
        return path.string();
    }
    // Red for its first 1.5 s, blue after.
    std::string Video(const std::string& name, double seconds, int w = 64, int h = 48) {
        auto path = gallery / name;
        // At 10 frames a second a 3 s clip has 30 frames, and the filled box turns those from 1.5
        // s on blue; a 1 s clip ends before that and stays red throughout. -nostdin keeps ffmpeg
        // from reading the test's own input.
        std::string cmd = fmt::format(
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s={}x{}:r=10:d={} -vf "
            "\"drawbox=x=0:y=0:w=iw:h=ih:color=blue:t=fill:enable='gte(t,1.5)'\" -c:v mpeg4 -q:v 2 {}",
            w, h, seconds, path.string());
        // EXPECT is used because gtest's ASSERT macros return without a value, which does not
        // compile in a function returning a string.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return path.string();
    }
    TextureCache* Cache() { return engine::SceneObject::Create("Cache")->AddComponent<TextureCache>(); }
};

// For type 256 the key is the path plus ".png" and the suffix is ignored. For type 16 the suffix
// goes in front of the file name, after the last slash if there is one.
TEST(YQURLExtension, KeysOfAlbumItems) {
    struct Case {
        std::string path;
        int type;
        std::string suffix, key;
    } cases[] = {
        {"/sdcard/DCIM/VID_1.mp4", 256, "", "/sdcard/DCIM/VID_1.mp4.png"},
        {"/sdcard/DCIM/VID_1.mp4", 256, "media_display", "/sdcard/DCIM/VID_1.mp4.png"},
        {"/sdcard/DCIM/a.jpg", 16, "", "/sdcard/DCIM/a.jpg"},
        {"file:///sdcard/DCIM/a.jpg", 16, "", "file:///sdcard/DCIM/a.jpg"},
        {"/sdcard/DCIM/a.jpg", 16, "media_display", "/sdcard/DCIM/media_displaya.jpg"},
        {"a.jpg", 16, "s_", "s_a.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YQURLExtension::GetVideoCacheUrl(c.path, c.type, c.suffix), c.key) << c.path;
}

// Both keys end in cover.png, so copies named after the last part of the key alone would overwrite
// each other.
TEST_F(LocalCovers, KeysThatOnlyEndAlikeKeepTheirOwnCopies) {
    auto* cache = Cache();
    cache->AddTexture("/sdcard/A/cover.png", t::Filled(2, 2, {1, 0, 0, 1}));
    cache->AddTexture("/sdcard/B/cover.png", t::Filled(2, 2, {0, 0, 1, 1}));
    EXPECT_NE(TextureCache::GetSavePath("/sdcard/A/cover.png"),
              TextureCache::GetSavePath("/sdcard/B/cover.png"));
    EXPECT_EQ(TextureCache::GetSavePath("/sdcard/A/cover.png").parent_path(),
              TextureCache::TemporaryImagePath());
    world.Restart();
    // The new component starts with nothing in memory, so its answers for A and B come from their
    // files. C was never added and must give null, not a copy with a similar name.
    auto* fresh = Cache();
    EXPECT_TRUE(fresh->IsHaveTextureInCache("/sdcard/B/cover.png"));
    EXPECT_EQ(fresh->GetTexture("/sdcard/A/cover.png")->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(fresh->GetTexture("/sdcard/B/cover.png")->GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(fresh->GetTexture("/sdcard/C/cover.png"), nullptr);
}

TEST_F(LocalCovers, AReplacedCoverIsLetGoAndWrittenNoMore) {
    auto* cache = Cache();
    auto first = t::Filled(2, 2, {1, 0, 0, 1});
    std::weak_ptr<engine::Texture2D> watch = first;
    // Moved in so that the test keeps no strong reference; otherwise watch could not expire
    // however the cache behaved.
    cache->AddTexture("k", std::move(first));
    auto file = TextureCache::GetSavePath("k");
    ASSERT_TRUE(world.RunUntil([&] { return std::filesystem::exists(file); }));
    std::string written = t::ReadBytes(file);
    cache->AddTexture("k", t::Filled(3, 3, {0, 1, 0, 1}));
    // The condition is never true, so this runs for its whole limit and gives an unwanted second
    // write time to appear.
    world.RunUntil([] { return false; }, 0.05);
    EXPECT_TRUE(watch.expired());
    // 3 x 3 pixels at 4 bytes are 36; it would be 52 if the replaced 2 x 2 cover were still
    // counted.
    EXPECT_EQ(cache->GetTotalTextureMemorySize(), 36);
    // Only memory takes the replacement: the file keeps the first picture's bytes while GetTexture
    // returns the one 3 pixels wide.
    EXPECT_EQ(t::ReadBytes(file), written);
    EXPECT_EQ(cache->GetTexture("k")->width(), 3);
}

TEST_F(LocalCovers, TheBudgetEvictsTheLeastRecentlyReadButNeverACoverOnScreen) {
    auto* cache = Cache();
    cache->memoryLimit = 3 * 16; // three 2x2 covers
    for (auto key : {"a", "b", "c"})
        cache->AddTexture(key, t::Filled(2, 2, {1, 1, 1, 1}));
    auto shown = cache->GetTexture("a"); // read last, and on screen
    cache->GetTexture("b");
    // Recency is now b, a, c from newest to oldest. A fourth cover makes 64 bytes against 48, so c
    // goes. With e added, a is the oldest, but shown still holds it, so b goes instead.
    cache->AddTexture("d", t::Filled(2, 2, {1, 1, 1, 1}));
    EXPECT_EQ(cache->cache.count("c"), 0u);
    cache->AddTexture("e", t::Filled(2, 2, {1, 1, 1, 1}));
    EXPECT_EQ(cache->cache.count("b"), 0u);
    // "a" is the least recently read now, but an element still shows it
    cache->AddTexture("f", t::Filled(2, 2, {1, 1, 1, 1}));
    EXPECT_EQ(cache->cache.count("a"), 1u);
    EXPECT_EQ(cache->cache.count("d"), 0u);
    EXPECT_EQ(cache->GetTotalTextureMemorySize(), 48);
    // one cover larger than the whole budget empties what can go and is kept all the same
    cache->AddTexture("huge", t::Filled(4, 4, {1, 1, 1, 1}));
    // The 4 x 4 cover takes 64 bytes, over the limit by itself. e and f are evicted, a is still
    // held by shown, and the total stays at 80.
    EXPECT_EQ(cache->cache.size(), 2u);
    EXPECT_EQ(cache->lruList.front(), "huge");
    EXPECT_TRUE(world.RunUntil([&] { return cache->IsHaveTextureInCache("c"); })); // from its copy
}

TEST_F(LocalCovers, ACopyThatDoesNotDecodeIsDropped) {
    auto* cache = Cache();
    std::filesystem::create_directories(TextureCache::TemporaryImagePath());
    std::ofstream(TextureCache::GetSavePath("broken"), std::ios::binary) << t::TruncatedJpeg();
    // The first check needs only the file to exist. GetTexture is what tries to decode it, and its
    // failure removes the copy, so the same check then turns false.
    EXPECT_TRUE(cache->IsHaveTextureInCache("broken"));
    EXPECT_EQ(cache->GetTexture("broken"), nullptr);
    EXPECT_FALSE(cache->IsHaveTextureInCache("broken"));
}

TEST_F(LocalCovers, TheGalleryReadsScaledPhotosAndTheVideoFrameAtTheCaptureTime) {
    // maxSize bounds the longer side and never enlarges: 1200 x 600 becomes 600 x 300, while 30 x
    // 20 stays as it is. The frame is asked for at 2.0 s, which is blue in the 3 s clip; the 1 s
    // clip has no such moment and must still give a red frame.
    struct Case {
        std::string path;
        bool video;
        int maxSize, width, height;
        Color color;
    } cases[] = {
        {Photo("wide.png", 1200, 600, {0, 1, 0, 1}), false, 600, 600, 300, {0, 1, 0, 1}},
        {Photo("small.png", 30, 20, {0, 1, 0, 1}), false, 600, 30, 20, {0, 1, 0, 1}},
        {Video("long.mp4", 3, 640, 480), true, 256, 256, 192, {0, 0, 1, 1}},
        {Video("short.mp4", 1), true, 256, 64, 48, {1, 0, 0, 1}},
    };
    // Hides the fixture's gallery path for the rest of this test.
    auto& gallery = platform::Services::gallery();
    for (const auto& c : cases) {
        auto task = c.video ? gallery.GetVideoThumbnail(c.path, c.maxSize, 2.0, false)
                            : gallery.LoadImageAtPath(c.path, c.maxSize, true);
        ASSERT_TRUE(world.RunUntil([&] { return task->IsCompleted(); })) << c.path;
        auto picture = task->result();
        ASSERT_TRUE(picture) << c.path << ": " << task->error();
        EXPECT_EQ(picture->width(), c.width) << c.path;
        EXPECT_EQ(picture->height(), c.height) << c.path;
        // Compared loosely because mpeg4 is lossy and does not return exact colours.
        EXPECT_TRUE(Near(picture->GetPixel(c.width / 2, c.height / 2), c.color)) << c.path;
        EXPECT_EQ(picture->mipmaps, !c.video);
    }
    // A missing file must end the task as faulted with a message, since a task that never
    // completed would leave its caller waiting.
    auto missing = gallery.GetVideoThumbnail("/nowhere.mp4", 256, 2.0, false);
    ASSERT_TRUE(world.RunUntil([&] { return missing->IsCompleted(); }));
    EXPECT_TRUE(missing->IsFaulted());
    EXPECT_FALSE(missing->error().empty());
}

TEST_F(LocalCovers, AViewShowsOnlyTheItemItWasLastAskedForAndCachesEveryCover) {
    auto* center = engine::SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
    auto* cache = center->GetComponent<TextureCache>();
    ASSERT_TRUE(cache);
    EXPECT_EQ(TextureCache::Instance(), cache);
    auto* cell = t::MakeRect("Cell", canvas, {0, 0, 100, 60});
    auto* loading = engine::SceneObject::Create("Loading", cell);
    auto* view = cell->AddComponent<vr::ZAVImageView>();
    view->CoverImageLoading = loading;
    std::string a = Video("a.mp4", 3), b = Photo("b.png", 40, 40, {0, 1, 0, 1});
    view->LoadImageWithMedia(a, 256);
    EXPECT_TRUE(loading->activeSelf());
    ASSERT_TRUE(view->texture);
    EXPECT_EQ(view->texture->GetPixel(0, 0), Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
    // No frame has run since the request for a, so both reads are under way together.
    view->LoadImageWithMedia(b, YQURLExtension::kPhoto);
    // Two entries mean that a was cached too, although the view had moved on; the view itself must
    // show b, whichever read ended first.
    ASSERT_TRUE(world.RunUntil([&] { return cache->cache.size() == 2; }));
    EXPECT_TRUE(Near(view->texture->GetPixel(1, 1), {0, 1, 0, 1}));
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(cache->GetTexture(a + ".png")->width(), 64);

    // a later view of the same item reads the cache; a missing file keeps the default and logs
    auto* other = t::MakeRect("Other", canvas, {0, 0, 100, 60})->AddComponent<vr::ZAVImageView>();
    other->LoadImageWithMedia(a, 256);
    // Checked without running a frame, so the cached texture has to be set within the call itself.
    EXPECT_EQ(other->texture, cache->GetTexture(a + ".png"));
    other->LoadImageWithMedia((gallery / "gone.mp4").string(), 256);
    world.RunUntil([&] { return world.log().Contains("[Load Cover]: Error Task"); });
    EXPECT_TRUE(world.log().Contains("[Load Cover]: Error Task"));
    EXPECT_EQ(other->texture, other->_defaultTexture);
    // The single success line belongs to the first read of a; neither the cached answer nor the
    // missing file adds one.
    EXPECT_EQ(world.log().Matching("[Load Video Cover]: Success Task texture").size(), 1u);
}

TEST_F(LocalCovers, CenterControllerAnswersFromTheCacheOrReadsTheCover) {
    auto* center = engine::SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
    EXPECT_EQ(vr::CenterController::Instance(), center);
    std::string photo = Photo("p.png", 800, 400, {1, 0, 0, 1});
    std::shared_ptr<engine::Texture2D> got;
    center->LoadImageWithUrl(
        photo, YQURLExtension::kPhoto, [&](auto& tex) { got = tex; }, 200, "media_display");
    // A cover that is not cached arrives in a later frame. The second, identical request below is
    // answered before the call returns, with the same texture object.
    EXPECT_FALSE(got);
    ASSERT_TRUE(world.RunUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->width(), 200);
    std::shared_ptr<engine::Texture2D> again;
    center->LoadImageWithUrl(
        photo, YQURLExtension::kPhoto, [&](auto& tex) { again = tex; }, 200, "media_display");
    EXPECT_EQ(again, got);
}

TEST_F(LocalCovers, RemoteLoaderCoversOfPhotosAndVideos) {
    auto* photoImage = t::MakeRect("P", canvas, {0, 0, 10, 10})->AddComponent<engine::RawImage>();
    auto* videoImage = t::MakeRect("V", canvas, {0, 0, 10, 10})->AddComponent<engine::RawImage>();
    auto* missing = t::MakeRect("M", canvas, {0, 0, 10, 10})->AddComponent<engine::RawImage>();
    std::string photo = Photo("q.png", 1200, 300, {0, 1, 0, 1});
    std::string video = Video("v.mp4", 3, 640, 320);
    vr::NetTexture::LoadCover("file://" + photo, photoImage, false);
    vr::NetTexture::LoadCover(video, videoImage, true);
    vr::NetTexture::LoadCover((gallery / "none.mp4").string(), missing, true);
    ASSERT_TRUE(world.RunUntil([&] { return photoImage->texture && videoImage->texture; }));
    EXPECT_EQ(photoImage->texture->width(), 600);
    EXPECT_EQ(videoImage->texture->width(), 256);
    // Blue shows that the frame was taken after the clip's first 1.5 s.
    EXPECT_TRUE(Near(videoImage->texture->GetPixel(5, 5), {0, 0, 1, 1}));
    EXPECT_TRUE(world.RunUntil([&] { return std::filesystem::exists(vr::NetTexture::LocalPath(video)); }));
    // A failed cover's entry is removed, and its element is left without a texture.
    ASSERT_TRUE(
        world.RunUntil([&] { return vr::NetTexture::Find((gallery / "none.mp4").string()) == nullptr; }));
    EXPECT_FALSE(missing->texture);
}

} // namespace
