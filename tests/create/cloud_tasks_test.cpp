// Transfer tasks through the task manager against the demo's cloud: the task files, the lists'
// operations, and the engine moving real bytes through the loopback object store.
#include "create/CloudFixture.h"
#include "create/cloud/ZAVCloudNet.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "engine/app/Application.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using namespace ZAVCloudDataSpace;
using Manager = ZAVCloudNetTaskManager;

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

class CloudTaskTest : public CloudTest {
protected:
    Manager& manager() { return *Manager::Instance(); }
    fs::path Data() { return engine::Application::persistentDataPath(); }
    fs::path UserFile(const char* name) { return Data() / "101" / name; }

    // An album file, as the picker hands it over.
    VidroVideoItemInfo AlbumItem(const std::string& name, const std::string& bytes, int durationMs = 4000) {
        fs::path file = world.root() / "album" / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        VidroVideoItemInfo item;
        item.workTitle = name;
        item.playUrl = "file://" + file.string();
        item.duration = durationMs;
        return item;
    }
    // A file already in the cloud: stored in the demo's store and listed for the user.
    CloudResItem CloudFile(const std::string& name, const std::string& bytes) {
        std::string key = "cloud/101/seed-" + name;
        cloud.store().PutObject(vidro::server::DemoCloud::kBucket, key, bytes);
        nlohmann::ordered_json entry = {{"fileType", 1},
                                        {"resourceDetails",
                                         {{"name", name},
                                          {"size", bytes.size()},
                                          {"duration", 3},
                                          {"objectKey", key},
                                          {"poster", "p.png"}}}};
        std::string id = *cloud.AddCopy("101", entry);
        CloudResItem res;
        res.resourceId = id;
        res.name = name;
        res.size = static_cast<std::int64_t>(bytes.size());
        res.duration = 3;
        res.poster = "p.png";
        return res;
    }
    bool AllDone(bool upload, double seconds = 60) {
        bool done = world.RunUntil(
            [&] {
                auto& m = manager();
                return m.GetNetTaskCount(upload) > 0 &&
                       static_cast<int>(m.GetFilterTaskList(upload, Manager::kDoneMask).size()) ==
                           m.GetNetTaskCount(upload);
            },
            seconds);
        if (!done)
            for (const auto& t : manager().GetFilterTaskList(upload, -1))
                ADD_FAILURE() << t->name << " state " << t->state << " at " << t->filePosition << " of "
                              << t->size;
        return done;
    }
    std::vector<CloudRes> CloudList() {
        std::optional<CloudResList> page;
        ZAVCloudNet::GetResList(
            1, [&](const CloudResList& l) { page = l; }, 100);
        EXPECT_TRUE(WaitFor([&] { return page.has_value(); }));
        return page ? page->list : std::vector<CloudRes>{};
    }
};

TEST_F(CloudTaskTest, TasksAreMadeFromAlbumItemsAndCloudFiles) {
    struct Case {
        int ms;
        bool photo;
        int seconds;
    };
    for (auto [ms, photo, seconds] : {Case{2500, false, 2}, Case{3500, false, 4}, Case{0, false, 1},
                                      Case{-5, false, 1}, Case{1499, false, 1}, Case{9000, true, 0}}) {
        VidroVideoItemInfo item = AlbumItem("a.mp4", "abc", ms);
        if (photo)
            item.mediaItem->LocalAlbumMediaType = MediaItem::kPhoto;
        auto task = Manager::MakeUploadTask(item);
        EXPECT_EQ(task->duration, seconds) << ms;
        // The scheme goes, the path stays absolute.
        EXPECT_EQ(task->filePath, (world.root() / "album" / "a.mp4").string());
        EXPECT_EQ(task->size, 3);
        EXPECT_EQ(task->id.size(), 36u);
    }
    // Names from the server stay plain file names inside the data folder.
    struct Name {
        const char* name;
        const char* id;
        const char* file;
    };
    for (auto [name, id, file] :
         {Name{"beach.mp4", "R7", "beach_R7.mp4"}, Name{"notes", "R7", "notes_R7"},
          Name{"a.b.jpg", "R1", "a.b_R1.jpg"}, Name{"../../etc/passwd", "R2", "passwd_R2"},
          Name{"/abs/x.mp4", "R3", "x_R3.mp4"}, Name{"..", "R4", "file_R4"},
          Name{"c:\\w\\y.png", "R5", "y_R5.png"}, Name{"v.mp4", "../R6", "v____R6.mp4"},
          Name{".hidden", "R8", "hidden_R8"}}) {
        fs::path path = Manager::DownloadPath(name, id);
        EXPECT_EQ(path.parent_path(), Data()) << name;
        EXPECT_EQ(path.filename().string(), file) << name;
    }
}

TEST_F(CloudTaskTest, TaskFilesKeepTheTasksAcrossARestartWithoutSecretsInTheClear) {
    auto item = AlbumItem("clip.mp4", "bytes");
    auto task = Manager::MakeUploadTask(item);
    task->accessKeyId = "STS.key";
    task->accessKeySecret = "very-secret-value";
    task->sessionToken = "session-token-value";
    task->state = kTaskPaused;
    manager().AddUploadTask(task);
    manager().AddDownloadTask(CloudFile("b.mp4", "xyz"));

    std::string text = engine::testing::ReadBytes(UserFile(Manager::kUploadFile));
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF{\"list\":[{\"accessKeyId\":\"STS.key\",\"accessKeySecret\":"));
    EXPECT_EQ(text.find("very-secret-value"), std::string::npos);
    EXPECT_EQ(text.find("session-token-value"), std::string::npos);
    EXPECT_NE(text.find("\"uploadPartTags\":[]"), std::string::npos);

    // After a restart the same user's lists come back, secrets opened with the install key.
    world.Restart();
    Configure();
    engine::SceneManager::LoadScene("MobShortVideo");
    world.RunFrames(1);
    ASSERT_EQ(manager().GetNetTaskCount(true), 1);
    auto back = manager().UploadingTaskList()[0];
    EXPECT_EQ(back->id, task->id);
    EXPECT_EQ(back->accessKeySecret, "very-secret-value");
    EXPECT_EQ(back->sessionToken, "session-token-value");
    EXPECT_EQ(back->state.load(), kTaskPaused);
    EXPECT_EQ(manager().GetNetTaskCount(false), 1);

    // Older files with plain values are still read; unreadable ones are empty lists.
    std::string plain = text;
    auto sealedAt = plain.find("VRSEAL1:");
    plain.replace(sealedAt, plain.find('"', sealedAt) - sealedAt, "plain-secret");
    std::ofstream(UserFile(Manager::kUploadFile), std::ios::binary | std::ios::trunc) << plain;
    std::ofstream(UserFile(Manager::kDownloadFile), std::ios::trunc) << "{\"list\": 5";
    manager().LoadLocalData();
    ASSERT_EQ(manager().GetNetTaskCount(true), 1);
    EXPECT_EQ(manager().UploadingTaskList()[0]->accessKeySecret, "plain-secret");
    EXPECT_EQ(manager().GetNetTaskCount(false), 0);
}

TEST_F(CloudTaskTest, ListOperationsFollowTheTaskStates) {
    auto item = AlbumItem("one.mp4", "1");
    manager().AddUploadTask(Manager::MakeUploadTask(item));
    manager().AddUploadTask(Manager::MakeUploadTask(item));
    EXPECT_EQ(manager().GetNetTaskCount(true), 1);
    EXPECT_EQ(Tip(), Localised("cloud_upload_task_add"));
    manager().UploadingTaskList()[0]->state = kTaskDone;
    manager().AddUploadTask(Manager::MakeUploadTask(item));
    EXPECT_EQ(manager().GetNetTaskCount(true), 2);

    // Pause all, continue all, masks.
    auto tasks = manager().UploadingTaskList();
    ASSERT_EQ(tasks.size(), 1u);
    manager().StopAllLoading(true);
    EXPECT_EQ(tasks[0]->state.load(), kTaskPaused);
    EXPECT_TRUE(manager().IsPauseAllTask(true) == false); // one done task is not paused
    EXPECT_TRUE(manager().IsPauseAllTask(false));         // nothing to pause
    manager().ContinueAllLoading(true);
    EXPECT_EQ(tasks[0]->state.load(), kTaskWaiting);
    manager().RemoveTask(true, nullptr, Manager::kDoneMask);
    ASSERT_EQ(manager().GetNetTaskCount(true), 1);
    EXPECT_EQ(manager().UploadingTaskList()[0], tasks[0]);
    manager().RemoveTask(true, nullptr, Manager::kNotDoneMask);
    EXPECT_EQ(manager().GetNetTaskCount(true), 0);

    // A download: a stale file of the same name goes before it starts; a done task whose file is gone
    // downloads again, one whose file is there stays done.
    CloudResItem res = CloudFile("d.mp4", "cloud bytes");
    std::string path = Manager::DownloadPath(res.name, res.resourceId);
    std::ofstream(path) << "stale";
    manager().AddDownloadTask(res);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(AllDone(false));
    EXPECT_EQ(engine::testing::ReadBytes(path), "cloud bytes");
    manager().AddDownloadTask(res);
    EXPECT_EQ(manager().DownlodedTaskList().size(), 1u);
    fs::remove(path);
    manager().AddDownloadTask(res);
    EXPECT_EQ(manager().GetNetTaskCount(false), 1);
    ASSERT_TRUE(AllDone(false));
    EXPECT_EQ(engine::testing::ReadBytes(path), "cloud bytes");
}

// Four uploads of several parts each: three run at once, each is stored whole and reported once, and the
// same files come back down byte for byte.
TEST_F(CloudTaskTest, UploadsAndDownloadsMoveTheExactBytesThreeAtATime) {
    std::vector<std::string> contents;
    for (int i = 0; i < 4; ++i) {
        contents.push_back(RandomBytes((6 << 20) + 1000 * i, 7 + i));
        manager().AddUploadTask(
            Manager::MakeUploadTask(AlbumItem("v" + std::to_string(i) + ".mp4", contents[i])));
    }
    cloud.store().SetDelay(std::chrono::milliseconds(30));
    size_t most = 0;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            size_t running = 0;
            for (auto& t : manager().UploadingTaskList())
                running += t->state == kTaskRunning;
            most = std::max(most, running);
            return static_cast<int>(manager().UploadedTaskList().size()) == 4;
        },
        120));
    cloud.store().SetDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(most, 3u);
    EXPECT_EQ(Sent(ZAVCloudNet::UPLOAD_END), 4u);
    auto files = CloudList();
    ASSERT_EQ(files.size(), 4u);
    for (const auto& f : files) {
        manager().AddDownloadTask(f.resourceDetails);
        EXPECT_EQ(f.resourceDetails.duration, 4);
    }
    ASSERT_TRUE(AllDone(false, 120));
    for (const auto& t : manager().DownlodedTaskList()) {
        int i = t->name[1] - '0';
        EXPECT_EQ(engine::testing::ReadBytes(t->filePath) == contents[i], true) << t->name;
        EXPECT_EQ(t->progress.load(), 1.0f);
    }
}

// Objects that do not match what the list said, and local files that do not match what the task said.
TEST_F(CloudTaskTest, ADownloadEndsOnlyWithTheObjectsExactBytes) {
    std::string longer = RandomBytes((6 << 20) + 5, 1);
    CloudResItem shorter = CloudFile("short.bin", "12345");
    shorter.size = 6 << 20; // the list promised more than the object holds
    CloudResItem empty = CloudFile("empty.bin", "");
    CloudResItem stale = CloudFile("stale.bin", longer);
    manager().AddDownloadTask(shorter);
    manager().AddDownloadTask(empty);
    manager().AddDownloadTask(stale);
    // A kill after a write and before its save left more bytes than the task counts.
    auto staleTask = manager().DownloadingTaskList()[2];
    staleTask->filePosition = 5 << 20;
    std::string junk = longer.substr(0, 5 << 20) + std::string(3 << 20, 'J');
    std::ofstream(staleTask->filePath, std::ios::binary) << junk;
    ASSERT_TRUE(AllDone(false));
    EXPECT_EQ(engine::testing::ReadBytes(manager().DownlodedTaskList()[0]->filePath), "12345");
    EXPECT_EQ(fs::file_size(manager().DownlodedTaskList()[1]->filePath), 0u);
    EXPECT_TRUE(engine::testing::ReadBytes(staleTask->filePath) == longer);

    // The object changes while the task waits: it starts over instead of joining two versions.
    std::string second = RandomBytes(7 << 20, 2);
    cloud.store().PutObject(vidro::server::DemoCloud::kBucket, "cloud/101/seed-stale.bin", second);
    staleTask->Reset(); // waiting again, without credentials
    staleTask->objectTag = "an-older-version";
    staleTask->filePosition = 5 << 20;
    ASSERT_TRUE(AllDone(false));
    EXPECT_TRUE(engine::testing::ReadBytes(staleTask->filePath) == second);
    EXPECT_EQ(staleTask->size, 7 << 20);
}

TEST_F(CloudTaskTest, APausedTransferContinuesWithOneWorkerAndTheRightBytes) {
    std::string bytes = RandomBytes(16 << 20, 3);
    manager().AddDownloadTask(CloudFile("big.bin", bytes));
    auto task = manager().DownloadingTaskList()[0];
    cloud.store().SetDelay(std::chrono::milliseconds(150));
    ASSERT_TRUE(world.RunUntil([&] { return task->progress > 0.1f; }, 60));
    manager().StopDownload(task);
    EXPECT_EQ(task->state.load(), kTaskPaused);
    // Continued at once, while the stopped worker may still be winding down.
    manager().ContinueTask(task);
    world.RunFrames(3);
    cloud.store().SetDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(AllDone(false));
    EXPECT_TRUE(engine::testing::ReadBytes(task->filePath) == bytes);
    EXPECT_EQ(Sent(ZAVCloudNet::GET_DOWNLOAD_INFO), 1u); // the credentials held were used again
}

TEST_F(CloudTaskTest, FailedUploadsWaitForTheUserAndGoOnWhenContinued) {
    auto missing = Manager::MakeUploadTask(AlbumItem("gone.mp4", "x"));
    fs::remove(missing->filePath);
    manager().AddUploadTask(missing);
    ASSERT_TRUE(world.RunUntil([&] { return missing->state == kTaskFailed; }));

    // The completion report fails: the task fails, saved, and a continue uploads and reports again.
    auto task = Manager::MakeUploadTask(AlbumItem("r.mp4", RandomBytes(1 << 20, 4)));
    server.OnJson(ZAVCloudNet::UPLOAD_END, Refusal("500", "busy"));
    manager().AddUploadTask(task);
    ASSERT_TRUE(
        world.RunUntil([&] { return task->state == kTaskFailed && Sent(ZAVCloudNet::UPLOAD_END) == 1; }));
    Settle();
    EXPECT_NE(engine::testing::ReadBytes(UserFile(Manager::kUploadFile)).find("\"state\":4"),
              std::string::npos);
    EXPECT_TRUE(manager().HasTaskLoading());
    cloudRoutes = MountDemoCloud(server, cloud);
    manager().ContinueTask(task);
    ASSERT_TRUE(world.RunUntil([&] { return task->state == kTaskDone; }));
    EXPECT_EQ(Sent(ZAVCloudNet::GET_UPLOAD_INFO), 2u); // the missing file's and this one's, once
    EXPECT_EQ(CloudList().size(), 1u);
}

TEST_F(CloudTaskTest, APauseWhileCredentialsAreAskedForHoldsWhenTheyArrive) {
    // Answers are applied at the start of a frame: the pause comes between the request and its answer.
    auto task = Manager::MakeUploadTask(AlbumItem("p.mp4", RandomBytes(100000, 5)));
    manager().AddUploadTask(task);
    ASSERT_TRUE(world.RunUntil([&] { return task->state == kTaskRunning; }));
    manager().StopUpload(task);
    ASSERT_TRUE(world.RunUntil([&] { return !task->accessKeyId.empty(); }));
    Settle();
    EXPECT_EQ(task->state.load(), kTaskPaused);
    EXPECT_FALSE(manager().HasWorker(task->id));
    manager().ContinueTask(task);
    ASSERT_TRUE(world.RunUntil([&] { return task->state == kTaskDone; }));
    EXPECT_EQ(Sent(ZAVCloudNet::GET_UPLOAD_INFO), 1u);
}

// Removing a download that is not done takes its partial file along, once a running worker has ended (a
// stopped worker may still write a range); a done download's file stays the user's.
TEST_F(CloudTaskTest, RemovingAnUnfinishedDownloadDeletesItsPartialFileOnly) {
    std::string bytes = RandomBytes(24 << 20, 6);
    cloud.store().SetDelay(std::chrono::milliseconds(150));
    manager().AddDownloadTask(CloudFile("running.bin", bytes));
    manager().AddDownloadTask(CloudFile("paused.bin", bytes.substr(0, 6 << 20)));
    manager().AddDownloadTask(CloudFile("done.bin", "kept"));
    auto tasks = manager().DownloadingTaskList();
    ASSERT_EQ(tasks.size(), 3u);
    auto running = tasks[0], paused = tasks[1], done = tasks[2];
    ASSERT_TRUE(world.RunUntil([&] { return done->state == kTaskDone; }, 60));
    // The paused task's bytes on disk, not its position: the worker writes that under the manager's lock.
    auto stored = [](const std::string& path) {
        std::error_code error;
        auto size = fs::file_size(path, error);
        return !error && size > 0;
    };
    ASSERT_TRUE(world.RunUntil([&] { return running->progress > 0.1f && stored(paused->filePath); }, 60));
    manager().StopDownload(paused);
    ASSERT_TRUE(world.RunUntil([&] { return !manager().HasWorker(paused->id); }, 60));
    ASSERT_TRUE(fs::exists(paused->filePath));

    manager().RemoveTask(false, paused, 0);
    EXPECT_FALSE(fs::exists(paused->filePath)); // no worker: at once
    ASSERT_EQ(running->state.load(), kTaskRunning);
    manager().RemoveTask(false, running, 0);
    ASSERT_TRUE(world.RunUntil([&] { return !manager().HasWorker(running->id); }, 60));
    world.RunFrames(2);
    cloud.store().SetDelay(std::chrono::milliseconds(0));
    EXPECT_FALSE(fs::exists(running->filePath));
    manager().RemoveTask(false, nullptr, Manager::kDoneMask);
    EXPECT_EQ(manager().GetNetTaskCount(false), 0);
    EXPECT_EQ(engine::testing::ReadBytes(done->filePath), "kept");

    // Removed while it runs and added again at once: the new task owns the file and ends with every byte.
    CloudResItem again = CloudFile("again.bin", bytes.substr(0, 12 << 20));
    manager().AddDownloadTask(again);
    auto first = manager().DownloadingTaskList()[0];
    cloud.store().SetDelay(std::chrono::milliseconds(150));
    ASSERT_TRUE(world.RunUntil([&] { return first->progress > 0.1f; }, 60));
    manager().RemoveTask(false, nullptr, -1);
    manager().AddDownloadTask(again);
    cloud.store().SetDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(AllDone(false));
    world.RunFrames(2);
    EXPECT_TRUE(engine::testing::ReadBytes(first->filePath) == bytes.substr(0, 12 << 20));
}

TEST_F(CloudTaskTest, ALogoutKeepsTheFilesAndEachUserHasHisOwnLists) {
    manager().AddUploadTask(Manager::MakeUploadTask(AlbumItem("mine.mp4", "abc")));
    manager().StopAllLoading(true);
    std::string before = engine::testing::ReadBytes(UserFile(Manager::kUploadFile));
    ZAVUserSessionManager::TokenLogout();
    EXPECT_EQ(manager().GetNetTaskCount(true), 0);
    manager().ContinueAllLoading(true);
    world.RunFrames(5);

    ZAVUserSessionManager::UpdateUserSession(MakeLogin("202"), true);
    EXPECT_EQ(manager().GetNetTaskCount(true), 0);
    manager().AddUploadTask(Manager::MakeUploadTask(AlbumItem("his.mp4", "def")));
    manager().StopAllLoading(true);
    EXPECT_TRUE(fs::exists(Data() / "202" / Manager::kUploadFile));
    EXPECT_EQ(engine::testing::ReadBytes(UserFile(Manager::kUploadFile)), before);

    ZAVUserSessionManager::UpdateUserSession(MakeLogin("101"), true);
    ASSERT_EQ(manager().GetNetTaskCount(true), 1);
    EXPECT_EQ(manager().UploadingTaskList()[0]->name, "mine.mp4");
    EXPECT_EQ(manager().UploadingTaskList()[0]->state.load(), kTaskPaused);
}

} // namespace
} // namespace vr::testing
