/*
 * Drives a publish from start to end against a fake API server and an object store on the
 * loopback: title check, cut of the clip, credentials and upload for the video, the same for the
 * cover, then registration of the work. The fixture numbers the credential requests and puts that
 * number into the key, object name and video id, so a test can tell which request produced what
 * was published. Tests steer failures through fixture fields that are read when a request arrives.
 * The last two tests cover the image helpers and the upload form on top of the same flow.
 */
#include "account/AccountFixture.h"
#include "create/editor/EditController.h"
#include "create/publish/FileUtils.h"
#include "create/publish/UploadScript.h"
#include "support/FeedClips.h"
#include "support/Files.h"
#include "support/LoopbackObjectStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using vidro::testing::LoopbackObjectStore;

// The duration ffprobe reads from a file, or -1.
double ProbeSeconds(const fs::path& file) {
    // The csv=p=0 format prints the bare number with no key or section name, which is what atof
    // needs below.
    std::string cmd =
        "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[64] = {};
    // fgets gives null when ffprobe printed nothing, as for a file it cannot open, and that
    // becomes -1. Text that is not a number would come out of atof as 0.
    bool got = std::fgets(buf, sizeof buf, p) != nullptr;
    pclose(p);
    return got ? std::atof(buf) : -1;
}

// The base class is built first, so its world and server exist when the store takes its directory
// from world.root() and the constructor installs the answers. The constructor leaves a work that
// can be published, and each test then changes just what it is about.
class PublishTest : public AccountTest {
protected:
    PublishTest() {
        store.Start();
        store.CreateBucket("works");
        LogIn();
        server.OnJson("/vr/feed/work/checkWorkTitle",
                      {{"code", "0"}, {"msg", ""}, {"body", {{"isPass", 1}}}});
        server.OnJson("/vr/resource/works/addWorkInfo",
                      {{"code", "0"}, {"msg", ""}, {"body", nlohmann::json::object()}});
        // Each credential request gets a fresh pair, valid unless the test says otherwise.
        server.On(
            "/vr/resource/works/getStsToken", [this](const platform::testing::FakeApiServer::Request& req) {
                // Counted before the failure check, so a refused request uses up a number too.
                int n = ++issued;
                platform::testing::FakeApiServer::Reply reply;
                if (failCredentials) {
                    reply.body = R"({"code":"500","msg":"busy","body":null})";
                    return reply;
                }
                bool video = false;
                for (auto& [k, v] : req.query)
                    video = video || (k == "fileType" && v == "1");
                std::string id = "STS.K" + std::to_string(n);
                // With expiredFirst at 1, request 1 gets a pair that ran out 5 s ago and request 2
                // one that is good for an hour.
                auto expiry = LoopbackObjectStore::Clock::now() +
                              (n <= expiredFirst ? -std::chrono::seconds(5) : std::chrono::hours(1));
                // The store must know the pair before the reply carries it to the uploader, or the
                // upload would be refused for an unknown key.
                store.AddCredentials(id, "secret" + std::to_string(n), "token" + std::to_string(n), expiry);
                // The expiration sent is 900 even for a pair that has already run out, so the
                // reply gives no hint of it and the store's refusal is what reveals the expiry.
                nlohmann::json body = {{"endpoint", store.endpoint()},
                                       {"bucket", "works"},
                                       {"fileUri", "u101/" + std::to_string(n) + (video ? ".mp4" : ".png")},
                                       {"accessKeyId", id},
                                       {"accessKeySecret", "secret" + std::to_string(n)},
                                       {"expiration", "900"},
                                       {"securityToken", "token" + std::to_string(n)},
                                       {"callbackUrl", ""},
                                       {"videoId", "vid-" + std::to_string(n)}};
                reply.body = nlohmann::json{{"code", "0"}, {"msg", ""}, {"body", body}}.dump();
                return reply;
            });
        ParamsBean& w = Work();
        w.videoPath = FeedClip("lr180");
        // Whole seconds despite the name: start 1 and duration 3 select 1 s to 4 s of the clip,
        // and the duration is registered as 3000.
        w.startMs = 1;
        w.duration = 3;
        w.visualType = 121;
        w.workName = "Harbour";
        // Pairs of name and id; publishing joins each half into its own list, in this order.
        w.topicList = {{"vr", "11"}, {"sea", "12"}, {"dawn", "13"}};
        w.CoverTexture2D = engine::Texture2D::Create(64, 36);
    }

    ParamsBean& Work() { return EditController::GetInstance().paramsBean; }
    UploadScript& Publisher() { return *UploadScript::GetInstance(); }
    UploadToastPanel* ToastForm() {
        return Form<UploadToastPanel>(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_Toast_PANEL);
    }
    std::string ToastText() {
        auto* t = ToastForm();
        return t && t->msgText ? t->msgText->text() : std::string("<no toast>");
    }
    // Asks for activeInHierarchy, so a button under a hidden parent counts as not shown.
    bool CloseShown() {
        auto* t = ToastForm();
        return t && t->CloseBtn && t->CloseBtn->sceneObject()->activeInHierarchy();
    }
    // True once the request has been sent, whatever the answer, and it stays true for the rest of
    // the test.
    bool Published() { return Sent("/vr/resource/works/addWorkInfo") > 0; }
    // A publish parameter, from the body or (the request layer's own keys) the query.
    std::string Param(const std::string& key) {
        auto body = LastBody("/vr/resource/works/addWorkInfo");
        if (!body.is_object() || !body.contains(key))
            return LastQuery("/vr/resource/works/addWorkInfo", key);
        // Values that are not strings are compared as their JSON text, so a number 3000 matches
        // "3000".
        return body[key].is_string() ? body[key].get<std::string>() : body[key].dump();
    }
    bool Ends(const std::function<bool()>& done) { return world.RunUntil(done, 20); }

    LoopbackObjectStore store{world.root() / "store"};
    int issued{0};
    // Compared with the request count of the whole test, not of one publish; a test with several
    // publishes needs a number high enough to cover them.
    int expiredFirst{0};
    bool failCredentials{false};
};

TEST_F(PublishTest, APublishCutsUploadsAndRegistersTheWork) {
    Work().CoverTexture2D = engine::Texture2D::Create(4321, 100); // wider than the store takes
    // What an earlier publish left must not be what this one sends.
    std::ofstream(fs::path(engine::Application::persistentDataPath()) / "temp.mp4") << "stale";

    std::optional<bool> title;
    Publisher().CheckWorkTitle([&](bool pass) { title = pass; });
    ASSERT_TRUE(WaitFor([&] { return title.has_value(); }));
    ASSERT_TRUE(*title);
    ASSERT_TRUE(Publisher().Upload());
    // Checked before any frame has run: Upload itself must set the flag and the toast.
    EXPECT_TRUE(Publisher().isUploading);
    EXPECT_EQ(ToastText(), Localised("video_uping") + "...");
    // Published turns true when the request leaves, while its answer is still to be handled, so
    // the wait also needs isUploading to drop before the final text is checked.
    ASSERT_TRUE(Ends([&] { return Published() && !Publisher().isUploading; })) << ToastText();

    EXPECT_EQ(ToastText(), "上传成功");
    EXPECT_FALSE(Publisher().isUploading);
    // The video is the 3 s range, as ffprobe reads it (the cut starts at the key frame before 1 s).
    fs::path video = store.ObjectPath("works", "u101/1.mp4");
    // The stale temp.mp4 holds plain text with no duration to read, so uploading it instead of a
    // new cut would fail this range.
    double seconds = ProbeSeconds(video);
    EXPECT_GE(seconds, 2.9);
    EXPECT_LE(seconds, 3.1);
    engine::Texture2D cover(1, 1);
    auto png = engine::testing::ReadBytes(store.ObjectPath("works", "u101/2.png"));
    ASSERT_TRUE(cover.LoadImage(std::vector<uint8_t>(png.begin(), png.end())));
    // The 4321x100 source comes out as 1920x1080, so the cover is brought to a fixed size and its
    // proportions are not kept.
    EXPECT_EQ(cover.width(), 1920);
    EXPECT_EQ(cover.height(), 1080);

    // The first request was the video's and the second the cover's, hence vid-1 and 1.mp4 beside
    // 2.png. Both topic lists end in a comma.
    const std::pair<const char*, const char*> expected[] = {
        {"curUserId", "101"}, {"videoId", "vid-1"},      {"workTitle", "Harbour"},   {"authorId", "101"},
        {"vType", "1"},       {"poster", "u101/2.png"},  {"playUrl", "u101/1.mp4"},  {"duration", "3000"},
        {"quality", "121"},   {"topicIds", "11,12,13,"}, {"topics", "vr,sea,dawn,"}, {"relationSongid", "0"},
        {"permission", "0"},  {"operaType", "0"},
    };
    for (auto [key, value] : expected)
        EXPECT_EQ(Param(key), value) << key;
    world.Advance(1.2);
    EXPECT_FALSE(ToastForm() && ToastForm()->sceneObject()->activeInHierarchy())
        << "the toast closes after 1 s";
}

// Every failing step ends with its text and the close button, never a stale file or a stuck toast; the
// close button asks whether to give up, and giving up frees the editor again.
TEST_F(PublishTest, AFailingStepShowsItsTextAndTheCloseButton) {
    // The request count shows how far the publish got: 0 means it stopped before asking, 1 that it
    // ended at the video's credentials, 2 that it went on to a second request.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* text;
        int credentialRequests;
    };
    // The two requests differ in meaning. Without a cover they are the video's and the cover's, so
    // the missing cover shows up after the second request. With the store refusing, they are the
    // video's first pair and its single renewal, both expired.
    std::vector<Case> cases = {
        {"cut",
         [&] {
             Work().videoPath = (world.root() / "missing.mp4").string();
             std::ofstream(fs::path(engine::Application::persistentDataPath()) / "temp.mp4") << "stale";
         },
         UploadScript::kCutFailed, 0},
        {"credentials", [&] { failCredentials = true; }, UploadScript::kCredentialFailed, 1},
        {"no cover", [&] { Work().CoverTexture2D.reset(); }, UploadScript::kCoverFailed, 2},
        {"store", [&] { expiredFirst = 100; }, UploadScript::kStorageFailed, 2},
        {"publish",
         [&] {
             server.OnJson("/vr/resource/works/addWorkInfo",
                           {{"code", "500"}, {"msg", "down"}, {"body", nullptr}});
         },
         UploadScript::kPublishFailed, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent counts from the start of the test, so each case compares with the count before it.
        auto sentBefore = Sent("/vr/resource/works/getStsToken");
        c.arrange();
        ASSERT_TRUE(Publisher().Upload());
        ASSERT_TRUE(Ends([&] { return CloseShown(); })) << ToastText();
        EXPECT_EQ(ToastText(), c.text);
        EXPECT_EQ(static_cast<int>(Sent("/vr/resource/works/getStsToken") - sentBefore),
                  c.credentialRequests);
        EXPECT_TRUE(Publisher().isUploading) << "the editor stays closed until the user gives up";

        // The button does not close the toast by itself; it opens a second form, whose EnterBtn
        // ends the publish.
        ASSERT_TRUE(world.Click(At(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_Toast_PANEL, "CloseBtn")));
        world.RunFrames(2);
        ASSERT_TRUE(Shown(PanelName::ZAV_CANCLEUPLOAD_TIP_PANEL));
        ASSERT_TRUE(world.Click(At(PanelName::ZAV_CANCLEUPLOAD_TIP_PANEL, "EnterBtn")));
        world.Advance(0.5);
        EXPECT_FALSE(Publisher().isUploading);
        EXPECT_FALSE(ToastForm() && ToastForm()->sceneObject()->activeInHierarchy());
        // back to a working publish for the next case
        Work().videoPath = FeedClip("lr180");
        Work().CoverTexture2D = engine::Texture2D::Create(64, 36);
        failCredentials = false;
        expiredFirst = 0;
        server.OnJson("/vr/resource/works/addWorkInfo",
                      {{"code", "0"}, {"msg", ""}, {"body", nlohmann::json::object()}});
    }
}

// The store's refusal of expired credentials fetches new ones once and goes on; a second expiry fails.
TEST_F(PublishTest, ExpiredCredentialsAreRenewedOnce) {
    expiredFirst = 1;
    ASSERT_TRUE(Publisher().Upload());
    // Waiting for the close button as well ends the wait as soon as the publish fails, not at the
    // time limit.
    ASSERT_TRUE(Ends([&] { return Published() || CloseShown(); })) << ToastText();
    EXPECT_TRUE(Published());
    // Request 1 is refused as expired, request 2 renews it for the video and request 3 is for the
    // cover. Object name and video id must come from the renewal, so 2.mp4 and vid-2 are
    // registered.
    EXPECT_EQ(Sent("/vr/resource/works/getStsToken"), 3u);
    EXPECT_EQ(Param("playUrl"), "u101/2.mp4");
    EXPECT_EQ(Param("videoId"), "vid-2");
}

TEST_F(PublishTest, CancellingDuringTheVideoUploadSendsNothingMoreAndTheNextPublishStartsClean) {
    // The slow store keeps the video upload open long enough for the cancel to land inside it.
    store.SetDelay(std::chrono::milliseconds(800));
    ASSERT_TRUE(Publisher().Upload());
    ASSERT_TRUE(Ends([&] { return Sent("/vr/resource/works/getStsToken") == 1; }));
    Publisher().CancelUpload();
    world.Advance(1.5);
    // The condition never holds, so this runs to its limit and gives whatever the cancelled upload
    // had under way time to show before the counts are checked.
    world.RunUntil([] { return false; }, 1.0);
    EXPECT_EQ(Sent("/vr/resource/works/getStsToken"), 1u) << "no cover credentials after a cancel";
    EXPECT_FALSE(Published());
    EXPECT_FALSE(Publisher().isUploading);

    store.SetDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(Publisher().Upload());
    // Read straight after Upload, before a frame runs: starting a publish has to clear what the
    // cancel left behind.
    EXPECT_FALSE(Publisher().isCanceled);
    EXPECT_EQ(Publisher().uploadProcess, 0);
    ASSERT_TRUE(Ends([&] { return Published(); })) << ToastText();
}

TEST_F(PublishTest, TitleAndTopicsAreCheckedBeforeAnythingStarts) {
    struct Case {
        std::string title;
        nlohmann::json answer;
        bool pass;
    };
    // An empty title is refused without asking the server, so it needs no answer. Three blanks are
    // sent like any other title, and a server error counts as a refusal.
    std::vector<Case> cases = {
        {"", nullptr, false},
        {"   ",
         {{"code", "0"}, {"msg", ""}, {"body", {{"isPass", 1}}}},
         true}, // the server decides on blanks
        {"bad", {{"code", "0"}, {"msg", ""}, {"body", {{"isPass", 0}}}}, false},
        {"down", {{"code", "500"}, {"msg", "down"}, {"body", nullptr}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto before = Sent("/vr/feed/work/checkWorkTitle");
        if (!c.answer.is_null())
            server.OnJson("/vr/feed/work/checkWorkTitle", c.answer);
        Work().workName = c.title;
        std::optional<bool> pass;
        int calls = 0;
        Publisher().CheckWorkTitle([&](bool p) {
            pass = p;
            ++calls;
        });
        ASSERT_TRUE(WaitFor([&] { return pass.has_value(); }));
        // Lets further work run after the first callback, so a second call would show up in the
        // count.
        Settle();
        EXPECT_EQ(*pass, c.pass);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Sent("/vr/feed/work/checkWorkTitle") - before, c.title.empty() ? 0u : 1u);
    }
    // Upload checks the topics itself: with none it returns false and shows a tip, and no publish
    // begins.
    Work().topicList.clear();
    EXPECT_FALSE(Publisher().Upload());
    world.RunFrames(2);
    EXPECT_EQ(Toast(), Localised("least_select_one_topics"));
    EXPECT_FALSE(Publisher().isUploading);
}

TEST(FileUtilsTest, ScalingSamplesBilinearlyAndPngRoundTrips) {
    // 2x1: black and white; scaled to 4x1 the samples fall at 0, 0.5, 1.0 and 1.5 source texels.
    engine::Texture2D src(2, 1);
    src.SetPixel(0, 0, {0, 0, 0, 1});
    src.SetPixel(1, 0, {1, 1, 1, 1});
    auto out = FileUtils::ScaleTexture(src, 4, 1);
    ASSERT_TRUE(out);
    // Texel centres lie at 0.5 and 1.5. Sample 0 is clamped to black, 0.5 hits black's centre, 1.0
    // is halfway between the two (127.5, so about 128) and 1.5 hits white's centre.
    const int expected[] = {0, 0, 128, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(out->pixels()[x * 4], expected[x], 1) << x;
    // A zero width gives null, not an empty texture.
    EXPECT_EQ(FileUtils::ScaleTexture(src, 0, 5), nullptr);

    // The process id in the name keeps test runs at the same time out of each other's files.
    auto dir = fs::temp_directory_path() / ("vidro-fileutils-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(FileUtils::TextureToFile(*out, (dir / "a.png").string()));
    engine::Texture2D back(1, 1);
    auto bytes = engine::testing::ReadBytes(dir / "a.png");
    ASSERT_TRUE(back.LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(back.width(), 4);
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(FileUtils::TextureToFile(*out, (dir / "no/such/dir/a.png").string()));
    fs::remove_all(dir);
}

} // namespace
} // namespace vr::testing

namespace vr::testing {
namespace {

// The form as the user meets it: the work's cover made from the clip's frame at the trim start (one eye),
// the topics, a refused title that keeps the form open, then a post that hands the work on and closes it.
TEST_F(PublishTest, TheUploadFormPostsTheTypedTitle) {
    // With no cover set, the wait below can only end once the form has made one; its width of 480
    // also differs from the fixture's 64.
    Work().CoverTexture2D.reset();
    world.UseFfmpegVideo();
    ui().ShowUIForms(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL);
    ASSERT_TRUE(WaitFor([&] { return Work().CoverTexture2D != nullptr; }));
    EXPECT_EQ(Work().CoverTexture2D->width(), 480);
    // one tag per topic, in the work's order
    EXPECT_EQ(TextOf(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, "Topic-11") +
                  TextOf(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, "Topic-12") +
                  TextOf(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, "Topic-13"),
              "#vr#sea#dawn");

    server.OnJson("/vr/feed/work/checkWorkTitle", {{"code", "0"}, {"msg", ""}, {"body", {{"isPass", 0}}}});
    ASSERT_TRUE(world.Type(At(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, "workNameInput"), "forbidden"));
    ASSERT_TRUE(world.Click(At(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, "postButton")));
    // (the feed may toast about its own works meanwhile)
    EXPECT_TRUE(WaitFor([&] { return Toast() == Localised("Check_Work_Title"); })) << Toast();
    EXPECT_EQ(LastQuery("/vr/feed/work/checkWorkTitle", "title"), "forbidden");
    EXPECT_TRUE(Shown(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL));

    server.OnJson("/vr/feed/work/checkWorkTitle", {{"code", "0"}, {"msg", ""}, {"body", {{"isPass", 1}}}});
    ASSERT_TRUE(world.Type(At(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, "workNameInput"), "Harbour"));
    ASSERT_TRUE(world.Click(At(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, "postButton")));
    // Counted over the whole test: one check for the refused title and one for this.
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/feed/work/checkWorkTitle") == 2; }));
    EXPECT_EQ(LastQuery("/vr/feed/work/checkWorkTitle", "title"), "Harbour");
    ASSERT_TRUE(Ends([&] { return Published(); })) << ToastText();
    EXPECT_FALSE(Shown(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL));
    EXPECT_EQ(Param("workTitle"), "Harbour");
}

} // namespace
} // namespace vr::testing
