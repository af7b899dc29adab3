/*
 * Fills the transfer panel from the task manager and turns its buttons into calls to that manager.
 * SwitchList picks the direction, and SetList then shows either the empty look or two lists, which
 * ListLoading and ListDone fetch as filtered snapshots. The list helpers call back with a row and
 * an index into these snapshots, so a snapshot has to be replaced before its helper is refreshed.
 * Rows report state changes back, which either rebuilds the lists or updates the common pause
 * button. Removals first pass through one shared question popup.
 */
#include "create/cloud/ZAVCloudNetTaskListPanel.h"

#include "create/cloud/CloudFormats.h"
#include "create/cloud/ZAVCloudNetTaskItem.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "engine/ui/RawImage.h"
#include "widgets/IGroup.h"
#include "widgets/IStatus.h"
#include "widgets/ItemListHelper.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

#include <filesystem>

namespace vr {

ENGINE_COMPONENT(ZAVCloudNetTaskListPanel)

using namespace ZAVCloudDataSpace;

namespace {
// Bit masks over task states, tested by InMask. 4 has only bit 2 set, and -5 is its complement:
// every bit except bit 2. A task is therefore in one list or the other.
constexpr int kNotDone = -5;
constexpr int kDone = 4;

ZAVCloudNetTaskManager& Manager() {
    return *ZAVCloudNetTaskManager::Instance();
}
} // namespace

void ZAVCloudNetTaskListPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    group = IGroup::Get(sceneObject());
    listGroup = IGroup::Get(group->Get("List"));
    group->SetButtonClick(
        "Exit", [this] { CloseUiFormWithModel(false); }, true);
    group->SetButtonClick(
        "Upload", [this] { SwitchList(true); }, true);
    group->SetButtonClick(
        "Download", [this] { SwitchList(false); }, true);
    group->SetButtonClick(
        "List.AllPause",
        [this] {
            // The look is set at once instead of waiting for the rows to notice their new states.
            Manager().StopAllLoading(showUploadList);
            SetAllPauseState(1);
        },
        true);
    group->SetButtonClick(
        "List.AllContinue",
        [this] {
            Manager().ContinueAllLoading(showUploadList);
            SetAllPauseState(0);
        },
        true);
    group->SetButtonClick(
        "List.AllCancel",
        [this] {
            // The lambda reads showUploadList when the user confirms, not when the question is
            // asked.
            Ask(showUploadList ? "cloud_ask_cancel_all_upload" : "cloud_ask_cancel_all_download", [this] {
                Manager().RemoveTask(showUploadList, nullptr, kNotDone);
                // With finished tasks left, only the upper list needs work. Otherwise the whole
                // tab may be empty, and SetList has to choose the empty look.
                if (!doneTaskList.empty())
                    ListLoading();
                else
                    SetList();
            });
        },
        true);
    group->SetButtonClick(
        "List.Clear",
        [this] {
            Ask("cloud_ask_remove_all_done_item", [this] {
                Manager().RemoveTask(showUploadList, nullptr, kDone);
                // The same choice from the other side: unfinished tasks keep the tab filled.
                if (!netTaskList.empty())
                    ListDone();
                else
                    SetList();
            });
        },
        true);
    group->SetButtonClick(
        "AskCancel", [this] { group->SetItemActive("AskPop", false); }, true);
}

void ZAVCloudNetTaskListPanel::Display() {
    BaseUIForm::Display();
    // Each time the panel opens, the manager chooses the tab, so an earlier choice by the user is
    // not kept.
    SwitchList(Manager().DisplayUploadInFirst());
}

void ZAVCloudNetTaskListPanel::SwitchList(bool isUpload) {
    int tab = isUpload ? 0 : 1;
    if (auto* s = group->Get<IStatus>("Switch"))
        s->SetStatus(tab);
    if (auto* s = group->Get<IStatus>("UploadText"))
        s->SetStatus(tab);
    // Gets the opposite value of UploadText, so that one of the two labels looks selected: for
    // uploads they get 0 and 1, for downloads 1 and 0.
    if (auto* s = group->Get<IStatus>("DownloadText"))
        s->SetStatus(1 - tab);
    // Has to be set before SetList, which reads it for every query and text.
    showUploadList = isUpload;
    SetList();
}

void ZAVCloudNetTaskListPanel::SetList() {
    auto* list = group->Get<IStatus>("List");
    // Counts tasks of every state, so the empty look appears only when neither list would have a
    // row.
    if (Manager().GetNetTaskCount(showUploadList) == 0) {
        if (list)
            list->SetStatus(1);
        return;
    }
    if (list)
        list->SetStatus(0);
    ListLoading();
    ListDone();
}

void ZAVCloudNetTaskListPanel::SetAllPauseState(int value) {
    if (auto* s = group->Get<IStatus>("List.AllPauseState"))
        s->SetStatus(value);
}

// Takes a new snapshot of the unfinished tasks and brings heading, count, pause button and rows in
// line with it. The helper is looked up once and then kept.
void ZAVCloudNetTaskListPanel::ListLoading() {
    auto& manager = Manager();
    netTaskList = manager.GetFilterTaskList(showUploadList, kNotDone);
    if (!netTaskListHelper)
        netTaskListHelper = ItemListHelper::Get(listGroup ? listGroup->Get("NetList") : nullptr);
    if (netTaskList.empty()) {
        if (netTaskListHelper)
            netTaskListHelper->Clear();
        // The helper was cleared, so the next filled list must go through StartCreate again and
        // not Refresh.
        m_netListed = false;
        listGroup->SetItemActive("Loading", false);
        return;
    }
    listGroup->SetItemActive("Loading", true);
    SetAllPauseState(manager.IsPauseAllTask(showUploadList) ? 1 : 0);
    if (auto* working = listGroup->Get<IStatus>("Working"))
        working->SetStatus(showUploadList ? 0 : 1);
    listGroup->SetTextProText(
        "WorkingText",
        CloudFormats::Text(showUploadList ? "cloud_uploading_count" : "cloud_downloading_count",
                           {static_cast<long long>(netTaskList.size())}));
    if (!netTaskListHelper)
        return;
    int count = static_cast<int>(netTaskList.size());
    // The row callback is handed over just once. It reads netTaskList through this, so a later
    // Refresh sees the newest snapshot without a new callback.
    if (!m_netListed) {
        netTaskListHelper->StartCreate(
            count, {this, [this](engine::SceneObject* row, int index) { SetNetItem(row, index); }}, {});
        m_netListed = true;
    } else {
        netTaskListHelper->Refresh(count);
    }
}

void ZAVCloudNetTaskListPanel::ListDone() {
    doneTaskList = Manager().GetFilterTaskList(showUploadList, kDone);
    if (!doneTaskListHelper)
        doneTaskListHelper = ItemListHelper::Get(listGroup ? listGroup->Get("DoneList") : nullptr);
    if (doneTaskList.empty()) {
        if (doneTaskListHelper)
            doneTaskListHelper->Clear();
        // Works like m_netListed: after a Clear, rows have to be created afresh.
        m_doneListed = false;
        listGroup->SetItemActive("Done", false);
        return;
    }
    listGroup->SetItemActive("Done", true);
    listGroup->SetTextProText(
        "DoneCount", CloudFormats::Text(showUploadList ? "cloud_uploaded_count" : "cloud_downloaded_count",
                                        {static_cast<long long>(doneTaskList.size())}));
    if (!doneTaskListHelper)
        return;
    int count = static_cast<int>(doneTaskList.size());
    if (!m_doneListed) {
        doneTaskListHelper->StartCreate(
            count, {this, [this](engine::SceneObject* row, int index) { SetDoneItem(row, index); }}, {});
        m_doneListed = true;
    } else {
        doneTaskListHelper->Refresh(count);
    }
}

void ZAVCloudNetTaskListPanel::SetBaseInfo(IGroup& item, const CloudTaskPtr& task) {
    item.SetTextProText("Name", task->name);
    item.SetTextProText("Size", CloudFormats::Megabytes(task->size));
    item.SetTextProText("Time", CloudFormats::Duration(task->duration));
    auto* cover = item.Get<engine::RawImage>("Cover");
    // An upload made from a local file has no poster, so its cover comes from the file itself; a
    // duration above 0 marks it as a video.
    if (task->poster.empty())
        NetTexture::LoadCover(task->filePath, cover, task->duration > 0);
    else
        NetTexture::Create(
            cover, ZAVCommonImageUnit::GetCoverUrl(task->poster, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    // Kept by value, so the button acts on the list its row was made for, even if the tab changes
    // before the user confirms.
    bool upload = showUploadList;
    item.SetButtonClick(
        "Delete",
        [this, task, upload] {
            Ask("cloud_ask_remove_this_task", [this, task, upload] {
                // A given task takes precedence in RemoveTask, so the mask of 0 is not looked at.
                Manager().RemoveTask(upload, task, 0);
                SetList();
            });
        },
        true);
}

void ZAVCloudNetTaskListPanel::SetNetItem(engine::SceneObject* row, int index) {
    if (!row)
        return;
    // The list may have shrunk since the helper asked for this row; hiding it avoids reading past
    // the end.
    if (index < 0 || index >= static_cast<int>(netTaskList.size())) {
        row->SetActive(false);
        return;
    }
    CloudTaskPtr task = netTaskList[static_cast<size_t>(index)];
    row->SetName("Task" + std::to_string(index));
    IGroup* g = IGroup::Get(row);
    SetBaseInfo(*g, task);
    bool upload = showUploadList;
    g->SetButtonClick(
        "Pause",
        [task, upload] {
            // The state is read at the click, since the task may have moved on after the row was
            // filled. A waiting or stored task matches neither branch, and the click does nothing.
            auto& manager = Manager();
            int state = task->state.load();
            if (state == kTaskPaused || state == kTaskFailed) {
                manager.ContinueTask(task);
            } else if (state == kTaskRunning) {
                if (upload)
                    manager.StopUpload(task);
                else
                    manager.StopDownload(task);
            }
        },
        true);
    // The refresh callback rebuilds both lists, because a task that finishes moves from one to the
    // other.
    if (auto* item = row->GetComponent<ZAVCloudNetTaskItem>())
        item->Init(
            task, [this] { SetList(); }, upload,
            [this](const CloudTaskPtr& changed) { UpdateAllPauseState(changed); });
}

void ZAVCloudNetTaskListPanel::SetDoneItem(engine::SceneObject* row, int index) {
    if (!row)
        return;
    if (index < 0 || index >= static_cast<int>(doneTaskList.size())) {
        row->SetActive(false);
        return;
    }
    CloudTaskPtr task = doneTaskList[static_cast<size_t>(index)];
    row->SetName("Done" + std::to_string(index));
    IGroup* g = IGroup::Get(row);
    SetBaseInfo(*g, task);
    std::string tip;
    if (showUploadList) {
        tip = CloudFormats::Text("cloud_uploaded_tip");
    } else {
        std::error_code ec;
        // The error code form does not throw. A path that cannot be checked also counts as not
        // existing here.
        if (!std::filesystem::exists(task->filePath, ec))
            tip = CloudFormats::Text("cloud_file_be_deleted");
    }
    // Set even when empty, which wipes the tip that a reused row had before.
    g->SetTextProText("Tip", tip);
}

// When paused and loading tasks are mixed, neither test holds and the button keeps its present
// look.
void ZAVCloudNetTaskListPanel::UpdateAllPauseState(const CloudTaskPtr&) {
    auto& manager = Manager();
    if (manager.IsPauseAllTask(showUploadList))
        SetAllPauseState(1);
    else if (manager.IsAllTaskLoading(showUploadList))
        SetAllPauseState(0);
}

// One popup serves all the questions, so each call binds the confirm button to its own action.
void ZAVCloudNetTaskListPanel::Ask(const std::string& textId, std::function<void()> sure) {
    group->SetItemActive("AskPop", true);
    group->SetTextProText("AskContent", CloudFormats::Text(textId));
    group->SetButtonClick(
        "AskSure",
        [this, sure = std::move(sure)] {
            // Closed before the action runs, so that the action works on the panel without the
            // question on top.
            group->SetItemActive("AskPop", false);
            if (sure)
                sure();
        },
        true);
}

} // namespace vr
