/*
 * Runs the S3 storage client against an object store on the same machine and judges it by the
 * bytes the store holds, the requests it logged and the error that came back. The fixture gives
 * each test its own folder, a started store with one bucket, and working credentials. Clients are
 * built from whatever credentials the fixture holds at that moment, so a test replaces them before
 * building the next client. Interrupted uploads pass their state on through a checkpoint folder,
 * which lets a second client continue the first one's work. The last test drives the same store
 * with s3cmd.
 */
#include "platform/ObjectStorage.h"
#include "support/Files.h"
#include "support/LoopbackObjectStore.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::StorageCredentials;
using platform::StorageError;
using platform::StorageOptions;
using platform::StorageTransfer;
using vidro::testing::LoopbackObjectStore;

// 64-bit like the progress counts, so a product such as kept * 5 * kMiB is compared without
// narrowing.
constexpr int64_t kMiB = 1 << 20;

// A fixed seed gives the same bytes on every run, so a failure can be repeated. The bytes take any
// value, zero and line breaks included, which is why the files are opened in binary mode.
std::string Bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen());
    return s;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read right after. The parent folder must already exist.
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Owns the folder, the store and the credentials that one test works with.
class ObjectStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test programs that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("vidro-oss-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left. The cp folder is not
        // made below: the tests that list it rely on the upload having created it.
        fs::remove_all(dir);
        fs::create_directories(dir / "local");
        store = std::make_unique<LoopbackObjectStore>(dir / "store");
        // A failure here ends SetUp, and GoogleTest then skips the test body but still calls
        // TearDown.
        ASSERT_GT(store->Start(), 0);
        store->CreateBucket("works");
        store->AddCredentials("STS.KEY1", "secret-1", "token-1",
                              LoopbackObjectStore::Clock::now() + std::chrono::hours(1));
        // The last field stays empty here. The refusal test puts eu-west-1 there and expects the
        // store to object.
        creds = {store->endpoint(), "STS.KEY1", "secret-1", "token-1", ""};
    }
    // The store goes first because its root lies inside the folder being deleted.
    void TearDown() override {
        store.reset();
        fs::remove_all(dir);
    }
    // Works on its own copy of the options and always overwrites retryDelay, so setting that field
    // in a test has no effect. The short pause keeps tests with retries fast.
    std::unique_ptr<platform::ObjectStorage> Client(StorageOptions o = {}) {
        o.retryDelay = 0.01;
        return platform::CreateS3ObjectStorage(creds, o);
    }

    fs::path dir;
    std::unique_ptr<LoopbackObjectStore> store;
    StorageCredentials creds;
};

// Each way in stores exactly the bytes given, and the last progress report is the whole size.
TEST_F(ObjectStorageTest, EveryUploadStoresTheBytesAndReportsProgressToTheEnd) {
    auto client = Client();
    const std::string small = Bytes(300'000, 1);
    // 11,534,459 bytes: two parts of 5,242,880 and one of 1,048,699.
    const std::string large = Bytes(static_cast<size_t>(11 * kMiB + 123), 2); // three parts, the last short
    Write(dir / "local/small.bin", small);
    Write(dir / "local/large.bin", large);

    // bytes points at the strings above and run captures locals by reference, so the cases must
    // not outlive this test body.
    struct Case {
        const char* name;
        std::string key;
        const std::string* bytes;
        std::function<StorageError(const StorageTransfer&)> run;
    };
    // The first key holds a space and a plus sign, two characters that URL encoding treats
    // specially, so a mismatch between the signed and the sent path would show up here.
    std::vector<Case> cases = {
        {"stream put", "video/a b+c.mp4", &small,
         [&](const StorageTransfer& t) {
             std::ifstream in(dir / "local/small.bin", std::ios::binary);
             return client->PutObject("works", "video/a b+c.mp4", in, t);
         }},
        {"presigned put", "cover/c.png", &small,
         [&](const StorageTransfer& t) {
             return client->PutFileToUrl(client->PresignPut("works", "cover/c.png", 60),
                                         (dir / "local/small.bin").string(), t);
         }},
        {"multipart", "video/big.mp4", &large,
         [&](const StorageTransfer& t) {
             return client->ResumableUpload("works", "video/big.mp4", (dir / "local/large.bin").string(),
                                            (dir / "cp").string(), t);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 tells "never reported" from a report of 0. Equal reports in a row are
        // accepted, falling ones are not.
        int64_t last = -1, total = -1;
        StorageTransfer t;
        t.onProgress = [&](int64_t done, int64_t all) {
            EXPECT_GE(done, last);
            last = done;
            total = all;
        };
        StorageError e = c.run(t);
        ASSERT_TRUE(e.ok()) << e.Describe();
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
        EXPECT_TRUE(store->Object("works", c.key) == *c.bytes);
        EXPECT_EQ(last, static_cast<int64_t>(c.bytes->size()));
        EXPECT_EQ(total, static_cast<int64_t>(c.bytes->size()));
    }
    // Counts over the whole test: the two 300,000-byte uploads must have gone out without part
    // numbers, leaving just the three parts of the large file.
    EXPECT_EQ(store->Count("PUT", "partNumber="), 3);
    EXPECT_EQ(store->uploadsInProgress(), 0);
    EXPECT_TRUE(fs::is_empty(dir / "cp")) << "the checkpoint goes with the completed upload";
}

TEST_F(ObjectStorageTest, RangedGetsWriteTheRangeAndLeaveTheFileAloneOnAnError) {
    const std::string body = Bytes(100'000, 3);
    Write(dir / "local/src.bin", body);
    auto client = Client();
    std::ifstream in(dir / "local/src.bin", std::ios::binary);
    ASSERT_TRUE(client->PutObject("works", "k", in).ok());
    auto out = (dir / "local/out.bin").string();

    // Both ends of the range are included: 10 to 19 is ten bytes, hence substr(10, 10).
    ASSERT_TRUE(client->GetObjectRange("works", "k", 10, 19, out).ok());
    EXPECT_EQ(engine::testing::ReadBytes(out), body.substr(10, 10));
    // An end of -1 means up to the last byte. Appending bytes 20 to 99,999 to the ten already
    // there gives the body from offset 10 on.
    ASSERT_TRUE(client->GetObjectRange("works", "k", 20, -1, out, /*append*/ true).ok());
    EXPECT_EQ(engine::testing::ReadBytes(out), body.substr(10));

    // None of the failing calls asks to append, so a client that truncated the file before knowing
    // the answer would fail the last check of this test.
    StorageError missing = client->GetObjectRange("works", "nope", 0, -1, out);
    EXPECT_EQ(missing.code, "NoSuchKey");
    EXPECT_EQ(missing.status, 404);
    StorageError beyond = client->GetObjectRange("works", "k", 200'000, -1, out);
    EXPECT_EQ(beyond.status, 416);
    EXPECT_EQ(client->GetObjectRange("works", "k", 5, 2, out).kind, StorageError::Kind::Invalid);
    EXPECT_EQ(engine::testing::ReadBytes(out), body.substr(10)) << "errors leave what was fetched";
}

// What the store refuses comes back with its code, message, request id and host id; an expired token
// is recognisable and new credentials go on.
TEST_F(ObjectStorageTest, RefusedCredentialsCarryTheServiceErrorAndNewOnesGoOn) {
    // Key, secret and token all match in the OLD row below; the expiry five seconds ago is the one
    // reason to refuse it.
    store->AddCredentials("OLD", "s", "t", LoopbackObjectStore::Clock::now() - std::chrono::seconds(5));
    struct Case {
        StorageCredentials c;
        const char* code;
    };
    // The other rows each change a single field of the working credentials, so the expected code
    // can be put down to that field.
    std::vector<Case> cases = {
        {{store->endpoint(), "STS.KEY1", "wrong", "token-1", ""}, "SignatureDoesNotMatch"},
        {{store->endpoint(), "STS.KEY1", "secret-1", "", ""}, "InvalidToken"},
        {{store->endpoint(), "STS.KEY1", "secret-1", "token-2", ""}, "InvalidToken"},
        {{store->endpoint(), "NOBODY", "secret-1", "token-1", ""}, "InvalidAccessKeyId"},
        {{store->endpoint(), "OLD", "s", "t", ""}, "ExpiredToken"},
        {{store->endpoint(), "STS.KEY1", "secret-1", "token-1", "eu-west-1"}, "AuthorizationHeaderMalformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto client = platform::CreateS3ObjectStorage(c.c);
        std::istringstream in("abc");
        StorageError e = client->PutObject("works", "x", in);
        EXPECT_EQ(e.kind, StorageError::Kind::Service);
        EXPECT_EQ(e.code, c.code);
        EXPECT_FALSE(e.message.empty());
        EXPECT_FALSE(e.requestId.empty());
        EXPECT_FALSE(e.hostId.empty());
        EXPECT_EQ(e.expiredToken(), std::string(c.code) == "ExpiredToken");
        // Error text must not give away the signing secret.
        EXPECT_EQ(e.Describe().find("secret-1"), std::string::npos);
        // A presigned address is refused the same way.
        Write(dir / "local/f", "abc");
        EXPECT_EQ(client->PutFileToUrl(client->PresignPut("works", "x"), (dir / "local/f").string()).code,
                  c.code);
    }
    // Twelve puts were refused, two for each row, and none may have left an object behind.
    EXPECT_FALSE(store->Object("works", "x"));

    // Starts from the last row, the one with eu-west-1, and swaps in the fixture's credentials on
    // the same client. A row added at the end of the list changes what this begins with.
    auto client = platform::CreateS3ObjectStorage(cases.back().c);
    client->SetCredentials(creds);
    std::istringstream in("abc");
    EXPECT_TRUE(client->PutObject("works", "x", in).ok());
}

TEST_F(ObjectStorageTest, AnExpiredPresignedAddressIsRefused) {
    auto client = Client();
    std::string url = client->PresignPut("works", "late", 1);
    // Waits more than a full second beyond the one-second lifetime, so the address has expired
    // even if times are rounded to whole seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    Write(dir / "local/f", "abc");
    EXPECT_EQ(client->PutFileToUrl(url, (dir / "local/f").string()).code, "AccessDenied");
}

// A 500 on a part is tried again with a pause; a part that keeps failing ends the upload after a bounded
// number of tries, with the store's error, and the checkpoint lets a later call finish.
TEST_F(ObjectStorageTest, FailingPartsAreRetriedBoundedAndResumedFromTheCheckpoint) {
    // Three parts: 5, 5 and 2 MiB.
    const std::string body = Bytes(static_cast<size_t>(12 * kMiB), 4);
    Write(dir / "local/v.bin", body);
    auto file = (dir / "local/v.bin").string();
    auto cp = (dir / "cp").string();

    // Arguments are the part number, the status to answer with and how many times to do so.
    store->FailPart(2, 500, 1);
    StorageOptions o;
    o.retries = 3;
    ASSERT_TRUE(Client(o)->ResumableUpload("works", "once", file, cp).ok());
    // Has to be checked before the next upload, which sends a part 2 of its own that this filter
    // would count too.
    EXPECT_EQ(store->Count("PUT", "partNumber=2&"), 2);
    EXPECT_TRUE(store->Object("works", "once") == body);

    // 100 failures are far more than the four tries allowed, so the part cannot get through by
    // luck.
    store->FailPart(3, 503, 100);
    StorageError e = Client(o)->ResumableUpload("works", "stuck", file, cp);
    EXPECT_EQ(e.status, 503);
    EXPECT_EQ(e.code, "InternalError");
    // The store numbers uploads in order: "once" was the first, "stuck" is the second. Another
    // multipart upload placed before this one would shift the id.
    EXPECT_EQ(store->Count("PUT", "partNumber=3&uploadId=upload-2"), 4) << "one try and three retries";
    // The failed upload stays open at the store; aborting it would throw away the parts that the
    // next call reuses.
    EXPECT_EQ(store->uploadsInProgress(), 1);

    // A count of zero lifts the failure.
    store->FailPart(3, 503, 0);
    ASSERT_TRUE(Client(o)->ResumableUpload("works", "stuck", file, cp).ok());
    EXPECT_EQ(store->Count("PUT", "partNumber=1&uploadId=upload-2"), 1) << "stored parts are not sent again";
    EXPECT_TRUE(store->Object("works", "stuck") == body);
}

TEST_F(ObjectStorageTest, ACancelledUploadResumesWithNewCredentialsAfterARestart) {
    // Four parts: three of 5 MiB and a last one of 1 MiB.
    const std::string body = Bytes(static_cast<size_t>(16 * kMiB), 5);
    Write(dir / "local/v.bin", body);
    auto file = (dir / "local/v.bin").string();
    auto cp = (dir / "cp").string();

    StorageTransfer t;
    t.cancel = std::make_shared<std::atomic<bool>>(false);
    // The upload is cancelled from inside its own progress callback once 10 MiB are reported.
    t.onProgress = [&](int64_t done, int64_t) {
        if (done >= 10 * kMiB)
            *t.cancel = true;
    };
    StorageError e = Client()->ResumableUpload("works", "v", file, cp, t);
    EXPECT_EQ(e.kind, StorageError::Kind::Cancelled);
    EXPECT_FALSE(store->Object("works", "v"));
    ASSERT_EQ(std::distance(fs::directory_iterator(cp), {}), 1);
    auto saved = nlohmann::json::parse(engine::testing::ReadBytes(fs::directory_iterator(cp)->path()));
    // How many parts were stored by then may vary, so a range is accepted: at least one to resume
    // from, and fewer than four so that something is left to send. The checks below take the
    // stored parts to be numbers 1 to kept.
    int kept = static_cast<int>(saved.at("parts").size());
    ASSERT_GE(kept, 1);
    ASSERT_LT(kept, 4);

    // A fresh client, as after the app was killed, with the next credentials of the same account.
    store->AddCredentials("STS.KEY2", "secret-2", "token-2",
                          LoopbackObjectStore::Clock::now() + std::chrono::hours(1));
    creds = {store->endpoint(), "STS.KEY2", "secret-2", "token-2", ""};
    int64_t first = -1;
    StorageTransfer t2;
    // Keeps just the first report. With two parts kept it must be at least 10,485,760.
    t2.onProgress = [&](int64_t done, int64_t) {
        if (first < 0)
            first = done;
    };
    ASSERT_TRUE(Client()->ResumableUpload("works", "v", file, cp, t2).ok());
    EXPECT_TRUE(store->Object("works", "v") == body);
    // The log spans both runs, so a count of one means the second run did not send the part again.
    // The closing & keeps part 1 from matching a number like 10.
    for (int n = 1; n <= kept; ++n)
        EXPECT_EQ(store->Count("PUT", "partNumber=" + std::to_string(n) + "&"), 1)
            << "stored parts are not sent again";
    // At least one, not exactly one, because the cancelled run may already have begun the last
    // part.
    EXPECT_GE(store->Count("PUT", "partNumber=4&"), 1);
    EXPECT_GE(first, kept * 5 * kMiB) << "progress starts at what was already stored";
}

TEST_F(ObjectStorageTest, AWrongPartDigestInTheCompletionIsRefused) {
    const std::string body = Bytes(static_cast<size_t>(6 * kMiB), 6);
    Write(dir / "local/v.bin", body);
    auto file = (dir / "local/v.bin").string();
    auto cp = dir / "cp";
    // The second part is refused for good, so the first stays in the checkpoint.
    store->FailPart(2, 400, 1);
    // A single planned refusal is enough because a 400 is not retried; a second try would be
    // accepted and the upload would succeed.
    ASSERT_EQ(Client()->ResumableUpload("works", "v", file, cp.string()).status, 400);
    ASSERT_EQ(std::distance(fs::directory_iterator(cp), {}), 1);
    fs::path checkpoint = fs::directory_iterator(cp)->path();
    std::string text = engine::testing::ReadBytes(checkpoint);
    // The pattern is five characters long, so the position lands on the first character of part
    // 1's digest. This relies on the checkpoint being JSON without spaces. Overwriting 32
    // characters with 32 zeros leaves the rest of the file as it was.
    auto at = text.find("\"1\":\"") + 5;
    text.replace(at, 32, std::string(32, '0'));
    Write(checkpoint, text);

    // Part 1 is taken from the checkpoint and not sent again, so the false digest is first noticed
    // when the store is asked to join the parts.
    StorageError e = Client()->ResumableUpload("works", "v", file, cp.string());
    EXPECT_EQ(e.code, "InvalidPart") << e.Describe() << ::testing::PrintToString(store->log());
    EXPECT_EQ(e.status, 400);
    EXPECT_FALSE(store->Object("works", "v"));

    // The file changed since: the checkpoint no longer applies.
    Write(dir / "local/v.bin", body + "more");
    ASSERT_TRUE(Client()->ResumableUpload("works", "v", file, cp.string()).ok());
    EXPECT_TRUE(store->Object("works", "v") == body + "more");
}

TEST_F(ObjectStorageTest, ASlowStoreIsWaitedForAndAGoneStoreIsATransportError) {
    // A delay of 400 ms must stay within the client's default time limit.
    store->SetDelay(std::chrono::milliseconds(400));
    std::istringstream in("slow");
    EXPECT_TRUE(Client()->PutObject("works", "slow", in).ok());
    store->Stop();
    std::istringstream again("x");
    StorageOptions o;
    o.retries = 1;
    StorageError e = Client(o)->PutObject("works", "x", again);
    EXPECT_EQ(e.kind, StorageError::Kind::Transport);
    Write(dir / "local/f", "x");
    // The store is already stopped, so the File kind shows that the missing local file is reported
    // ahead of any connection failure.
    EXPECT_EQ(Client()->ResumableUpload("works", "x", (dir / "nofile").string(), (dir / "cp").string()).kind,
              StorageError::Kind::File);
}

// The store speaks S3 as a real client knows it: s3cmd, with a session token, puts a file in 5 MiB parts,
// resumes a download with a ranged get, reads what our client stored, and makes a presigned address.
TEST_F(ObjectStorageTest, S3cmdTalksToTheLoopbackStore) {
    if (std::system("command -v s3cmd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "s3cmd is not installed (./dev deps installs it)";
    // An account without a session token, used for the presigned address further down.
    store->AddCredentials("PLAIN", "plain-secret", "",
                          LoopbackObjectStore::Clock::now() + std::chrono::hours(1));
    std::string host = store->endpoint().substr(7);
    auto config =
        [&](const std::string& name, const std::string& id, const std::string& secret,
            const std::string& token) {
            // Giving host_bucket the same value as host_base makes s3cmd put the bucket in the
            // path, so no per-bucket host name has to resolve. The 5 MB chunk size is what yields
            // the three parts counted below.
            std::ofstream(dir / name)
                << "[default]\naccess_key = " << id << "\nsecret_key = " << secret
                << "\naccess_token = " << token << "\nhost_base = " << host << "\nhost_bucket = " << host
                << "\nuse_https = False\nsignature_v2 = False\nbucket_location = us-east-1\n"
                   "check_ssl_certificate = False\nmultipart_chunk_size_mb = 5\n";
            return (dir / name).string();
        };
    std::string withToken = config("s3cfg", "STS.KEY1", "secret-1", "token-1");
    std::string plain = config("s3cfg-plain", "PLAIN", "plain-secret", "");
    // Returns an empty string on success and s3cmd's output on failure, so comparing with ""
    // prints the reason when a command fails. HOME points into the test folder to keep the user's
    // own settings out.
    auto s3cmd = [&](const std::string& cfg, const std::string& args) {
        std::string cmd = "HOME=" + dir.string() + " s3cmd -c " + cfg + " --no-progress " + args + " >" +
                          (dir / "s3cmd.log").string() + " 2>&1";
        int rc = std::system(cmd.c_str());
        return rc == 0 ? std::string{} : engine::testing::ReadBytes(dir / "s3cmd.log");
    };

    const std::string body = Bytes(static_cast<size_t>(12 * kMiB + 7), 7);
    Write(dir / "local/up.bin", body);
    EXPECT_EQ(s3cmd(withToken, "put " + (dir / "local/up.bin").string() + " s3://works/from/s3cmd.bin"), "");
    EXPECT_TRUE(store->Object("works", "from/s3cmd.bin") == body);
    EXPECT_EQ(store->Count("PUT", "partNumber="), 3);
    // Only the request that completes the upload is a POST with uploadId=; the one that starts it
    // has no id yet.
    EXPECT_EQ(store->Count("POST", "uploadId="), 1);

    // A partial local copy is completed with a ranged get.
    Write(dir / "local/down.bin", body.substr(0, 1'000'000));
    EXPECT_EQ(
        s3cmd(withToken, "get --continue s3://works/from/s3cmd.bin " + (dir / "local/down.bin").string()),
        "");
    EXPECT_TRUE(engine::testing::ReadBytes(dir / "local/down.bin") == body)
        << ::testing::PrintToString(store->log());
    // The local copy holds bytes 0 to 999,999, so the request must begin at 1,000,000.
    EXPECT_EQ(store->Count("GET", "[bytes=1000000-"), 1);

    // What our client uploads in parts, s3cmd reads back whole.
    auto client = Client();
    ASSERT_TRUE(
        client->ResumableUpload("works", "ours.bin", (dir / "local/up.bin").string(), (dir / "cp").string())
            .ok());
    EXPECT_EQ(s3cmd(withToken, "get s3://works/ours.bin " + (dir / "local/ours.bin").string()), "");
    EXPECT_TRUE(engine::testing::ReadBytes(dir / "local/ours.bin") == body);
    // And the other way: s3cmd's object through our ranged get.
    ASSERT_TRUE(client->GetObjectRange("works", "from/s3cmd.bin", 5, 9, (dir / "local/r").string()).ok());
    EXPECT_EQ(engine::testing::ReadBytes(dir / "local/r"), body.substr(5, 5));

    // A wrong token is refused to s3cmd as well.
    std::string wrong = config("s3cfg-wrong", "STS.KEY1", "secret-1", "token-x");
    // A put that succeeded would return an empty string, in which nothing is found, so this fails
    // in that case too.
    EXPECT_NE(
        s3cmd(wrong, "put " + (dir / "local/up.bin").string() + " s3://works/no.bin").find("InvalidToken"),
        std::string::npos);

    // s3cmd's presigned address reads the object without any other credential.
    Write(dir / "local/sm.bin", "signed body");
    ASSERT_EQ(s3cmd(plain, "put " + (dir / "local/sm.bin").string() + " s3://works/sm.bin"), "");
    // The address stays valid for 300 seconds. Error output is dropped so that the file holds
    // nothing but the address.
    std::string cmd = "HOME=" + dir.string() + " s3cmd -c " + plain + " signurl s3://works/sm.bin +300 >" +
                      (dir / "url").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string url = engine::testing::ReadBytes(dir / "url");
    url = url.substr(0, url.find_first_of("\r\n"));
    // Tests for a prefix. It must hold before going on, because the endpoint's length is cut off
    // the front below to leave the path and query.
    ASSERT_EQ(url.rfind(store->endpoint(), 0), 0u) << url;
    httplib::Client http(store->endpoint());
    auto got = http.Get(url.substr(store->endpoint().size()).c_str());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "signed body");
    std::string tampered = url.substr(store->endpoint().size());
    // The signature covers the path, so naming another object must give 403, and not the 404 of an
    // object that does not exist.
    tampered.replace(tampered.find("sm.bin"), 6, "up.bin");
    auto refused = http.Get(tampered.c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
}

} // namespace
