// The resumable download of one video file: resuming from the file's end, and servers that drop the
// connection mid-body, ignore ranges or change the file; each download ends in exactly one outcome.
#include "player/core/FileControllerManager.h"
#include "support/FakeApiServer.h"
#include "support/RangeReply.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using platform::testing::FakeApiServer;

std::string Content(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + (i * 7) % 89);
    return s;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file the server offers, as it stands now; what it does to ranged GETs is the test's.
struct FileServer {
    std::mutex mutex;
    std::string content{Content(300000, 'a')};
    std::string etag{"\"v1\""};
    bool honoursRanges{true};
    std::atomic<int> cutNext{0}; // GETs still to be cut short mid-body
    std::vector<std::string> ranges;
    // Last, so that its threads are gone before what its handler uses.
    FakeApiServer server;

    FileServer() {
        server.On("/v/clip.mp4", [this](const FakeApiServer::Request& r) {
            std::lock_guard lock(mutex);
            if (r.method == "HEAD") {
                FakeApiServer::Reply head;
                head.contentType = "video/mp4";
                head.body = content;
                if (!etag.empty())
                    head.headers = {{"ETag", etag}};
                return head;
            }
            ranges.push_back(r.Header("Range"));
            std::string ifRange = r.Header("If-Range");
            bool fresh = ifRange.empty() || ifRange == etag;
            auto reply = platform::testing::RangeReply(r, content, honoursRanges && fresh);
            if (!etag.empty())
                reply.headers.push_back({"ETag", etag});
            if (cutNext > 0) {
                --cutNext;
                reply.fault = FakeApiServer::Fault::CutBody;
                reply.body.resize(reply.body.size() / 2);
            }
            return reply;
        });
    }
    std::string Url() { return server.Url("/v/clip.mp4"); }
};

struct Outcomes {
    int done{0};
    int failed{0};
    std::string why;
};

class Download {
public:
    Download() {
        manager = engine::SceneObject::Create("Downloads")->AddComponent<vr::FileControllerManager>();
        world.RunFrames(1);
    }
    // Starts a download and waits for its outcome (and a little longer, for any second one).
    Outcomes Run(const std::string& url) {
        Outcomes o;
        manager->StartDownLoadFile(
            url, [&](const std::string&) { ++o.done; },
            [&](const std::string& why) {
                ++o.failed;
                o.why = why;
            });
        world.RunUntil([&] { return o.done + o.failed > 0; });
        world.RunFrames(10);
        return o;
    }
    fs::path Target(const std::string& url) {
        return fs::path(manager->_SavePath) / vr::FileControllerManager::UrlToFileName(url);
    }

    FileServer files;
    engine::testing::World world;
    vr::FileControllerManager* manager{nullptr};
};

// Names come from a hash of the whole address: addresses that differ only in where their slashes are
// get files of their own, and no address names a path.
TEST(ResumableDownload, FileNamesFromAddressesAreSafeAndDistinct) {
    const char* urls[] = {"http://a.test/v/ab.mp4",
                          "http://a.test/v/a/b.mp4",
                          "http://h/../../etc/passwd",
                          "..",
                          "/",
                          "a\\..\\b",
                          "http://a.test/v/ab.mp4?x=/../y"};
    std::set<std::string> names;
    for (const char* url : urls) {
        std::string name = vr::FileControllerManager::UrlToFileName(url);
        EXPECT_EQ(name.find('/'), std::string::npos) << url;
        EXPECT_EQ(name.find(".."), std::string::npos) << url;
        EXPECT_EQ(name, vr::FileControllerManager::UrlToFileName(url));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(urls));
    EXPECT_TRUE(vr::FileControllerManager::UrlToFileName("http://a.test/v/ab.mp4").ends_with(".mp4"));
}

TEST(ResumableDownload, ADroppedConnectionFailsOnceAndTheNextStartResumesFromTheFileEnd) {
    Download d;
    d.files.cutNext = 1;
    Outcomes first = d.Run(d.files.Url());
    EXPECT_EQ(first.done, 0);
    EXPECT_EQ(first.failed, 1);
    std::int64_t kept = static_cast<std::int64_t>(fs::file_size(d.Target(d.files.Url())));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 300000);

    Outcomes second = d.Run(d.files.Url());
    EXPECT_EQ(second.done, 1);
    EXPECT_EQ(second.failed, 0);
    EXPECT_EQ(ReadAll(d.Target(d.files.Url())), d.files.content);
    ASSERT_EQ(d.files.ranges.size(), 2u);
    EXPECT_EQ(d.files.ranges[1], "bytes=" + std::to_string(kept) + "-299999");

    // Whole already: no GET, success.
    Outcomes third = d.Run(d.files.Url());
    EXPECT_EQ(third.done, 1);
    EXPECT_EQ(d.files.ranges.size(), 2u);
}

TEST(ResumableDownload, AServerThatIgnoresRangesOrChangesTheFileNeverLeavesAMixedFile) {
    for (bool changes : {false, true}) {
        SCOPED_TRACE(changes ? "the file changed on the server" : "the server ignores ranges");
        Download d;
        d.files.cutNext = 1;
        EXPECT_EQ(d.Run(d.files.Url()).failed, 1);
        {
            std::lock_guard lock(d.files.mutex);
            if (changes) {
                d.files.content = Content(250000, 'k');
                d.files.etag = "\"v2\"";
            } else {
                d.files.honoursRanges = false;
            }
        }
        Outcomes o = d.Run(d.files.Url());
        EXPECT_EQ(o.done, 1) << o.why;
        EXPECT_EQ(o.failed, 0);
        EXPECT_EQ(ReadAll(d.Target(d.files.Url())), d.files.content);
        EXPECT_TRUE(d.world.log().Contains("starting over"));
    }
}

// A server that names no ETag or Last-Modified gives nothing to tell an old half from a changed file: the
// next start fetches the file from its first byte.
TEST(ResumableDownload, WithoutAValidatorTheNextStartBeginsAgain) {
    Download d;
    d.files.etag.clear();
    d.files.cutNext = 1;
    EXPECT_EQ(d.Run(d.files.Url()).failed, 1);
    {
        std::lock_guard lock(d.files.mutex);
        d.files.content = Content(300000, 'q');
    }
    Outcomes o = d.Run(d.files.Url());
    EXPECT_EQ(o.done, 1) << o.why;
    EXPECT_TRUE(ReadAll(d.Target(d.files.Url())) == d.files.content);
    ASSERT_EQ(d.files.ranges.size(), 2u);
    EXPECT_TRUE(d.files.ranges[1].starts_with("bytes=0-")) << d.files.ranges[1];
    EXPECT_TRUE(d.world.log().Contains("names no validator"));
}

TEST(ResumableDownload, ThePlayerLoadingHoldsTheDownloadAndDoneLoadingResumesIt) {
    Download d;
    int done = 0;
    d.manager->curDownLoadvideoUrl = d.files.Url();
    d.manager->loadedBytes = 50000; // several requests, so a hold falls between or within them
    d.manager->StartDownLoadFile(d.files.Url(), [&](const std::string&) { ++done; }, {});
    d.world.RunUntil([&] { return d.files.ranges.size() >= 2; });
    d.manager->MediaIsLoadCallBak(true);
    d.world.RunFrames(10);
    EXPECT_FALSE(d.manager->IsDownloading());
    EXPECT_EQ(done, 0);
    size_t asked = d.files.ranges.size();
    d.world.RunFrames(10);
    EXPECT_EQ(d.files.ranges.size(), asked) << "nothing is asked while held";

    d.manager->MediaIsLoadCallBak(false);
    d.world.RunUntil([&] { return done > 0; });
    d.world.RunFrames(10);
    EXPECT_EQ(done, 1) << d.world.log().Text();
    EXPECT_EQ(ReadAll(d.Target(d.files.Url())), d.files.content);
    EXPECT_TRUE(d.manager->CheckLocalStoreFileIsExist(d.files.Url()));
}

TEST(ResumableDownload, UnusableAnswersEndInOneError) {
    Download d;
    d.files.server.OnJson("/missing", {{"code", "404"}}, 404);
    Outcomes o = d.Run(d.files.server.Url("/missing"));
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(o.done, 0);
    EXPECT_FALSE(fs::exists(d.Target(d.files.server.Url("/missing"))));
}

} // namespace
