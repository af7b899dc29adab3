/*
 * Drives the HTTP client against a fake server in the same process and checks both ends: what the
 * server received and what the callbacks got. Transfers run in the background while their results
 * wait for the main thread, so a test sends a request and then runs the World's frames until the
 * completion has come. Most tests go through Run, which also checks that there is a single
 * completion and that callbacks arrive on the main thread. Tests that need their own callbacks or
 * timing call Send themselves and pump the frames.
 */
#include "engine/core/MainThread.h"
#include "platform/Services.h"
#include "platform/TrafficMeter.h"
#include "support/FakeApiServer.h"
#include "support/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using platform::HttpError;
using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpRequestPtr;
using platform::HttpResult;
using platform::testing::FakeApiServer;

// What reached the caller, and whether everything arrived on the main thread.
struct Seen {
    // A count and not a flag, so that a second completion shows.
    int finished{0};
    HttpResult result;
    // Each pair holds the bytes moved so far and the expected total, in the order reported.
    std::vector<std::pair<int64_t, int64_t>> upload;
    std::vector<std::pair<int64_t, int64_t>> download;
    std::string fragments;
    bool offMainThread{false};
};

class HttpClientTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the World goes down first, while the server is
    // still there for transfers that have not ended.
    FakeApiServer server;
    engine::testing::World world;

    // Installs recording callbacks on the request and returns the record they fill. The callbacks
    // share ownership of it, so it stays valid even if a callback runs after the test has let go
    // of it. Callbacks already set for the same events are overwritten. Progress and streaming are
    // opt-in because a streaming callback changes where the body goes: to the fragments, not to
    // the result.
    std::shared_ptr<Seen> Watch(const HttpRequestPtr& r, bool progress = false, bool stream = false) {
        auto seen = std::make_shared<Seen>();
        // The flag is only ever raised, so one callback on a wrong thread is enough to fail the
        // check in Run.
        auto onMain = [seen] { seen->offMainThread |= !engine::MainThread::IsMainThread(); };
        r->onFinished = [seen, onMain](const HttpRequestPtr&, const HttpResult& result) {
            onMain();
            ++seen->finished;
            seen->result = result;
        };
        if (progress) {
            r->onUploadProgress = [seen, onMain](int64_t n, int64_t total) {
                onMain();
                seen->upload.emplace_back(n, total);
            };
            r->onDownloadProgress = [seen, onMain](int64_t n, int64_t total) {
                onMain();
                seen->download.emplace_back(n, total);
            };
        }
        if (stream)
            r->onStreamingData = [seen, onMain](const uint8_t* bytes, size_t length) {
                onMain();
                seen->fragments.append(reinterpret_cast<const char*>(bytes), length);
            };
        return seen;
    }

    // Sends and waits for the completion (bounded real time).
    std::shared_ptr<Seen> Run(const HttpRequestPtr& r, bool progress = false, bool stream = false) {
        // Every call makes a new record, so the same request can be run again and still count one
        // completion.
        auto seen = Watch(r, progress, stream);
        EXPECT_TRUE(platform::Services::http().Send(r));
        EXPECT_TRUE(world.RunUntil([&] { return seen->finished > 0; }));
        world.RunFrames(3); // a second completion would show up here
        EXPECT_EQ(seen->finished, 1);
        EXPECT_FALSE(seen->offMainThread);
        return seen;
    }
};

// Gives 256 bytes per repeat, so 64 makes 16 KB. Zero bytes, line breaks and bytes above 127 are
// all included, which exposes any step that treats a body as text.
std::string AllByteValues(size_t repeat) {
    std::string bytes;
    for (size_t i = 0; i < repeat; ++i)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST_F(HttpClientTest, HeadersArriveInTheOrderTheyWereAddedAfterRemoveAndReAdd) {
    server.OnJson("/vr/x", {{"code", "0"}});
    auto r = HttpRequest::Create(server.Url("/vr/x?b=2&a=1&sign=%2Bz"));
    for (const char* name : {"VR_M_UUID", "VR_M_TS", "VR_M_TK", "VR_M_OS"})
        r->headers().Add(name, std::string("v-") + name);
    // Removal ignores case. Adding the header again puts it at the end, not in its old place, so
    // VR_M_TK now follows VR_M_OS.
    r->headers().Remove("vr_m_tk");
    r->headers().Add("VR_M_TK", "new-token");
    auto seen = Run(r);

    ASSERT_EQ(seen->result.status, 200);
    auto got = server.RequestsTo("/vr/x").at(0);
    std::vector<std::string> ours;
    // The request also carries headers that the test did not add, so just those with the test's
    // prefix are compared.
    for (const auto& [n, v] : got.headers)
        if (n.starts_with("VR_M_"))
            ours.push_back(n + "=" + v);
    EXPECT_THAT(ours, ::testing::ElementsAre("VR_M_UUID=v-VR_M_UUID", "VR_M_TS=v-VR_M_TS",
                                             "VR_M_OS=v-VR_M_OS", "VR_M_TK=new-token"));
    // The query keeps its order, b before a, and %2B reaches the server as a plus sign. Sorting or
    // encoding it again would no longer match the signed address.
    EXPECT_EQ(got.query, (FakeApiServer::Pairs{{"b", "2"}, {"a", "1"}, {"sign", "+z"}}));
    EXPECT_EQ(got.method, "GET");
}

TEST_F(HttpClientTest, JsonBodyKeepsKeyOrderAndTypesAndAnEmptyPostHasNoContentType) {
    server.OnJson("/post", {{"code", "0"}});
    auto r = HttpRequest::Create(server.Url("/post"), HttpMethod::Post);
    // ordered_json keeps keys in insertion order, where the plain json type would sort them and
    // put nested first.
    nlohmann::ordered_json body;
    body["userId"] = "202";
    body["opType"] = 1;
    body["nested"] = {{"z", nullptr}, {"a", true}};
    r->SetJsonBody(body);
    Run(r);
    auto empty = HttpRequest::Create(server.Url("/post"), HttpMethod::Post);
    Run(empty);

    auto got = server.RequestsTo("/post");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].body, R"({"userId":"202","opType":1,"nested":{"z":null,"a":true}})");
    EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(got[1].body, "");
    EXPECT_EQ(got[1].Header("Content-Type"), "");
    EXPECT_EQ(got[1].method, "POST");
}

TEST_F(HttpClientTest, MultipartPartArrivesIntactAndUploadProgressReachesTheTotal) {
    server.OnJson("/upload", {{"code", "0"}});
    std::string picture = AllByteValues(64);
    auto r = HttpRequest::Create(server.Url("/upload"), HttpMethod::Post);
    // The fields are name, file name, content type and content. The file name holds spaces and
    // colons and must come through unchanged.
    r->AddMultipartPart({"file", "2026-01-01 10:00:00", "image/*", picture});
    auto seen = Run(r, true);

    auto got = server.RequestsTo("/upload").at(0);
    ASSERT_EQ(got.parts.size(), 1u);
    EXPECT_EQ(got.parts[0].name, "file");
    EXPECT_EQ(got.parts[0].fileName, "2026-01-01 10:00:00");
    EXPECT_EQ(got.parts[0].contentType, "image/*");
    EXPECT_EQ(got.parts[0].content, picture);
    ASSERT_FALSE(seen->upload.empty());
    // Progress counts the whole body with its boundaries and part headers, so the total is larger
    // than the picture alone.
    EXPECT_EQ(seen->upload.back().first, static_cast<int64_t>(got.body.size()));
    EXPECT_EQ(seen->upload.back().first, seen->upload.back().second);
}

TEST_F(HttpClientTest, StreamBodyIsSentWholeAndAgainOnResend) {
    server.OnJson("/stream", {{"code", "0"}});
    std::string data = AllByteValues(400);
    auto r = HttpRequest::Create(server.Url("/stream"), HttpMethod::Post);
    r->SetStreamBody(std::make_shared<std::istringstream>(data));
    Run(r);
    // The first send leaves the stream at its end, so the client must go back to the start or the
    // second body would be empty.
    Run(r);

    auto got = server.RequestsTo("/stream");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].body, data);
    EXPECT_EQ(got[1].body, data);
}

TEST_F(HttpClientTest, StreamedDownloadDeliversEveryFragmentInOrderAndProgressReachesTheTotal) {
    std::string payload = AllByteValues(2000); // 512 KB: many fragments
    server.On("/big", [&](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.body = payload;
        reply.contentType = "application/octet-stream";
        return reply;
    });
    auto r = HttpRequest::Create(server.Url("/big"));
    auto seen = Run(r, true, true);

    EXPECT_EQ(seen->fragments, payload);
    // With a streaming callback set, the bytes are handed over in fragments and not collected in
    // the result as well.
    EXPECT_TRUE(seen->result.body.empty());
    ASSERT_FALSE(seen->download.empty());
    EXPECT_EQ(seen->download.back(),
              std::make_pair(static_cast<int64_t>(payload.size()), static_cast<int64_t>(payload.size())));
}

TEST_F(HttpClientTest, AnswerCarriesStatusHeadersAndBodyBytesAsSent) {
    server.On("/raw", [](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.status = 503;
        reply.headers = {{"X-Reason", "busy"}};
        // The length of 15 takes in the literal's closing zero after its 14 characters, so the
        // body also tests a zero byte at the end.
        reply.body = std::string("\xff\xfe not utf-8 \xc3", 15);
        reply.contentType = "text/plain";
        return reply;
    });
    auto seen = Run(HttpRequest::Create(server.Url("/raw")));

    // A 503 counts as an answer: the transfer worked, and only the status says that the request
    // did not succeed.
    ASSERT_TRUE(seen->result.hasAnswer());
    EXPECT_EQ(seen->result.status, 503);
    EXPECT_FALSE(seen->result.isSuccessStatus());
    EXPECT_EQ(seen->result.headers.Get("x-reason"), "busy");
    EXPECT_EQ(seen->result.body, std::string("\xff\xfe not utf-8 \xc3", 15));
    EXPECT_FALSE(platform::IsUtf8(seen->result.body));
}

// The traffic meter counts every byte an answer brings, and reads them as whole kilobytes per second over
// the time since its previous reading.
TEST_F(HttpClientTest, TheTrafficMeterCountsTheBytesAnswersBringAndReadsThemAsASpeed) {
    const std::string body = AllByteValues(1200); // 300 KB
    server.On("/big", [body](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.body = body;
        reply.contentType = "application/octet-stream";
        return reply;
    });
    // This meter is shared and may already have counted other answers, so the test looks at the
    // growth and not at the total.
    uint64_t before = platform::TrafficMeter::Instance().received();
    auto seen = Run(HttpRequest::Create(server.Url("/big")));
    ASSERT_EQ(seen->result.body.size(), body.size());
    EXPECT_GE(platform::TrafficMeter::Instance().received() - before, body.size()) << "headers come on top";

    double now = 10;
    // A separate meter with a clock the test moves by hand gives exact speeds.
    platform::TrafficMeter meter([&] { return now; });
    struct Step {
        uint64_t bytes;
        double seconds;
        int64_t kbPerSecond;
    } steps[] = {{512 * 1024, 1, 512}, {0, 1, 0}, {3 * 1024 * 1024, 2, 1536}, {1000, 0, 0}, {24, 1, 1}};
    for (const Step& step : steps) {
        meter.AddReceived(step.bytes);
        now += step.seconds;
        EXPECT_EQ(meter.KilobytesPerSecond(), step.kbPerSecond)
            << step.bytes << " bytes in " << step.seconds << " s";
    }
    // Without the reset these 4096 bytes would read as 4 KB per second.
    meter.AddReceived(4096);
    meter.Reset();
    now += 1;
    EXPECT_EQ(meter.KilobytesPerSecond(), 0) << "a reset starts the span afresh";
}

// Counts the objects gone, and those that went on a thread other than the main one.
struct Deaths {
    std::atomic<int> gone{0};
    std::atomic<int> offMain{0};
    void Record() {
        // The thread is noted before the death is counted, so whoever sees the final count in gone
        // also sees every entry in offMain.
        offMain += engine::MainThread::IsMainThread() ? 0 : 1;
        ++gone;
    }
};

struct Witness {
    // Held by reference, so the counters must outlive all witnesses.
    Deaths& deaths;
    ~Witness() { deaths.Record(); }
};

// An upload stream that reports its own end, which tells on which thread the last reference to it
// was dropped.
struct WitnessStream : std::istringstream {
    WitnessStream(std::string text, Deaths& deaths) : std::istringstream(std::move(text)), deaths(deaths) {}
    ~WitnessStream() override { deaths.Record(); }
    Deaths& deaths;
};

TEST_F(HttpClientTest, RequestsTheirCallbacksCapturesAndUploadStreamsAreLetGoOnTheMainThread) {
    server.OnJson("/release", {{"code", "0"}});
    Deaths deaths;
    constexpr int kRequests = 30;
    // A plain int is enough, as completions run on the main thread, which also reads it.
    int finished = 0;
    for (int i = 0; i < kRequests; ++i) {
        auto r = HttpRequest::Create(server.Url("/release"), HttpMethod::Post);
        r->SetStreamBody(std::make_shared<WitnessStream>("payload", deaths));
        // Both callbacks share this witness. It dies once the request's callbacks are gone, after
        // the local pointer has left the loop body.
        auto witness = std::make_shared<Witness>(deaths);
        r->onFinished = [witness, &finished](const HttpRequestPtr&, const HttpResult&) { ++finished; };
        r->onUploadProgress = [witness](int64_t, int64_t) {};
        ASSERT_TRUE(platform::Services::http().Send(r));
        r->ClearBody(); // from here the transfer holds the last reference to the stream
    }                   // and the client the last ones to the requests
    // Each request accounts for two deaths, its stream and its witness, so 30 requests must reach
    // 60. Waiting for the completions alone could end before the last objects are released.
    ASSERT_TRUE(world.RunUntil([&] { return deaths.gone == 2 * kRequests; }));
    EXPECT_EQ(finished, kRequests);
    EXPECT_EQ(deaths.offMain, 0);
    auto got = server.RequestsTo("/release");
    ASSERT_EQ(got.size(), size_t{kRequests});
    EXPECT_EQ(got[0].body, "payload");
}

TEST_F(HttpClientTest, AStreamedDownloadWaitsWhileTheMainThreadHasNotTakenWhatArrived) {
    std::string payload = AllByteValues(32 * 1024); // 8 MB
    server.On("/huge", [&](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.body = payload;
        reply.contentType = "application/octet-stream";
        return reply;
    });
    constexpr size_t kLimit = 256 * 1024;
    auto r = HttpRequest::Create(server.Url("/huge"));
    // The limit is 256 KB against a body of 8 MB, so the transfer must pause many times before it
    // can finish.
    r->streamBacklogLimit = kLimit;
    // Longer than the 30 seconds the loop below allows, so the pauses do not end the request with
    // a timeout first.
    r->timeout = 60;
    std::string received;
    size_t thisFrame = 0, largestFrame = 0;
    r->onStreamingData = [&](const uint8_t* bytes, size_t length) {
        received.append(reinterpret_cast<const char*>(bytes), length);
        thisFrame += length;
    };
    bool done = false;
    r->onFinished = [&](const HttpRequestPtr&, const HttpResult& result) {
        done = true;
        EXPECT_EQ(result.status, 200);
    };
    ASSERT_TRUE(platform::Services::http().Send(r));
    // A long frame: the transfer runs on, but what waits for the main thread stays bounded.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // No frame has run since the send, so everything that arrived is still waiting. The number of
    // queued tasks must stay small too, not grow with each piece received.
    EXPECT_LE(engine::MainThread::Pending(), 2u);
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < limit) {
        // Counts what a single frame delivers; the largest such amount shows how much had piled
        // up.
        thisFrame = 0;
        world.RunFrames(1);
        largestFrame = std::max(largestFrame, thisFrame);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(received.size(), payload.size());
    // Compared inside EXPECT_TRUE so that a failure does not print 8 MB.
    EXPECT_TRUE(received == payload);
    // One read of curl's (at most 100 KB for a streamed body) may come on top of the limit.
    EXPECT_LE(largestFrame, kLimit + 128 * 1024);
}

// A file that cannot be opened reads as an empty string, so callers check for existence
// separately.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One download into a file: the state before, the answer, and what must be on disk and in the
// result afterwards.
struct FileSinkCase {
    const char* name;
    int status;
    const char* before; // the file's content before the download; null: no file
    bool append;
    bool missingFolder;
    std::optional<std::string> after; // null: no file afterwards
    HttpError error;
};

TEST_F(HttpClientTest, ADownloadPathTakesTheBodyOfASuccessfulAnswerOnly) {
    std::string payload = AllByteValues(4 * 1024); // 1 MB
    // A 404 or 500 leaves the disk as it was and still has error None, because the transfer itself
    // went well. HttpError::File is kept for a target that cannot be written.
    const FileSinkCase cases[] = {
        {"written", 200, "old content", false, false, payload, HttpError::None},
        {"appended", 206, "head-", true, false, "head-" + payload, HttpError::None},
        {"refused", 404, nullptr, false, false, std::nullopt, HttpError::None},
        {"refused keeps the old file", 500, "old", false, false, "old", HttpError::None},
        {"unwritable", 200, nullptr, false, true, std::nullopt, HttpError::File},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string route = std::string("/sink/") + std::to_string(c.status);
        server.On(route, [&](const FakeApiServer::Request&) {
            FakeApiServer::Reply reply;
            reply.status = c.status;
            reply.body = c.status < 300 ? payload : R"({"code":"1"})";
            return reply;
        });
        auto path = world.root() / (c.missingFolder ? "no/such/folder/clip" : "clip");
        // All cases but the last use the same path, so what the previous one left behind is
        // removed first.
        std::filesystem::remove(path);
        if (c.before)
            std::ofstream(path, std::ios::binary) << c.before;
        auto r = HttpRequest::Create(server.Url(route));
        r->downloadPath = path.string();
        r->downloadAppend = c.append;
        // A streaming callback is set as well, yet the fragments must stay empty: the download
        // path takes precedence over it.
        auto seen = Run(r, false, true);

        EXPECT_EQ(seen->result.error, c.error) << seen->result.errorText;
        EXPECT_TRUE(seen->fragments.empty());
        if (c.error == HttpError::File) {
            EXPECT_THAT(seen->result.errorText, ::testing::HasSubstr(path.string()));
        } else {
            // The body of a refusal goes into the result, where the caller can read the server's
            // error, while a saved body is not held in memory too.
            EXPECT_EQ(seen->result.body, c.status < 300 ? "" : R"({"code":"1"})");
        }
        ASSERT_EQ(std::filesystem::exists(path), c.after.has_value());
        if (c.after) {
            EXPECT_TRUE(ReadFile(path) == *c.after) << ReadFile(path).size();
        }
    }
}

TEST_F(HttpClientTest, AFilePartIsReadFromDiskAtEverySendAndAnUnreadableOneFailsTheSend) {
    server.OnJson("/upload", {{"code", "0"}});
    std::string clip = AllByteValues(12 * 1024); // 3 MB
    auto path = world.root() / "clip.mp4";
    std::ofstream(path, std::ios::binary) << clip;
    auto r = HttpRequest::Create(server.Url("/upload"), HttpMethod::Post);
    r->AddMultipartPart({"title", "", "", "beach"});
    // The content is left empty and the last field names a file to read. With no file name given,
    // the server sees the last part of the path, clip.mp4.
    r->AddMultipartPart({"file", "", "video/mp4", "", path.string()});
    Run(r);
    // The second send must read the file again from its beginning.
    Run(r);

    auto got = server.RequestsTo("/upload");
    ASSERT_EQ(got.size(), 2u);
    for (const auto& g : got) {
        ASSERT_EQ(g.parts.size(), 2u);
        // The parts are picked by name, so their order does not matter here.
        auto field = g.parts[0].name == "title" ? g.parts[0] : g.parts[1];
        auto file = g.parts[0].name == "file" ? g.parts[0] : g.parts[1];
        EXPECT_EQ(field.content, "beach");
        EXPECT_EQ(field.fileName, "");
        EXPECT_EQ(file.fileName, "clip.mp4");
        EXPECT_EQ(file.contentType, "video/mp4");
        EXPECT_TRUE(file.content == clip);
    }

    // One path does not exist and the other is a folder. Both must fail with the path in the error
    // text.
    for (const auto& unreadable : {world.root() / "gone.mp4", world.root()}) {
        SCOPED_TRACE(unreadable.string());
        auto bad = HttpRequest::Create(server.Url("/upload"), HttpMethod::Post);
        bad->AddMultipartPart({"file", "", "video/mp4", "", unreadable.string()});
        auto seen = Run(bad);
        EXPECT_EQ(seen->result.error, HttpError::File);
        EXPECT_THAT(seen->result.errorText, ::testing::HasSubstr(unreadable.string()));
    }
    // Still the two uploads from above: the requests with an unreadable file did not reach the
    // server.
    EXPECT_EQ(server.RequestsTo("/upload").size(), 2u);
}

// Returns a loopback port on which nothing listens. Port 0 makes the system choose a free one,
// getsockname reads which it was, and closing the socket gives it up. Another process could take
// the port afterwards, so it should be used right away.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A way for the server to spoil its answer, and the error the client must report for it.
struct FailureCase {
    const char* name;
    FakeApiServer::Fault fault;
    double delay;
    HttpError expected;
};

TEST_F(HttpClientTest, BrokenTransfersEndWithTheirErrorThroughTheCompletion) {
    // The first case has no fault but answers after 3 seconds, ten times the timeout of 0.3 set
    // below. The others break the connection or the answer itself.
    const FailureCase cases[] = {
        {"timeout", FakeApiServer::Fault::None, 3.0, HttpError::Timeout},
        {"drop", FakeApiServer::Fault::Drop, 0, HttpError::Transport},
        {"garbage", FakeApiServer::Fault::Garbage, 0, HttpError::Transport},
        {"cut-body", FakeApiServer::Fault::CutBody, 0, HttpError::Transport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("/fault/") + c.name;
        server.On(path, [c](const FakeApiServer::Request&) {
            auto reply = FakeApiServer::Reply::Json({{"code", "0"}, {"body", std::string(200, 'x')}});
            reply.fault = c.fault;
            reply.delaySeconds = c.delay;
            return reply;
        });
        auto r = HttpRequest::Create(server.Url(path));
        r->timeout = 0.3;
        auto seen = Run(r);
        EXPECT_EQ(seen->result.error, c.expected) << seen->result.errorText;
        // Each failure must also explain itself in words, not just by its code.
        EXPECT_FALSE(seen->result.errorText.empty());
    }
}

// A body held in memory has a cap: an endless or over-announced answer fails its request with a clear error
// instead of growing until the process dies; the same answers streamed stay within the stream's backlog.
TEST_F(HttpClientTest, AnswersPastTheMemoryCapFailTheirRequest) {
    struct Case {
        const char* name;
        FakeApiServer::Fault fault;
        std::optional<size_t> claimed;
        size_t bodySize;
        HttpError expected;
    };
    // The first two answers must fail, whether or not a length is announced. The last body is
    // exactly 262144 bytes, equal to the cap, and must pass: the cap is the largest size allowed.
    const Case cases[] = {
        {"endless without a length", FakeApiServer::Fault::Endless, std::nullopt, 0, HttpError::TooLarge},
        {"claims two gigabytes", FakeApiServer::Fault::Endless, size_t{2} << 30, 0, HttpError::TooLarge},
        {"just under the cap", FakeApiServer::Fault::Verbatim, std::nullopt, 256 * 1024, HttpError::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address of c minus the start of the array is its index, which gives the routes
        // /big/0 to /big/2. This needs c to be a reference, not a copy.
        std::string path = std::string("/big/") + std::to_string(&c - cases);
        server.On(path, [c](const FakeApiServer::Request&) {
            FakeApiServer::Reply reply;
            reply.body = std::string(c.bodySize, 'y');
            reply.fault = c.fault;
            reply.claimedLength = c.claimed;
            return reply;
        });
        auto r = HttpRequest::Create(server.Url(path));
        r->maxBodyBytes = 256 * 1024;
        auto seen = Run(r);
        EXPECT_EQ(seen->result.error, c.expected) << seen->result.errorText;
        if (c.expected == HttpError::TooLarge)
            EXPECT_THAT(seen->result.errorText, ::testing::HasSubstr("larger than 262144 bytes"));
        else
            EXPECT_EQ(seen->result.body.size(), c.bodySize);
    }
    EXPECT_EQ(HttpRequest::Create("http://x")->maxBodyBytes, HttpRequest::kDefaultMaxBodyBytes);
}

// A streamed answer hands its status and headers over before its first bytes.
TEST_F(HttpClientTest, AStreamedAnswerAnnouncesItsHeadBeforeItsBytes) {
    server.On("/head", [](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.status = 206;
        reply.body = std::string(300000, 'z');
        reply.headers = {{"Content-Range", "bytes 0-299999/*"}};
        reply.fault = FakeApiServer::Fault::Verbatim;
        return reply;
    });
    auto r = HttpRequest::Create(server.Url("/head"));
    r->maxBodyBytes = 1000; // streamed bodies are not held, so the cap does not apply
    std::vector<std::string> order;
    // The head callback gets status and headers before the completion, so a caller can decide what
    // to do with the bytes to come.
    r->onAnswerHead = [&](int status, const platform::HttpHeaders& headers) {
        order.push_back(std::to_string(status) + " " + headers.Get("Content-Range").value_or(""));
    };
    auto seen = Watch(r, false, true);
    // Watch's callback is kept and called from the new one, so the fragments are still recorded.
    auto stream = r->onStreamingData;
    r->onStreamingData = [&, stream](const uint8_t* bytes, size_t n) {
        // One marker is enough: once it is in, the list has two entries and later fragments add
        // nothing.
        if (order.size() == 1)
            order.push_back("bytes");
        stream(bytes, n);
    };
    // Sent directly, because Run would call Watch again and replace the wrapped callback.
    ASSERT_TRUE(platform::Services::http().Send(r));
    ASSERT_TRUE(world.RunUntil([&] { return seen->finished > 0; }));
    EXPECT_EQ(seen->result.error, HttpError::None);
    EXPECT_EQ(seen->fragments.size(), 300000u);
    EXPECT_THAT(order, ::testing::ElementsAre("206 bytes 0-299999/*", "bytes"));
}

TEST_F(HttpClientTest, AddressesThatCannotWorkEndWithAClearError) {
    // A malformed address, a missing host and a scheme other than HTTP are all InvalidUrl. The
    // last two are well formed but lead nowhere: a port without a listener, and a name under
    // .invalid, which is reserved and does not resolve.
    const std::pair<std::string, HttpError> cases[] = {
        {"not a url", HttpError::InvalidUrl},
        {"http://", HttpError::InvalidUrl},
        {"file:///etc/passwd", HttpError::InvalidUrl},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", HttpError::Connect},
        {"http://no-such-host.invalid/x", HttpError::Connect},
    };
    for (const auto& [uri, expected] : cases) {
        SCOPED_TRACE(uri);
        // Run expects Send to accept even these, so a bad address is reported through the
        // completion like any other failure.
        auto seen = Run(HttpRequest::Create(uri));
        EXPECT_EQ(seen->result.error, expected) << seen->result.errorText;
        EXPECT_FALSE(seen->result.hasAnswer());
    }
}

TEST_F(HttpClientTest, AbortEndsATransferInFlightOnceAndIsHarmlessOtherwise) {
    server.On("/slow", [](const FakeApiServer::Request&) {
        auto reply = FakeApiServer::Reply::Json({{"code", "0"}});
        reply.delaySeconds = 2;
        return reply;
    });
    auto& http = platform::Services::http();
    http.Abort(HttpRequest::Create(server.Url("/slow"))); // never sent

    auto r = HttpRequest::Create(server.Url("/slow"));
    auto seen = Watch(r);
    ASSERT_TRUE(http.Send(r));
    EXPECT_FALSE(http.Send(r)); // in flight already
    // Waits until the server has the request. Its answer takes another 2 seconds, so the abort
    // meets a transfer that is really under way.
    ASSERT_TRUE(world.RunUntil([&] { return !server.RequestsTo("/slow").empty(); }));
    http.Abort(r);
    // A second abort before the completion has run must not cause a second completion.
    http.Abort(r);
    ASSERT_TRUE(world.RunUntil([&] { return seen->finished > 0; }));
    world.RunFrames(3);
    EXPECT_EQ(seen->finished, 1);
    EXPECT_EQ(seen->result.error, HttpError::Aborted);
    EXPECT_FALSE(r->inFlight());
    // Aborting a finished request changes nothing, and the count stays at one.
    http.Abort(r); // finished
    world.RunFrames(3);
    EXPECT_EQ(seen->finished, 1);
}

TEST_F(HttpClientTest, ResendSendsTheSameRequestAndTheCounterSurvivesIt) {
    std::atomic<int> calls = 0; // counted on the server's thread
    server.On("/flaky", [&](const FakeApiServer::Request&) {
        ++calls;
        return FakeApiServer::Reply::Json({{"code", "1"}}, 500);
    });
    auto r = HttpRequest::Create(server.Url("/flaky?ts=100&sign=abc"), HttpMethod::Post);
    r->headers().Add("VR_M_TS", "100");
    r->SetJsonBody({{"k", "v"}});
    int finished = 0;
    r->onFinished = [&](const HttpRequestPtr& req, const HttpResult& result) {
        ++finished;
        // The first send plus three resends make four completions. The counter belongs to the
        // request, so it must not be reset by sending.
        if (!result.isSuccessStatus() && req->resendCount() < 3) {
            req->IncrementResendCount();
            // Sending from within the completion works only if the request no longer counts as in
            // flight by then; otherwise Send would refuse it.
            platform::Services::http().Send(req);
        }
    };
    platform::Services::http().Send(r);
    ASSERT_TRUE(world.RunUntil([&] { return finished == 4; }));

    EXPECT_EQ(r->resendCount(), 3);
    auto got = server.RequestsTo("/flaky");
    ASSERT_EQ(got.size(), 4u);
    for (const auto& g : got) {
        // Address, headers and body are repeated as they are, with the old timestamp and
        // signature, because a resend does not build the request anew.
        EXPECT_EQ(g.query, got[0].query);
        EXPECT_EQ(g.headers, got[0].headers);
        EXPECT_EQ(g.body, R"({"k":"v"})");
    }
}

} // namespace
