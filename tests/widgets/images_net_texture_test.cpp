/*
 * Exercises NetTexture against a local fake server: sharing one download among elements, limiting
 * parallel transfers, retrying, and keeping copies in memory and on disk. Tests register replies
 * by path, request pictures through Create or GetTexture2D, and run the world's frames until a
 * result shows. The server's request count is the main evidence: when it does not grow, an answer
 * came from memory or disk. Expiry and retry pauses follow the app's clock, which Advance moves
 * forward, while the server answers in real time on other threads.
 */
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "support/FakeApiServer.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/images/NetTexture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using engine::Color;
using platform::testing::FakeApiServer;
using vr::NetTexture;
namespace t = engine::testing;

// The server is declared first and so destroyed last, which keeps it up while the world is torn
// down. canvas belongs to the current world and has to be made again after a restart.
struct NetTextureTest : ::testing::Test {
    FakeApiServer server;
    t::World world;
    engine::SceneObject* canvas = t::MakeCanvas();

    engine::RawImage* Raw(const std::string& name) {
        return t::MakeRect(name, canvas, {0, 0, 10, 10})->AddComponent<engine::RawImage>();
    }
    void Serve(const std::string& path, Color c, int w = 8, int h = 4) {
        std::string png = t::PngOf(w, h, c);
        // png is captured by value because the handler runs long after Serve has returned.
        server.On(path, [png](const FakeApiServer::Request&) {
            FakeApiServer::Reply r;
            r.body = png;
            r.contentType = "image/png";
            return r;
        });
    }
    // Counts requests as they arrive, including those whose handler has not answered yet.
    size_t Hits(const std::string& path) { return server.RequestsTo(path).size(); }
    bool Until(const std::function<bool()>& done) { return world.RunUntil(done); }
};

TEST_F(NetTextureTest, OneDownloadFillsEveryWaitingElementInOrderAndLaterRequestsHitMemory) {
    Serve("/a.png", {1, 0, 0, 1});
    auto* first = Raw("First");
    auto* gone = Raw("Gone");
    auto* sprite = t::MakeImage("Sprite", canvas, {0, 0, 10, 10})->GetComponent<engine::Image>();
    std::vector<std::string> order;
    std::string url = server.Url("/a.png");
    NetTexture::Create(first, url);
    NetTexture::Create(gone, url);
    NetTexture::GetTexture2D(url, [&](const std::string& u, const std::shared_ptr<engine::Texture2D>& tex) {
        // Notes whether the first element already had this texture when the callback ran, which
        // shows that handlers run in the order they were added.
        order.push_back(u + (tex == first->texture ? " after the first" : " before the first"));
    });
    NetTexture::Create(sprite, url);
    // Destroyed while its download is pending, so completion must pass over it and still serve
    // those queued behind it.
    engine::DestroyImmediate(gone->sceneObject());
    // The sprite was requested last, so once it is set the earlier handlers have run as well.
    ASSERT_TRUE(Until([&] { return sprite->sprite != nullptr; }));
    EXPECT_EQ(Hits("/a.png"), 1u);
    ASSERT_TRUE(first->texture);
    EXPECT_EQ(first->texture->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(order, std::vector<std::string>{url + " after the first"});
    // the last handler stored a sprite over the same texture
    EXPECT_EQ(sprite->sprite->texture, first->texture);
    EXPECT_EQ(sprite->sprite->pivot.x, 0.5f);
    EXPECT_EQ(sprite->sprite->rect.width, 8);

    // Moves the clock away from the download, so that the lastUseTime check below can pass only if
    // a memory hit renews it.
    world.Advance(10);
    auto* later = Raw("Later");
    NetTexture::Create(later, url);
    EXPECT_EQ(later->texture, first->texture);
    EXPECT_EQ(Hits("/a.png"), 1u);
    EXPECT_NEAR(NetTexture::Find(url)->lastUseTime, engine::Time::realtimeSinceStartup(), 1e-3);
}

TEST_F(NetTextureTest, AnImageElementTurnsACachedTextureIntoASpriteOnce) {
    Serve("/b.png", {0, 1, 0, 1});
    auto* raw = Raw("Raw");
    NetTexture::Create(raw, server.Url("/b.png"));
    ASSERT_TRUE(Until([&] { return raw->texture != nullptr; }));
    auto* a = t::MakeImage("A", canvas, {0, 0, 10, 10})->GetComponent<engine::Image>();
    auto* b = t::MakeImage("B", canvas, {0, 0, 10, 10})->GetComponent<engine::Image>();
    NetTexture::Create(a, server.Url("/b.png"));
    NetTexture::Create(b, server.Url("/b.png"));
    ASSERT_TRUE(a->sprite);
    EXPECT_EQ(a->sprite, b->sprite);
    EXPECT_EQ(a->sprite->texture, raw->texture);
    EXPECT_EQ(NetTexture::Find(server.Url("/b.png"))->asset.sprite, a->sprite);
    // The entry holds either a texture or a sprite. Once converted, the texture is reached through
    // the sprite, which later Image elements share.
    EXPECT_FALSE(NetTexture::Find(server.Url("/b.png"))->asset.texture);
}

TEST_F(NetTextureTest, FiveDownloadsRunAtOnceAndTheNextStartsWhenOneEnds) {
    std::mutex m;
    std::condition_variable cv;
    int released = 0;
    server.On("/slow", [&](const FakeApiServer::Request& r) {
        int n = std::stoi(r.query.at(0).second);
        std::unique_lock lock(m);
        // Request n waits until released exceeds n: 1 lets only request 0 go, and 7 lets all of 0
        // to 6 go. The 10 s limit keeps a failed test from blocking the server's threads for good.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return released > n; });
        FakeApiServer::Reply reply;
        reply.body = t::PngOf(2, 2, {0, 0, 1, 1});
        return reply;
    });
    std::vector<engine::RawImage*> images;
    for (int i = 0; i < 7; ++i) {
        images.push_back(Raw("I" + std::to_string(i)));
        NetTexture::Create(images.back(), server.Url("/slow?n=" + std::to_string(i)));
    }
    ASSERT_TRUE(Until([&] { return Hits("/slow") == 5; }));
    // Gives a sixth request time to turn up if the limit of five were not kept.
    world.RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(Hits("/slow"), 5u);
    {
        // Changed under the lock so that a handler cannot check the old value and then miss the
        // notification.
        std::lock_guard lock(m);
        released = 1;
    }
    cv.notify_all();
    // The next transfer goes out in the frame the answer lands, before that picture is decoded and shown
    // a frame later: frames are run one at a time, and after each the server is given time to see it.
    auto sixthSent = [&] {
        // Real time, because the world's clock stands still between frames while the server's
        // threads go on.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (Hits("/slow") < 6 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Hits("/slow") == 6;
    };
    bool sent = false;
    // Also stops once the first picture is shown; if the sixth request has not been seen by then,
    // sent stays false and the test fails.
    for (int frame = 0; frame < 600 && !sent && !images[0]->texture; ++frame) {
        world.RunFrames(1);
        sent = sixthSent();
    }
    ASSERT_TRUE(sent);
    EXPECT_FALSE(images[0]->texture);
    // Waiting downloads start in the order they were requested, so n=5 goes before n=6.
    EXPECT_EQ(server.RequestsTo("/slow").back().query.at(0).second, "5");
    ASSERT_TRUE(Until([&] { return images[0]->texture != nullptr; }));
    {
        std::lock_guard lock(m);
        released = 7;
    }
    cv.notify_all();
    ASSERT_TRUE(Until([&] { return images[6]->texture != nullptr; }));
    EXPECT_EQ(Hits("/slow"), 7u);
}

TEST_F(NetTextureTest, AFailingAddressIsTriedABoundedNumberOfTimesWithGrowingPausesWhileOthersLoad) {
    server.On("/down", [](const FakeApiServer::Request&) {
        FakeApiServer::Reply r;
        r.status = 503;
        return r;
    });
    Serve("/up.png", {1, 1, 0, 1});
    auto* failing = Raw("Failing");
    auto* fine = Raw("Fine");
    std::string url = server.Url("/down");
    NetTexture::Create(failing, url);
    NetTexture::Create(fine, server.Url("/up.png"));
    // the pauses are 1, 2 and 4 s of the app's clock, from a failure seen to the next try sent (each
    // seen within a frame)
    std::vector<double> failed, sent;
    // The condition doubles as a recorder: whenever it is polled, it notes the time of a newly
    // logged failure or a newly arrived request.
    ASSERT_TRUE(Until([&] {
        double now = engine::Time::realtimeSinceStartup();
        if (world.log().Matching("下载图片失败").size() > failed.size())
            failed.push_back(now);
        if (Hits("/down") > sent.size())
            sent.push_back(now);
        return failed.size() == NetTexture::kMaxAttempts;
    }));
    // Checked when the last attempt has just failed, so the other picture loaded without waiting
    // for the retries to end.
    EXPECT_TRUE(fine->texture);
    ASSERT_EQ(sent.size(), size_t{NetTexture::kMaxAttempts});
    // Attempt i is measured from failure i - 1, and the shift doubles the pause: 1 << 0, 1 << 1
    // and 1 << 2 give 1, 2 and 4 times the first delay. One frame is allowed for, since both times
    // are noted only when polled.
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_GE(sent[i] - failed[i - 1], NetTexture::kFirstRetryDelay * (1 << (i - 1)) - t::World::kFrame)
            << i;
    ASSERT_TRUE(Until([&] { return NetTexture::Find(url) == nullptr; }));
    // Longer than the longest pause, so a further attempt would show in the count.
    world.Advance(20);
    EXPECT_EQ(Hits("/down"), size_t{NetTexture::kMaxAttempts});
    EXPECT_FALSE(failing->texture);
    EXPECT_TRUE(world.log().Contains("giving up on " + url));
    EXPECT_FALSE(std::filesystem::exists(NetTexture::LocalPath(url)));

    // a later request starts afresh
    NetTexture::Create(failing, url);
    // One request beyond the earlier total shows that giving up does not bar the address.
    ASSERT_TRUE(Until([&] { return Hits("/down") == NetTexture::kMaxAttempts + 1; }));
}

TEST_F(NetTextureTest, AMissingPictureIsNotTriedAgainUntilAskedAgain) {
    auto* image = Raw("Image");
    std::string url = server.Url("/missing.png");
    NetTexture::Create(image, url);
    ASSERT_TRUE(Until([&] { return NetTexture::Find(url) == nullptr; }));
    // Well past the first retry pause, so a 404 that was treated like the 503 above would have
    // been requested again.
    world.Advance(10);
    EXPECT_EQ(Hits("/missing.png"), 1u);
    EXPECT_TRUE(world.log().Contains("下载图片失败：ProtocolError, status 404"));
}

TEST_F(NetTextureTest, CopiesOnDiskServeAfterARestartAndAfterTheMemoryEntryExpired) {
    Serve("/c.png", {0, 1, 1, 1});
    std::string url = server.Url("/c.png");
    auto* image = Raw("Image");
    NetTexture::Create(image, url);
    ASSERT_TRUE(Until([&] { return image->texture != nullptr; }));
    auto copy = NetTexture::LocalPath(url);
    EXPECT_EQ(copy.filename().string(), NetTexture::Key(url) + ".png");
    // The file may be written after the picture is shown, so its contents are polled for; they
    // must match the served bytes exactly.
    ASSERT_TRUE(Until([&] { return t::ReadBytes(copy) == t::PngOf(8, 4, {0, 1, 1, 1}); }));

    // unused for 300 s: the memory entry goes, the copy stays and is read without the network (counted
    // from its last use, since waiting for the copy to be written ran the clock on)
    auto* entry = NetTexture::Find(url);
    ASSERT_NE(entry, nullptr);
    double idle = engine::Time::realtimeSinceStartup() - entry->lastUseTime;
    // Stops one second short of expiry, and the next step goes one second past it. With 20 s
    // already idle, this advances 279 s to reach 299. Find must not count as a use, or the entry
    // would outlive the second step.
    world.Advance(NetTexture::MAX_CACHE_TIME - 1 - idle);
    EXPECT_NE(NetTexture::Find(url), nullptr);
    world.Advance(2);
    EXPECT_EQ(NetTexture::Find(url), nullptr);
    // The entry's scene object has to go along with the entry, or children would pile up under
    // NetTextures.
    EXPECT_EQ(engine::SceneObject::Find("NetTextures")->children().size(), 0u);
    auto* again = Raw("Again");
    NetTexture::Create(again, url);
    ASSERT_TRUE(Until([&] { return again->texture != nullptr; }));
    EXPECT_EQ(Hits("/c.png"), 1u);
    EXPECT_TRUE(world.log().Contains("开始下载图片：file://" + copy.string()));

    world.Restart();
    canvas = t::MakeCanvas();
    auto* afterRestart = Raw("AfterRestart");
    NetTexture::Create(afterRestart, url);
    ASSERT_TRUE(Until([&] { return afterRestart->texture != nullptr; }));
    EXPECT_EQ(afterRestart->texture->GetPixel(3, 2), Color(0, 1, 1, 1));
    EXPECT_EQ(Hits("/c.png"), 1u);
}

TEST_F(NetTextureTest, ACopyThatNoLongerDecodesIsReplacedFromTheNetwork) {
    Serve("/d.png", {1, 0, 1, 1});
    std::string url = server.Url("/d.png");
    std::filesystem::create_directories(engine::Application::persistentDataPath());
    // A PNG's signature and header chunk take 33 bytes, so 40 bytes look like a picture at the
    // start but hold no image data.
    std::ofstream(NetTexture::LocalPath(url), std::ios::binary) << t::PngOf(8, 4, {1, 0, 1, 1}).substr(0, 40);
    auto* image = Raw("Image");
    // A single request covers the whole recovery: the local copy fails to decode, is dropped, and
    // the download then fills the element and rewrites the file.
    NetTexture::Create(image, url);
    ASSERT_TRUE(Until([&] { return image->texture != nullptr; }));
    EXPECT_EQ(Hits("/d.png"), 1u);
    EXPECT_TRUE(Until([&] {
        return t::ReadBytes(NetTexture::LocalPath(url)) == t::PngOf(8, 4, {1, 0, 1, 1});
    }));
    EXPECT_TRUE(world.log().Contains("dropping the broken copy"));
}

TEST_F(NetTextureTest, EmptyAddressesAndMissingElements) {
    int failures = 0;
    // The failure callback runs within the call, with no frame needed. Leaving it out, as the next
    // call does, must be harmless.
    NetTexture::GetTexture2D("", nullptr, [&] { ++failures; });
    NetTexture::GetTexture2D("", nullptr);
    EXPECT_EQ(failures, 1);
    // The cast picks an overload, since a bare nullptr would fit both RawImage and Image.
    NetTexture::Create(static_cast<engine::RawImage*>(nullptr), "http://x/y.png");
    NetTexture::LoadCover("/sdcard/a.jpg", nullptr, false);
    EXPECT_TRUE(world.log().Contains("[NetTexture Create] RawImage http://x/y.png"));
    EXPECT_TRUE(world.log().Contains("[NetTexture LoadCover] /sdcard/a.jpg"));
    auto* image = Raw("Image");
    NetTexture::Create(image, "");
    // The holder object appears only when an entry is made, so its absence shows that none of
    // these calls started a load.
    EXPECT_EQ(engine::SceneObject::Find("NetTextures"), nullptr);
}

} // namespace
