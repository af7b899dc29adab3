/*
 * Runs the picture loaders against a fake HTTP server, and the video covers against a fake
 * plug-in, while the test steps the world's frames itself. A test registers replies, starts loads,
 * runs frames until an end shows in a component, a handler or the log, then counts the requests
 * that went out. That count is how caching is told from loading again. Many tests run on for a
 * moment after the awaited end, so that a late answer has time to do harm before the final checks.
 */
#include "engine/app/Application.h"
#include "engine/resources/Resources.h"
#include "shell/scene/GameRoot.h"
#include "shell/services/Util.h"
#include "support/FakeApiServer.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/images/AndroidGlidePlugin.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/images/LoadVideoCoverManager.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/VideoCoverImage.h"
#include "widgets/images/ZAVImageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using engine::Color;
using platform::testing::FakeApiServer;
namespace t = engine::testing;

// The content type is image/png whatever the body holds, so a reply with an HTML page or a GIF can
// be told from a picture by its bytes but not by its header.
FakeApiServer::Reply Picture(std::string bytes, int status = 200) {
    FakeApiServer::Reply r;
    r.status = status;
    r.body = std::move(bytes);
    r.contentType = "image/png";
    return r;
}

// Members are built in order and destroyed in reverse: the canvas and the fallback are made once
// the world is up, and the server outlives the world and the components in it.
struct Loaders : ::testing::Test {
    FakeApiServer server;
    t::World world;
    engine::SceneObject* canvas = t::MakeCanvas();
    std::shared_ptr<engine::Texture2D> fallback = t::Filled(1, 1, {0.5f, 0.5f, 0.5f, 1});

    void Serve(const std::string& path, Color c) {
        // Encoded once and copied into the handler, which may be called long after this function
        // has returned. The picture is one flat colour, so a single pixel tells a test which
        // address it came from.
        std::string png = t::PngOf(6, 3, c);
        server.On(path, [png](const FakeApiServer::Request&) { return Picture(png); });
    }
    engine::RawImage* Raw(const std::string& name) {
        return t::MakeRect(name, canvas, {0, 0, 10, 10})->AddComponent<engine::RawImage>();
    }
    engine::Image* Sprite(const std::string& name) {
        return t::MakeImage(name, canvas, {0, 0, 10, 10})->GetComponent<engine::Image>();
    }
    // Counts what reached the server; a picture served from memory or from a file does not add to
    // it.
    size_t Hits(const std::string& path) { return server.RequestsTo(path).size(); }
    bool Until(const std::function<bool()>& done) { return world.RunUntil(done); }
    // Frames until every request so far has been answered and handled.
    void Settle(size_t requests) {
        // The request list shows arrival, not that the answer has been handled, so further frames
        // follow. The result is ignored: a test that needs the count checks it afterwards.
        Until([&] { return server.requests().size() >= requests; });
        // The condition is never true, so this runs for the full 0.15 seconds. The same form is
        // used below wherever a test has to wait for something that should not happen.
        world.RunUntil([] { return false; }, 0.15);
    }
    // Files in the data folder, its sub-folders included.
    std::set<std::string> DataFiles() {
        // Bare names in a set: files of the same name in two sub-folders count once.
        std::set<std::string> out;
        // With an error code, a folder that does not exist gives an end iterator instead of an
        // exception, so the result is simply empty.
        std::error_code ec;
        for (auto& e :
             std::filesystem::recursive_directory_iterator(engine::Application::persistentDataPath(), ec))
            if (e.is_regular_file())
                out.insert(e.path().filename().string());
        return out;
    }
};

// ---- every loader against bad answers

TEST_F(Loaders, BadAnswersLeaveTheDefaultPictureAndCacheNothing) {
    // 50 MiB, well over the 16 MiB limit named in the log line checked below.
    std::string big(50 << 20, 'x');
    // Overwrites the first 8 bytes with the PNG signature and keeps the length, so the start looks
    // like a real picture and the size has to be what stops it.
    big.replace(0, 8, "\x89PNG\r\n\x1a\n");
    struct Case {
        std::string name;
        FakeApiServer::Reply reply;
    } cases[] = {
        {"missing", Picture("<html>not found</html>", 404)},
        {"loop",
         [] {
             auto r = Picture("", 302);
             // Points back to its own path, so following the redirect would never end.
             r.headers = {{"Location", "/loop"}};
             return r;
         }()},
        // written by the relay itself, which lets go of the connection as soon as the client does
        {"huge",
         [&] {
             auto r = Picture(big);
             r.fault = FakeApiServer::Fault::CutBody;
             return r;
         }()},
        {"lying", Picture(t::PngClaiming(4000, 3000))},
        {"cut", Picture(t::TruncatedJpeg())},
        {"gif", Picture(t::Gif())},
        {"page", Picture("<html>an error page with status 200</html>")},
    };
    for (auto& c : cases)
        server.On("/" + c.name, [reply = c.reply](const FakeApiServer::Request&) { return reply; });
    auto* loader = vr::ImageLoaderManager::Instance();
    // The log is kept for the whole test, so the wait compares the number of lines with the number
    // of rounds so far instead of looking for just one.
    size_t done = 0;
    for (auto& c : cases) {
        std::string url = server.Url("/" + c.name);
        auto* net = Raw("Net" + c.name);
        // The raw image is given the fallback by hand here, because Create takes none;
        // LoadCacheImage below takes it as an argument. The cell gets no default at all and must
        // end without a sprite.
        net->texture = fallback;
        vr::NetTexture::Create(net, url);
        auto* element = Sprite("Loader" + c.name);
        loader->LoadCacheImage(element, url, fallback, true);
        auto* cell = Sprite("Cell" + c.name);
        vr::ZAVImageManager::LoadImageToComponent(url, cell);
        int completes = 0;
        vr::ZAVImageManager::LoadImageToComponent(url, [&](const auto&) { ++completes; });
        ++done;
        // The loads end independently, so three signs are awaited: NetTexture no longer knows the
        // address, the loader has no task left, and the image manager has logged this round's
        // failure.
        ASSERT_TRUE(Until([&] {
            return vr::NetTexture::Find(url) == nullptr && loader->currentTask.empty() &&
                   world.log().Matching("[ZAVImageManager]: no picture").size() == done;
        })) << c.name;
        world.RunUntil([] { return false; }, 0.1);
        EXPECT_EQ(net->texture, fallback) << c.name;
        EXPECT_EQ(element->sprite->texture, fallback) << c.name;
        EXPECT_FALSE(cell->sprite) << c.name;
        EXPECT_EQ(completes, 0) << c.name;
        EXPECT_TRUE(loader->currentTask.empty()) << c.name;
        EXPECT_TRUE(loader->_imageCache.empty()) << c.name;
    }
    EXPECT_EQ(DataFiles(), std::set<std::string>{}) << "nothing of a bad answer is kept";
    EXPECT_GE(world.log().Matching("下载图片失败").size(), std::size(cases));
    EXPECT_TRUE(world.log().Contains("Status Code: 404-Not Found Message: <html>not found</html>"));
    // Each address is loaded in four ways, and one address is over the limit, which makes four
    // lines.
    EXPECT_EQ(world.log().Matching("the answer is larger than 16777216 bytes").size(), 4u);
    // One line per address although each is loaded four ways.
    EXPECT_EQ(world.log().Matching("giving up").size(), std::size(cases))
        << "none of these is worth a second try";
    EXPECT_TRUE(world.log().Contains("Fail loading, invalid format or file not exist? Load Path/Url: " +
                                     server.Url("/gif")));
}

// ---- handlers of components gone before the answer

struct Asker final : engine::Component {};

// Two owners ask for the same address and one is destroyed before a frame has run. The survivor's
// call proves that the answer came, so the silence of the other handler means something. A weak
// pointer shows that the loader also releases what the dropped handler captured.
TEST_F(Loaders, AHandlerWhoseOwnerIsGoneBeforeTheAnswerIsNeverCalledAndIsLetGo) {
    using Heard = std::function<void()>;
    using Ask = std::function<void(const std::string& url, const engine::Object* owner, Heard heard)>;
    // Each entry wraps the plain function in that loader's own handler type together with the
    // owner, so that one loop can drive all five request forms.
    const std::pair<const char*, Ask> cases[] = {
        {"NetTexture::GetTexture2D",
         [](const std::string& url, const engine::Object* owner, Heard heard) {
             vr::NetTexture::GetTexture2D(
                 url, vr::NetTexture::Success(owner, [heard](const std::string&, const auto&) { heard(); }));
         }},
        {"ZAVImageManager texture request",
         [](const std::string& url, const engine::Object* owner, Heard heard) {
             vr::ZAVImageManager::LoadImageToComponent(
                 url, vr::ZAVImageManager::Complete(owner, [heard](const auto&) { heard(); }));
         }},
        {"ZAVImageManager polled request",
         [](const std::string& url, const engine::Object* owner, Heard heard) {
             vr::ZAVImageManager::GetInstance()->LoadImageToComponentAsync(
                 url,
                 vr::ZAVImageManager::Loaded(owner, [heard](const std::string&, const auto&) { heard(); }));
         }},
        {"ZAVImageManager::LoadImage",
         [](const std::string& url, const engine::Object* owner, Heard heard) {
             vr::ZAVImageManager::LoadImage(
                 url, vr::ZAVImageManager::Finished(owner, [heard](const auto&, const auto&) { heard(); }));
         }},
        {"ImageLoaderManager::LoadCacheImageWithUrl",
         [](const std::string& url, const engine::Object* owner, Heard heard) {
             vr::ImageLoaderManager::Instance()->LoadCacheImageWithUrl(
                 url, vr::ImageLoaderManager::Success(owner, [heard](const auto&, int) { heard(); }));
         }},
    };
    int n = 0;
    for (auto& [name, ask] : cases) {
        // A new path for each loader keeps a picture cached by an earlier round from answering at
        // once, before the owner can be destroyed.
        std::string path = "/late" + std::to_string(n++) + ".png";
        Serve(path, {1, 1, 0, 1});
        std::string url = server.Url(path);
        auto* gone = engine::SceneObject::Create("Gone")->AddComponent<Asker>();
        auto* stays = engine::SceneObject::Create("Stays")->AddComponent<Asker>();
        int goneHeard = 0, staysHeard = 0;
        // Held by the handler alone once the local pointer is reset below. The weak pointer then
        // expires when the last copy of the handler is gone; without the reset it could not expire
        // during the wait.
        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> heldByGone = held;
        ask(url, gone, [&goneHeard, held] { ++goneHeard; });
        held.reset();
        ask(url, stays, [&staysHeard] { ++staysHeard; });
        // No frame runs between the two requests and this line, so the owner is gone before the
        // answer can be handled.
        engine::DestroyImmediate(gone->sceneObject());
        // Waits for both ends, as the handler may be released at another moment than the one when
        // the survivor is called.
        ASSERT_TRUE(Until([&] { return staysHeard == 1 && heldByGone.expired(); }))
            << name << ": the answer came (" << staysHeard << ") and the gone owner's handler was let go ("
            << heldByGone.expired() << ")";
        world.RunUntil([] { return false; }, 0.1);
        EXPECT_EQ(goneHeard, 0) << name;
        engine::DestroyImmediate(stays->sceneObject());
    }
}

// ---- the HTTP image manager

TEST_F(Loaders, TwoCellsOfOneAddressEachGetTheirOwnRequestAndPicture) {
    Serve("/head.png", {0, 0, 1, 1});
    auto* a = Sprite("A");
    auto* b = Sprite("B");
    auto* raw = Raw("Raw");
    std::string url = server.Url("/head.png");
    vr::ZAVImageManager::LoadImageToComponent(url, a);
    vr::ZAVImageManager::LoadImageToComponent(url, b);
    vr::ZAVImageManager::LoadImageToComponent(url, raw);
    ASSERT_TRUE(Until([&] { return a->sprite && b->sprite && raw->texture; }));
    auto requests = server.RequestsTo("/head.png");
    ASSERT_EQ(requests.size(), 3u);
    std::set<std::string> keys;
    for (auto& r : requests)
        keys.insert(r.Header("_requestKeyTag"));
    // Three requests but two keys: the second sprite needs another key because the first is still
    // waiting under the plain hash of the address, while the raw image can use that hash again.
    EXPECT_EQ(keys.size(), 2u) << "the raw image's key may equal a sprite's: they wait in separate maps";
    EXPECT_TRUE(keys.count(vr::ZAVImageManagerUtils::ComputeHash(url)));
    // A multiset, so that the two equal _image tags are both counted.
    std::multiset<std::string> tags;
    for (auto& r : requests)
        tags.insert(r.Header("_requestTag"));
    EXPECT_EQ(tags, (std::multiset<std::string>{"_image", "_image", "_rawImage"}));
    // The image manager's sprites have their pivot at (1, 1), unlike those of ImageLoaderManager,
    // which a later test finds at 0.5.
    EXPECT_EQ(a->sprite->pivot.x, 1);
    EXPECT_EQ(a->sprite->pivot.y, 1);
    EXPECT_EQ(raw->texture->GetPixel(0, 0), Color(0, 0, 1, 1));
}

TEST_F(Loaders, ACellAskedForAnotherAddressKeepsTheLatestPictureWhenTheEarlierAnswerComesLast) {
    // Makes a handler that holds its answer back for the given seconds; this is what lets the
    // first request be answered last.
    auto SlowPicture = [](Color c, double delay) {
        std::string png = t::PngOf(6, 3, c);
        return [png, delay](const FakeApiServer::Request&) {
            auto r = Picture(png);
            r.delaySeconds = delay;
            return r;
        };
    };
    server.On("/before.png", SlowPicture({1, 0, 0, 1}, 0.3));
    server.On("/after.png", SlowPicture({0, 0, 1, 1}, 0));
    auto* sprite = Sprite("Avatar");
    auto* raw = Raw("Cover");
    vr::ZAVImageManager::LoadImageToComponent(server.Url("/before.png"), sprite);
    vr::ZAVImageManager::LoadImageToComponent(server.Url("/before.png"), raw);
    vr::ZAVImageManager::LoadImageToComponent(server.Url("/after.png"), sprite);
    vr::ZAVImageManager::LoadImageToComponent(server.Url("/after.png"), raw);
    // Ends at the first picture for each component, which may come well before the delayed
    // answers.
    ASSERT_TRUE(Until([&] { return sprite->sprite && raw->texture; }));
    Settle(4);
    // Longer than the 0.3 second delay, so both red answers have arrived by the time the colours
    // are checked. Without it the test would pass before they could overwrite anything.
    world.RunUntil([] { return false; }, 0.4);
    EXPECT_EQ(sprite->sprite->texture->GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(raw->texture->GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(Hits("/before.png"), 2u) << "the earlier requests still go out; only their answers are dropped";
}

// A sprite's and a raw image's requests for one address may hold the same key (each kind has its own
// waiting list): the sprite's failure leaves the raw image's request waiting for its picture.
TEST_F(Loaders, AFailedRequestOfOneKindLeavesTheOtherKindsRequestOfTheSameKey) {
    std::string png = t::PngOf(6, 3, {0, 1, 0, 1});
    server.On("/shared.png", [png](const FakeApiServer::Request& r) {
        // Both requests use one path, so the kind is told from the tag header: the sprite's fails
        // at once and the raw image's is answered later.
        if (r.Header("_requestTag") == "_image")
            return Picture("", 503);
        auto answer = Picture(png);
        answer.delaySeconds = 0.2; // after the failure
        return answer;
    });
    auto* sprite = Sprite("Avatar");
    auto* raw = Raw("Cover");
    std::string url = server.Url("/shared.png");
    vr::ZAVImageManager::LoadImageToComponent(url, sprite);
    vr::ZAVImageManager::LoadImageToComponent(url, raw);
    Settle(2);
    // The result is not checked here; the assertion on the raw image's texture below reports a
    // timeout.
    world.RunUntil([&] { return raw->texture != nullptr; }, 1.0);
    auto requests = server.RequestsTo("/shared.png");
    ASSERT_EQ(requests.size(), 2u);
    // The case depends on equal keys. If they differed, the sprite's failure could not touch the
    // raw image's entry and the test would prove nothing.
    ASSERT_EQ(requests[0].Header("_requestKeyTag"), requests[1].Header("_requestKeyTag"));
    EXPECT_FALSE(sprite->sprite);
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->GetPixel(0, 0), Color(0, 1, 0, 1));
}

TEST_F(Loaders, TextureRequestsDownloadOncePerAddressAndThePolledVariantReportsEveryEnd) {
    Serve("/icon.png", {1, 0, 0, 1});
    std::string url = server.Url("/icon.png");
    std::shared_ptr<engine::Texture2D> first, second;
    vr::ZAVImageManager::LoadImageToComponent(url, [&](const auto& t) { first = t; });
    ASSERT_TRUE(Until([&] { return first != nullptr; }));
    vr::ZAVImageManager::LoadImageToComponent(url, [&](const auto& t) { second = t; });
    // No frame has run since the second request, so its handler was called inside the call itself,
    // with the texture kept from the first.
    EXPECT_EQ(second, first);
    EXPECT_EQ(Hits("/icon.png"), 1u);

    auto* manager = vr::ZAVImageManager::GetInstance();
    EXPECT_EQ(vr::ZAVImageManager::GetInstance(), manager);
    std::vector<std::string> ends;
    manager->LoadImageToComponentAsync(
        url, [&](const std::string& u, const auto& t) { ends.push_back(t ? u : "none"); });
    // No reply is registered for this path. The handler is still called, with an empty texture,
    // whereas the plain texture request in the bad-answer test stays silent on failure.
    manager->LoadImageToComponentAsync(server.Url("/none.png"), [&](const std::string& u, const auto& t) {
        ends.push_back(t ? u : "none");
    });
    ASSERT_TRUE(Until([&] { return ends.size() == 2; }));
    // Compared as a set because the two requests may end in either order.
    EXPECT_EQ(std::set<std::string>(ends.begin(), ends.end()), (std::set<std::string>{url, "none"}));
    manager->LoadImageToComponentAsync(
        url, [&](const std::string& u, const auto&) { ends.push_back("again " + u); });
    EXPECT_EQ(ends.back(), "again " + url);
    // One download for the texture request and one for the polled request, which do not share
    // their pictures. The third polled call was answered at once from what the second had kept.
    EXPECT_EQ(Hits("/icon.png"), 2u);
}

TEST_F(Loaders, TheRoundedFormShowsTheDefaultPhotoUntilItsPictureComes) {
    Serve("/round.png", {0, 1, 0, 1});
    auto placeholder = engine::Resources::LoadSprite("default_photos");
    ASSERT_TRUE(placeholder);
    auto* manager = vr::ZAVImageManager::GetInstance();
    auto Rounded = [&](const std::string& name) {
        return engine::Ref<vr::ZAVRawImageRadius>(
            t::MakeRect(name, canvas, {0, 0, 10, 10})->AddComponent<vr::ZAVRawImageRadius>());
    };
    auto shown = Rounded("Shown");
    auto empty = Rounded("Empty");
    // StartCoroutine runs the body up to its first wait, which is why the placeholder can be
    // checked below before a frame has run.
    manager->StartCoroutine(manager->LoadImageFromUrl(server.Url("/round.png"), shown));
    manager->StartCoroutine(manager->LoadImageFromUrl("", empty));
    EXPECT_EQ(shown->texture, placeholder->texture);
    EXPECT_EQ(empty->texture, placeholder->texture);
    ASSERT_TRUE(Until([&] { return shown->texture != placeholder->texture; }));
    EXPECT_EQ(shown->texture->GetPixel(0, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(shown->texture->width(), 6) << "the whole picture";
    // The empty address fails with a log line, and that line is the sign that its coroutine has
    // come to its end with the placeholder still in place.
    ASSERT_TRUE(Until([&] { return world.log().Contains("图片下载出错"); }));
    EXPECT_EQ(empty->texture, placeholder->texture);
    EXPECT_EQ(Hits("/round.png"), 1u);
}

TEST(ZAVImageManagerUtils, RequestKeysAreUpperCaseDigestsOfAsciiText) {
    // The digest is MD5, written as 32 upper-case hex digits.
    EXPECT_EQ(vr::ZAVImageManagerUtils::ComputeHash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // each character outside ASCII counts as one question mark
    EXPECT_EQ(vr::ZAVImageManagerUtils::ComputeHash("a\xE4\xBD\xA0"
                                                    "b"),
              vr::ZAVImageManagerUtils::ComputeHash("a?b"));
    // Two digits per byte, so 0x01 keeps its leading zero.
    EXPECT_EQ(vr::ZAVImageManagerUtils::ByteArrayToString("\x01\xAB"), "01AB");
}

// ---- the file-cached loader manager

TEST_F(Loaders, AnElementAskedForAnotherAddressIsNotFilledByTheEarlierOneComingLast) {
    server.On("/old.png", [](const FakeApiServer::Request&) {
        auto r = Picture(t::PngOf(4, 4, {1, 0, 0, 1}));
        r.delaySeconds = 0.3;
        return r;
    });
    Serve("/new.png", {0, 0, 1, 1});
    auto* manager = vr::ImageLoaderManager::Instance();
    auto* head = Sprite("Head");
    auto* raw = Raw("RawHead");
    // Each element asks twice with no frame between, so the old request is still open when the new
    // one replaces it as the element's current address.
    manager->LoadCacheImage(head, server.Url("/old.png"), fallback, true);
    manager->LoadCacheImage(raw, server.Url("/old.png"), fallback);
    manager->LoadCacheImage(head, server.Url("/new.png"), fallback, true);
    manager->LoadCacheImage(raw, server.Url("/new.png"), fallback);
    Settle(2);
    // Outlasts the 0.3 second delay of the old picture, so its answer has come and been turned
    // away before the colours are read.
    world.RunUntil([] { return false; }, 0.4);
    EXPECT_TRUE(manager->currentTask.empty());
    EXPECT_EQ(head->sprite->texture->GetPixel(0, 0), Color(0, 0, 1, 1));
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->GetPixel(0, 0), Color(0, 0, 1, 1));
}

TEST_F(Loaders, EveryElementWaitingForOneAddressIsFilledAndAFailureClearsTheMark) {
    int answers = 0;
    server.On("/flaky.png", [&](const FakeApiServer::Request&) {
        // The first request fails and later ones succeed, so the same address can be tried again.
        return ++answers == 1 ? Picture("", 500) : Picture(t::PngOf(4, 4, {0, 1, 0, 1}));
    });
    auto* manager = vr::ImageLoaderManager::Instance();
    EXPECT_EQ(manager->sceneObject()->name(), "ImageLoaderManager");
    std::string url = server.Url("/flaky.png");
    auto* a = Sprite("A");
    auto* b = Sprite("B");
    manager->LoadCacheImage(a, url, fallback, true);
    manager->LoadCacheImage(b, url, fallback, true);
    Settle(1);
    EXPECT_EQ(Hits("/flaky.png"), 1u);
    // If a failed address stayed marked as loading, the requests below would wait for a download
    // that is no longer running.
    EXPECT_TRUE(manager->currentTask.empty());
    EXPECT_EQ(a->sprite->texture, fallback);
    // asked again, the address loads, and both waiting elements get it
    manager->LoadCacheImage(a, url, fallback, true);
    manager->LoadCacheImage(b, url, fallback, true);
    ASSERT_TRUE(Until([&] { return a->sprite->texture != fallback && b->sprite->texture != fallback; }));
    // One failed and one good download for four calls: the second element joins the load already
    // under way instead of starting its own.
    EXPECT_EQ(Hits("/flaky.png"), 2u);
    EXPECT_EQ(a->sprite->texture, b->sprite->texture);
    EXPECT_EQ(a->sprite->pivot.x, 0.5f);
    // kept in memory: a third element is filled at once
    auto* c = Sprite("C");
    manager->LoadCacheImage(c, url, fallback, true);
    // No frame has run since the call, so the sprite came straight from memory.
    EXPECT_EQ(c->sprite->texture, a->sprite->texture);
}

TEST_F(Loaders, TheLoaderKeepsOneHashedFilePerAddressAndAFullFolderLetsItsOldestGo) {
    Serve("/p.png", {1, 0, 1, 1});
    auto* manager = vr::ImageLoaderManager::Instance();
    std::string url = server.Url("/p.png");
    auto* raw = Raw("Raw");
    manager->LoadCacheImage(raw, url, fallback);
    manager->LoadCacheImage(raw, url, fallback);
    ASSERT_TRUE(Until([&] { return raw->texture != fallback; }));
    Settle(2);
    EXPECT_EQ(Hits("/p.png"), 2u) << "a raw image asked twice loads twice";
    // The name is the MD5 of the address plus .jpg, whatever the format: the bytes compared below
    // are those of a PNG, stored unchanged.
    auto file =
        std::filesystem::path(engine::Application::persistentDataPath()) / (vr::Util::md5(url) + ".jpg");
    EXPECT_TRUE(Until([&] { return t::ReadBytes(file) == t::PngOf(6, 3, {1, 0, 1, 1}); }));
    // without the memory map every request goes to the loader, which answers from its file
    auto* e = Sprite("E");
    // The last argument turns the memory map off. The count of requests staying at 2 then shows
    // that the picture was read from the file.
    manager->LoadCacheImage(e, url, fallback, false);
    ASSERT_TRUE(Until([&] { return e->sprite->texture != fallback; }));
    EXPECT_EQ(Hits("/p.png"), 2u);
    EXPECT_TRUE(manager->_imageCache.empty());
    EXPECT_TRUE(
        world.log().Contains("Cache directory: " + engine::Application::persistentDataPath() + " (.jpg)"));

    // a full folder lets its oldest file go; files the loader did not name are left alone
    EXPECT_EQ(manager->m_MaxCacheFilePerFolder, 100);
    manager->m_MaxCacheFilePerFolder = 4;
    // Has the loader's extension but not a hashed name, so it must neither be deleted nor count
    // towards the limit.
    std::ofstream(file.parent_path() / "notes.jpg") << "mine";
    // With a limit of 4, the first address and n0 to n2 fill the folder. Writing n3 pushes out the
    // oldest, which leaves four hashed files and notes.jpg: five in all.
    for (int i = 0; i < 4; ++i) {
        std::string path = "/n" + std::to_string(i);
        Serve(path, {0, 0, 0, 1});
        bool done = false;
        manager->LoadCacheImageWithUrl(server.Url(path), [&](const auto&, int) { done = true; });
        // Waiting inside the loop fixes the order in which the files are made, and keeps the
        // captured flag alive until its handler has run.
        ASSERT_TRUE(Until([&] { return done; })) << i;
    }
    auto last = file.parent_path() / (vr::Util::md5(server.Url("/n3")) + ".jpg");
    // The handler may be called before the file is on disk, so the folder is read once the last
    // file exists.
    ASSERT_TRUE(Until([&] { return std::filesystem::exists(last); }));
    auto files = DataFiles();
    EXPECT_EQ(files.size(), 5u);
    EXPECT_TRUE(files.count("notes.jpg"));
    EXPECT_FALSE(files.count(file.filename().string()));
}

// ---- covers through the plug-in

struct PluginCovers : Loaders {
    // Made before the cover manager, because the default cover is taken from this root's atlas.
    vr::GameRoot* root = [] {
        auto* r = engine::SceneObject::Create("GameRoot")->AddComponent<vr::GameRoot>();
        r->AllSpriteAltlas = engine::Resources::LoadAtlas("Atlas/AllSpriteAltlas");
        return r;
    }();
    vr::AndroidGlidePlugin* plugin =
        engine::SceneObject::Create("Plugin")->AddComponent<vr::AndroidGlidePlugin>();
    vr::LoadVideoCoverManager* manager =
        engine::SceneObject::Create("Covers")->AddComponent<vr::LoadVideoCoverManager>();
    // Turns each loadImage call into text such as "/v/a.mp4 30x30", from the path, the width and
    // the height, so that order and size are checked in one comparison.
    std::vector<std::string> Requested() {
        std::vector<std::string> out;
        for (auto& c : world.plugin().CallsTo("loadImage"))
            out.push_back(c.args.at(0) + " " + c.args.at(1) + "x" + c.args.at(2));
        return out;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Lets the plug-in finish its work before each frame, so an answer is ready when the
            // frame runs and tests can count frames instead of time.
            world.plugin().WaitIdle();
            world.RunFrames(1);
        }
    }
};

TEST_F(PluginCovers, CoversComeOneRequestAtATimeAndReachTheirImages) {
    world.plugin().pictures["/v/a.mp4"] = t::PngOf(30, 30, {1, 0, 0, 1});
    world.plugin().pictures["/v/c.mp4"] = t::JpegOf(30, 30, {0, 0, 1, 1});
    // A GIF stands for an answer that cannot be shown; /v/missing.mp4 has no entry at all. Neither
    // may hold up the covers queued after it.
    world.plugin().pictures["/v/bad.mp4"] = t::Gif();
    auto* a = t::MakeRect("A", canvas, {0, 0, 30, 30})->AddComponent<vr::VideoCoverImage>();
    auto* c = t::MakeRect("C", canvas, {0, 0, 30, 30})->AddComponent<vr::VideoCoverImage>();
    std::vector<std::string> heard;
    manager->LoadImageSuccess = [&](const std::string& p, const auto&) { heard.push_back(p); };
    a->LoadImageWithMedia("/v/a.mp4");
    ASSERT_TRUE(a->texture);
    auto defaultCover = a->texture;
    EXPECT_EQ(defaultCover, root->AllSpriteAltlas->GetSprite("default_photos")->texture);
    manager->LoadImageWithPath("/v/missing.mp4");
    manager->LoadImageWithPath("/v/bad.mp4");
    c->LoadImageWithMedia("/v/c.mp4");
    manager->LoadImageWithPath("/v/c.mp4"); // queued already
    Frames(1);
    // Four paths are queued but one is sent: the next has to wait until the first has been
    // answered.
    EXPECT_EQ(Requested(), std::vector<std::string>{"/v/a.mp4 30x30"});
    Frames(20);
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/v/a.mp4 30x30", "/v/missing.mp4 30x30",
                                                     "/v/bad.mp4 30x30", "/v/c.mp4 30x30"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"/v/a.mp4", "/v/c.mp4"}));
    ASSERT_NE(a->texture, defaultCover);
    EXPECT_EQ(a->texture->GetPixel(3, 3), Color(1, 0, 0, 1));
    // JPEG loses a little colour, so this is compared with a tolerance while the PNG above is
    // compared exactly.
    EXPECT_NEAR(c->texture->GetPixel(3, 3).b, 1, 0.05);
    // Failed requests must give back their slot too, or the queue would stop after enough of them.
    EXPECT_EQ(manager->_currentRequestTask, 0);
    EXPECT_TRUE(world.log().Contains("[AndroidGlidePlugin]: no cover for \"/v/bad.mp4\""));

    // a cover for a path the image no longer shows is left alone
    a->LoadImageWithMedia("/v/c.mp4");
    c->LoadImageWithMedia("/v/a.mp4");
    Frames(8);
    EXPECT_EQ(c->texture->GetPixel(3, 3), Color(1, 0, 0, 1));
    // The destroyed image was showing this very path, so the next answer for it must pass over an
    // object that is gone. Nothing is asserted; the frames only have to run through.
    engine::DestroyImmediate(a->sceneObject());
    manager->LoadImageWithPath("/v/c.mp4");
    Frames(8);
}

TEST_F(PluginCovers, EmptyingTheQueueLetsTheAnswerUnderWayArrive) {
    world.plugin().pictures["/v/a.mp4"] = t::PngOf(30, 30, {1, 0, 0, 1});
    std::vector<std::string> heard;
    manager->LoadImageSuccess = [&](const std::string& p, const auto&) { heard.push_back(p); };
    for (auto p : {"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"})
        manager->LoadImageWithPath(p);
    // Taken out before a frame has run, so this path is never sent.
    manager->RemoveCurrentTaskWith("/v/b.mp4");
    Frames(1);
    // By now the first path is with the plug-in and the third is still queued. Clearing drops the
    // third, while the first is still heard and its slot comes back.
    manager->ClearTask();
    Frames(6);
    EXPECT_EQ(Requested(), std::vector<std::string>{"/v/a.mp4 30x30"});
    EXPECT_EQ(heard, std::vector<std::string>{"/v/a.mp4"});
    EXPECT_EQ(manager->_currentRequestTask, 0);
}

TEST_F(PluginCovers, ASecondAnswerForAWaitingPathStillFreesItsSlot) {
    world.plugin().pictures["/v/a.mp4"] = t::PngOf(30, 30, {1, 0, 0, 1});
    // Two slots let the same path be out twice at once, which the default of one request at a time
    // would prevent.
    manager->_maxCurrentRequestTask = 2;
    plugin->SetEnabled(false); // both answers wait until the bridge runs again
    manager->LoadImageWithPath("/v/a.mp4");
    world.RunFrames(1);
    // The first request has already left the queue, so the path is accepted again; a repeat while
    // it is still queued would be ignored.
    manager->LoadImageWithPath("/v/a.mp4");
    world.RunFrames(1);
    EXPECT_EQ(manager->_currentRequestTask, 2);
    world.plugin().WaitIdle();
    plugin->SetEnabled(true);
    Frames(6);
    EXPECT_EQ(Requested().size(), 2u);
    // Both answers concern one path, so the second may find nobody waiting any more. It must lower
    // the count all the same, or that slot would stay taken.
    EXPECT_EQ(manager->_currentRequestTask, 0);
}

} // namespace
