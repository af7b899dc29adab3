// The task list form: its tab chosen by the tasks there are, an item following its task's state, the
// continue of one task, and removing one with the question first.
#include "CloudScreensFixture.h"

#include "create/UAlbumInfo.h"
#include "create/cloud/ZAVCloudNetTaskListPanel.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "player/lists/VidroVideoItemInfo.h"

#include <fstream>

namespace vr::testing {
namespace {

constexpr const char* kTasks = ZAVCloudNetTaskListPanel::kPath;
using namespace ZAVCloudDataSpace;

class CloudTaskListTest : public CloudScreenTest {
protected:
    CloudTaskListTest() {
        LogIn();
        // the playback menu starts and makes the manager
        world.RunFrames(3);
    }
    ZAVCloudNetTaskManager& Manager() { return *ZAVCloudNetTaskManager::Instance(); }
    void OpenTasks() {
        ui().ShowUIForms(kTasks);
        world.RunFrames(3);
    }
    std::string Task(int index, const std::string& part = "") {
        return At(kTasks, "Task" + std::to_string(index)) + (part.empty() ? "" : "/" + part);
    }
    std::string TaskText(int index, const std::string& part) {
        auto* row = Find(kTasks, "Task" + std::to_string(index));
        auto* o = row ? row->FindDescendant(part) : nullptr;
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    int TaskStatus(int index, const std::string& part) {
        auto* row = Find(kTasks, "Task" + std::to_string(index));
        auto* o = row ? row->FindDescendant(part) : nullptr;
        auto* s = o ? o->GetComponent<IStatus>() : nullptr;
        return s ? s->status() : -99;
    }
};

TEST_F(CloudTaskListTest, TheTabFollowsTheTasksAndAnItemFollowsItsTask) {
    // No task at all: the upload tab with the empty view.
    OpenTasks();
    EXPECT_EQ(StatusOf(kTasks, "Switch"), 0);
    EXPECT_EQ(StatusOf(kTasks, "List"), 1);
    ui().CloseUIForms(kTasks);

    // Only a download (the server offers no credentials here, so it fails): the download tab first.
    CloudResItem res;
    res.resourceId = "R7";
    res.name = "beach.mp4";
    res.duration = 65;
    res.size = 12 * 1048576LL;
    Manager().AddDownloadTask(res);
    auto downloads = Manager().GetFilterTaskList(false, ZAVCloudNetTaskManager::kNotDoneMask);
    ASSERT_EQ(downloads.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return downloads[0]->state == kTaskFailed; }));
    world.Advance(3.5); // the tip that the task was added
    OpenTasks();
    EXPECT_EQ(StatusOf(kTasks, "Switch"), 1);
    EXPECT_EQ(StatusOf(kTasks, "List"), 0);
    EXPECT_EQ(TaskText(0, "Name"), "beach.mp4");
    EXPECT_EQ(TaskText(0, "Size"), "12MB");
    EXPECT_EQ(TaskText(0, "Time"), "01:05");
    EXPECT_EQ(TaskText(0, "State"), Localised("cloud_download_state_4"));
    EXPECT_EQ(TaskStatus(0, "Pause"), 1) << "a failed download offers its continue";
    EXPECT_EQ(StatusOf(kTasks, "AllPauseState"), 1) << "every task is paused or failed";

    // Its continue: the task waits again, the engine takes it and it fails once more; the item follows.
    ASSERT_TRUE(world.Click(Task(0, "Pause")));
    EXPECT_NE(downloads[0]->state.load(), kTaskFailed);
    ASSERT_TRUE(WaitFor([&] { return downloads[0]->state == kTaskFailed && TaskStatus(0, "Pause") == 1; }));
    EXPECT_GE(Sent(ZAVCloudNet::GET_DOWNLOAD_INFO), 2u);

    // Removing asks first; confirmed, the tab is empty.
    ASSERT_TRUE(world.Click(Task(0, "Delete")));
    EXPECT_TRUE(ObjShown(kTasks, "AskPop"));
    EXPECT_EQ(TextOf(kTasks, "AskContent"), Localised("cloud_ask_remove_this_task"));
    ASSERT_TRUE(world.Click(At(kTasks, "AskSure")));
    EXPECT_FALSE(ObjShown(kTasks, "AskPop"));
    EXPECT_EQ(Manager().GetNetTaskCount(false), 0);
    EXPECT_EQ(StatusOf(kTasks, "List"), 1);
}

TEST_F(CloudTaskListTest, PausingAllAndCancellingAllActOnTheTab) {
    // Two uploads of files that exist; without credentials from the server both fail and wait.
    std::vector<CloudTaskPtr> tasks;
    for (const char* name : {"a.mp4", "b.mp4"}) {
        auto path = world.root() / name;
        std::ofstream(path) << std::string(2048, 'x');
        UAlbumInfo album;
        album.path = path.string();
        album.name = name;
        album.mediaType = UAlbumInfo::kVideo;
        album.duration = 3000;
        auto task = ZAVCloudNetTaskManager::MakeUploadTask(VidroVideoItemInfo(album));
        Manager().AddUploadTask(task);
        tasks.push_back(task);
    }
    ASSERT_TRUE(WaitFor([&] { return tasks[0]->state == kTaskFailed && tasks[1]->state == kTaskFailed; }));
    world.Advance(3.5);
    OpenTasks();
    EXPECT_EQ(StatusOf(kTasks, "Switch"), 0);
    EXPECT_EQ(TaskText(1, "Name"), "b.mp4");
    EXPECT_EQ(TaskStatus(1, "Pause"), 2) << "a failed upload offers its continue";
    EXPECT_EQ(TextOf(kTasks, "WorkingText"),
              LauguageMgr::GetInstance().ShowText("cloud_uploading_count", {2}).value_or("?"));
    EXPECT_EQ(StatusOf(kTasks, "AllPauseState"), 1);
    ASSERT_TRUE(world.Click(At(kTasks, "AllContinue")));
    EXPECT_EQ(StatusOf(kTasks, "AllPauseState"), 0);
    ASSERT_TRUE(world.Click(At(kTasks, "AllCancel")));
    EXPECT_EQ(TextOf(kTasks, "AskContent"), Localised("cloud_ask_cancel_all_upload"));
    ASSERT_TRUE(world.Click(At(kTasks, "AskSure")));
    EXPECT_EQ(Manager().GetNetTaskCount(true), 0);
    EXPECT_EQ(StatusOf(kTasks, "List"), 1);
}

} // namespace
} // namespace vr::testing
