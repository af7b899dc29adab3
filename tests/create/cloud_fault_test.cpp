// The transfers survive the app being killed: a program that runs a 100 MB upload and a 100 MB download is
// killed (SIGKILL) at twenty points along the way and started again each time, and in the end both tasks
// are done once each, with exactly the bytes they began with.
#include "create/CloudFixture.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

// POSIX leaves it to the program to declare this. App copies it, so that the child process keeps
// the environment of this one.
extern char** environ;

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using namespace ZAVCloudDataSpace;
using Manager = ZAVCloudNetTaskManager;

// The two variables give one binary two roles. With both set, CloudFaultChild runs the transfers;
// with the root set, CloudFaultTest skips itself, so a child cannot start children of its own.
constexpr const char* kRootEnv = "VIDRO_CLOUD_FAULT_ROOT";
constexpr const char* kServerEnv = "VIDRO_CLOUD_FAULT_SERVER";
// 100 MiB, which is 104,857,600 bytes.
constexpr std::int64_t kSize = 100LL << 20;
// The id is used as the folder name of the task files, as the signed-in user and as the owner in
// the cloud. The three must agree or the app would not find its tasks.
constexpr const char* kUser = "101";

// The same seed gives the same bytes again. Whole groups of eight are filled and a shorter rest
// stays zero: for the download, 104,869,945 bytes, that is the one last byte.
std::string Fill(std::int64_t size, unsigned seed) {
    std::string s(static_cast<size_t>(size), '\0');
    std::mt19937_64 rng(seed);
    for (size_t i = 0; i + 8 <= s.size(); i += 8) {
        std::uint64_t v = rng();
        std::memcpy(&s[i], &v, 8);
    }
    return s;
}

// A file that is missing or cannot be opened gives an empty string and no exception, so the parent
// can poll a file that the child is still working on.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string s;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (!in || ec)
        return s;
    s.resize(size);
    in.read(s.data(), static_cast<std::streamsize>(size));
    return s;
}

// A missing file counts as 0 bytes, so progress can be measured before the download has created
// its file.
std::int64_t SizeOf(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// One run of the app: the task manager over the kept folder, until both tasks are done.
TEST(CloudFaultChild, RunsTheTransfers) {
    const char* root = std::getenv(kRootEnv);
    const char* url = std::getenv(kServerEnv);
    // In an ordinary run of the whole test program the variables are not set, and this test is
    // skipped.
    if (!root || !url)
        GTEST_SKIP() << "started by CloudFaultTest only";
    // The braces matter: with round brackets this line would declare a function and not create a
    // world.
    engine::testing::World world{fs::path(root)};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Reload reads it. It is written anew on each start, since the folder is kept from the
    // run before.
    std::ofstream(world.root() / "config" / NetConfig::kOverrideFile, std::ios::trunc) << R"({
        "hosts": {"DevelopRoot": ")" + std::string(url) + R"(", "TestRootHost": ")" + url + R"(",
                  "ForeignRoot": "https://foreign.example.test", "ForeignRootTest": "https://foreign-test.example.test"},
        "signing": {"salt": ")" + std::string(kSalt) + R"(", "digits": [0, 5, 10]},
        "request": {"timeoutSeconds": 20, "connectTimeoutSeconds": 5}
    })";
    NetConfig::Reload();
    NetWaitUi::Install(std::make_shared<RecordingNetWaitUi>());
    LoginResult login;
    login.accessToken = "tok-1";
    login.refreshToken = "refresh-1";
    login.user.userId = kUser;
    // The user is signed in before the manager is first asked for, because the task files lie in a
    // folder named after the user.
    ZAVUserSessionManager::UpdateUserSession(login, false);
    Manager& manager = *Manager::Instance();
    // The counts must be 1 as well as the finished lists, so a task that was doubled by a restart
    // would keep this from coming true. The limit of 240 seconds is longer than the 120 the parent
    // waits, so the parent gives up first.
    bool done = world.RunUntil(
        [&] {
            return manager.GetNetTaskCount(true) == 1 && manager.GetNetTaskCount(false) == 1 &&
                   manager.UploadedTaskList().size() == 1 && manager.DownlodedTaskList().size() == 1;
        },
        240);
    // A failure here turns into a nonzero exit code, which is how the parent learns of it.
    EXPECT_TRUE(done);
}

// One child process, started by the constructor. The destructor kills it and waits for it, so a
// test that returns early leaves no process behind. A pid of -1 means that there is none, or that
// it has been collected already.
class App final {
public:
    App(const fs::path& root, const std::string& url) {
        // The link names the running binary, so the child is this same test program with a filter
        // that picks the child test.
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::vector<std::string> args{self, "--gtest_filter=CloudFaultChild.*"};
        std::vector<std::string> env{std::string(kRootEnv) + "=" + root.string(),
                                     std::string(kServerEnv) + "=" + url};
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        // These arrays hold pointers into the strings above, so args and env must be complete
        // before the first pointer is taken: growing a vector later could move its strings. Both
        // arrays have to end with a null pointer.
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = (root / "app.log").string();
        // Appending lets the runs share one log, in order. The file actions are carried out in the
        // order they are added, so stderr is pointed at stdout after stdout has become the log.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&m_pid, self.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~App() { Kill(); }
    // With WNOHANG waitpid returns 0 while the child lives and its pid once it has ended. That
    // call also collects the child, so the status is kept and the pid is cleared, and Kill can no
    // longer signal a pid the system may have given to another process.
    bool Running() {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = status;
            m_pid = -1;
            return false;
        }
        return true;
    }
    void Kill() {
        // SIGKILL cannot be caught, so the app gets no chance to save or tidy up. The wait that
        // follows blocks until it is really gone, which keeps two runs from working on the same
        // files.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_pid = -1;
        }
    }
    // The raw value from waitpid, to be read with the W macros once the child has ended. It stays
    // -1 if the child never started, and WIFEXITED is false for that.
    int status() const { return m_status; }

private:
    pid_t m_pid{-1};
    int m_status{-1};
};

TEST(CloudFaultTest, TransfersKilledTwentyTimesEndWithTheirExactBytes) {
    if (std::getenv(kRootEnv))
        GTEST_SKIP();
    // The process id keeps runs that go on side by side apart; whatever an earlier process with
    // the same id left is removed first.
    fs::path root = fs::temp_directory_path() / ("vidro-cloud-fault-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::path data = root / "app" / "files";
    fs::create_directories(data / kUser);
    // Declared before the server and the store, so it is destroyed after them and the folder goes
    // last. The error code keeps the destructor from throwing.
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } cleanup{root};

    // The server and its store live in this process, so what the cloud has received outlasts the
    // kills of the app.
    platform::testing::FakeApiServer server;
    vidro::server::DemoCloud cloud({}, root / "store");
    auto cloudRoutes = MountDemoCloud(server, cloud);

    // The album file to upload, and a cloud file to download.
    std::string uploadBytes = Fill(kSize, 11);
    fs::path local = root / "album" / "trip.mp4";
    fs::create_directories(local.parent_path());
    std::ofstream(local, std::ios::binary) << uploadBytes;
    // Another seed and another length than the upload's, so that the two files cannot be mistaken
    // for each other in the final checks.
    std::string downloadBytes = Fill(kSize + 12345, 12);
    cloud.store().PutObject(vidro::server::DemoCloud::kBucket, "cloud/101/big.bin", downloadBytes);
    std::string resourceId = *cloud.AddCopy(kUser, {{"fileType", 1},
                                                    {"resourceDetails",
                                                     {{"name", "big.bin"},
                                                      {"size", downloadBytes.size()},
                                                      {"duration", 9},
                                                      {"objectKey", "cloud/101/big.bin"}}}});
    const std::string uploadMd5 = platform::crypto::Md5Hex(uploadBytes);
    const std::string downloadMd5 = platform::crypto::Md5Hex(downloadBytes);
    // Only the digests are needed from here on. Swapping with a temporary gives the memory back,
    // about 200 MB for the two, where clear() may keep it.
    std::string().swap(uploadBytes);
    std::string().swap(downloadBytes);

    // The tasks as the lists' add operations leave them, before anything ran.
    auto up = std::make_shared<CloudTaskData>();
    up->id = "0f0e0d0c-0000-4000-8000-000000000001";
    up->name = "trip.mp4";
    up->duration = 12;
    up->size = kSize;
    up->filePath = local.string();
    auto down = std::make_shared<CloudTaskData>();
    down->id = "0f0e0d0c-0000-4000-8000-000000000002";
    down->resourceId = resourceId;
    down->name = "big.bin";
    down->size = kSize + 12345;
    down->filePath = (data / ("big_" + resourceId + ".bin")).string();
    std::ofstream(data / kUser / Manager::kUploadFile) << WriteCloudTaskFile({{up}}, std::nullopt);
    std::ofstream(data / kUser / Manager::kDownloadFile) << WriteCloudTaskFile({{down}}, std::nullopt);

    // Progress as the outside sees it: the downloaded file's length and the parts the store took.
    auto progress = [&] {
        // The store's count is taken as 5 MiB a part. With 3 parts sent and 7,000,000 bytes
        // downloaded this gives 15,728,640 + 7,000,000 = 22,728,640.
        return SizeOf(down->filePath) + cloud.store().Count("PUT", "partNumber=") * (5LL << 20);
    };
    auto uploadStored = [&] {
        std::string text = Slurp(data / kUser / Manager::kUploadFile);
        // This looks for the raw text, so it relies on the task file being written without a space
        // after the colon.
        return text.find("\"state\":5") != std::string::npos;
    };
    // The fixed seed repeats the same steps and delays; the exact point of a kill still depends on
    // timing.
    std::mt19937 rng(42);
    int kills = 0, endedEarly = 0;
    for (int i = 0; i < 20; ++i) {
        std::int64_t from = progress();
        // Most kills after a few megabytes of this run; some at start-up, one right after the upload's last
        // part (before its report).
        std::int64_t step = std::uniform_int_distribution<std::int64_t>(0, 10LL << 20)(rng);
        // Holds for runs 3, 10 and 17. With a step of 0 the first poll already counts as reached,
        // which gives the kills at start-up. The random number has been drawn by then, so the
        // later runs keep theirs.
        if (i % 7 == 3)
            step = 0;
        bool afterStored = i == 19;
        int extraMs = std::uniform_int_distribution<int>(0, 30)(rng);
        // The log's length before this run, so that a failure prints this run's output and not
        // that of the earlier ones.
        std::int64_t logFrom = SizeOf(root / "app.log");
        App app(root, server.Url());
        auto started = std::chrono::steady_clock::now();
        bool reached = false;
        while (app.Running() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
            reached = afterStored ? uploadStored() : progress() - from >= step;
            if (reached)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The random delay spreads the kills over moments between two polls. After the last part
        // there is none, since that kill has to come before the upload is reported.
        if (reached && !afterStored)
            std::this_thread::sleep_for(std::chrono::milliseconds(extraMs));
        // Asked again because the app may have ended by itself during the delay, and that must not
        // count as a kill.
        if (app.Running()) {
            app.Kill();
            ++kills;
            std::printf("kill %d: download at %lld, %d parts sent\n", i,
                        static_cast<long long>(SizeOf(down->filePath)),
                        cloud.store().Count("PUT", "partNumber="));
        } else {
            ++endedEarly;
            ADD_FAILURE() << "run " << i << " ended by itself:\n"
                          << Slurp(root / "app.log").substr(logFrom, 3000);
        }
    }
    EXPECT_EQ(kills, 20) << endedEarly << " runs ended before their kill";

    // The last run goes to the end.
    {
        App app(root, server.Url());
        auto started = std::chrono::steady_clock::now();
        while (app.Running() && std::chrono::steady_clock::now() - started < std::chrono::seconds(120))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Running() has to come first: the call that finds the child ended is also the one that
        // fills in the status checked next.
        ASSERT_FALSE(app.Running()) << "the last run did not end";
        ASSERT_TRUE(WIFEXITED(app.status()) && WEXITSTATUS(app.status()) == 0)
            << "the last run failed; see its output:\n"
            << Slurp(root / "app.log").substr(0, 4000);
    }

    // Each task once, done, and the bytes that went in.
    auto uploads = ReadCloudTaskFile(Slurp(data / kUser / Manager::kUploadFile), std::nullopt).list;
    auto downloads = ReadCloudTaskFile(Slurp(data / kUser / Manager::kDownloadFile), std::nullopt).list;
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(uploads[0]->id, up->id);
    EXPECT_EQ(downloads[0]->id, down->id);
    EXPECT_EQ(uploads[0]->state.load(), kTaskDone);
    EXPECT_EQ(downloads[0]->state.load(), kTaskDone);
    EXPECT_EQ(platform::crypto::Md5Hex(Slurp(down->filePath)), downloadMd5);

    vidro::server::DemoCloud::Query query{{"curUserId", kUser}, {"page", "1"}, {"pageCap", "50"}};
    auto list = nlohmann::json::parse(*cloud.Answer("/vr/cloudisk/resource/by_user", query, "", ""));
    // One entry is the file that was there to download, the other is the upload. An upload
    // registered again after a restart would make it 3.
    ASSERT_EQ(list["body"]["total"], 2) << "the upload is one file in the cloud, beside the one downloaded";
    std::string uploadedId;
    for (const auto& f : list["body"]["list"])
        if (f["resourceDetails"]["name"] == "trip.mp4")
            uploadedId = f["resourceDetails"]["resourceId"];
    ASSERT_FALSE(uploadedId.empty());
    // The server chose the new file's id, so the check goes from the name to the id, from there to
    // the object key, and then to the bytes in the store.
    auto entry = cloud.Resource(kUser, uploadedId);
    ASSERT_TRUE(entry.has_value());
    auto stored = cloud.store().Object(vidro::server::DemoCloud::kBucket,
                                       (*entry)["resourceDetails"]["objectKey"].get<std::string>());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), static_cast<size_t>(kSize));
    EXPECT_EQ(platform::crypto::Md5Hex(*stored), uploadMd5);
}

} // namespace
} // namespace vr::testing
