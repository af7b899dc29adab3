/*
 * Keeps a user's upload and download lists, saves them to disk and changes their tasks' states on
 * request. Adding or continuing a task only marks it as waiting or puts it in a list; the
 * per-frame Update later starts it, and workers report back into the same lists. One recursive
 * lock guards lists, tokens and saves. A login loads the lists from the user's folder, a logout
 * stops the runs and empties memory but leaves the files. A run is stopped by setting its shared
 * cancel token, and its partial file is deleted only after its worker has ended.
 */
#include "create/cloud/ZAVCloudNetTaskManager.h"

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Crypto.h"
#include "platform/Services.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vr {

ENGINE_COMPONENT(ZAVCloudNetTaskManager)

namespace {

namespace fs = std::filesystem;
using namespace ZAVCloudDataSpace;

// A user id names a folder: one that could name another place is not used.
bool SafeFolderName(const std::string& name) {
    // Both kinds of slash are refused, along with the two dot names, since the name is joined to
    // the data path as it is.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A name from the server as one plain file name: its last path part, without control characters, never
// hidden or a step up.
std::string PlainFileName(const std::string& name) {
    // "a/b\c.mp4" gives "c.mp4": whichever slash comes last counts.
    std::string base =
        name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    std::string out;
    for (unsigned char c : base)
        if (c >= 0x20 && c != 0x7f && c != ':')
            out += static_cast<char>(c);
    while (!out.empty() && (out.front() == '.' || out.front() == ' '))
        out.erase(0, 1);
    // File systems take 255 bytes; a cut never splits a character.
    if (out.size() > 200) {
        // In UTF-8 the bytes after a character's first one look like 10xxxxxx. If a three-byte
        // character fills positions 199 to 201, position 200 is such a byte, so the cut moves back
        // to 199 and drops the character whole. Stopping near 200 also leaves room for the id that
        // DownloadPath adds.
        size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    // A name made only of dots, spaces or dropped characters ends up empty and still needs some
    // name.
    return out.empty() ? std::string("file") : out;
}

// Replaces anything but letters, digits, '-' and '_', so "a/b:1" becomes "a_b_1" and cannot add a
// path part.
std::string PlainId(const std::string& id) {
    std::string out;
    for (char c : id)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return out;
}

// Nothing is returned for a file that cannot be opened, which differs from an empty file, whose
// result is an empty string.
std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The range check keeps the shift within what a 32-bit int can hold. With mask 4, state 2 matches
// since 1 << 2 is 4; with mask -5 it does not, while states 0, 1 and 3 do.
bool InMask(int mask, std::int32_t state) {
    return state >= 0 && state < 31 && (mask & (1 << state)) != 0;
}

} // namespace

ZAVCloudNetTaskManager* ZAVCloudNetTaskManager::Instance() {
    auto& slot = engine::LastInstance<ZAVCloudNetTaskManager>();
    // Adding the component runs Awake, which fills the slot, so the return below finds the new
    // manager there.
    if (!slot)
        engine::SceneObject::Create("ZAVCloudNetTaskManager")->AddComponent<ZAVCloudNetTaskManager>();
    return slot.get();
}

void ZAVCloudNetTaskManager::Awake() {
    auto& slot = engine::LastInstance<ZAVCloudNetTaskManager>();
    if (!slot)
        slot = this;
    engine::DontDestroyOnLoad(sceneObject());
    // Covers a user who is logged in already, for whom no login notice would come. Without a login
    // it returns at once.
    LoadLocalData();
    ZAVUserSessionManager::AddNotification(UserSessionNotice::loginIn,
                                           SessionAction::Of(this, &ZAVCloudNetTaskManager::LoadLocalData));
    ZAVUserSessionManager::AddNotification(UserSessionNotice::loginIn,
                                           SessionAction::Of(this, &ZAVCloudNetTaskManager::CheckGetShare));
    ZAVUserSessionManager::AddNotification(UserSessionNotice::logOut,
                                           SessionAction::Of(this, &ZAVCloudNetTaskManager::ClearTasks));
}

void ZAVCloudNetTaskManager::OnDestroy() {
    // Each removal names the same object and method as its registration in Awake; a notice left
    // behind would call a destroyed manager.
    ZAVUserSessionManager::RemoveNotification(
        UserSessionNotice::loginIn, SessionAction::Of(this, &ZAVCloudNetTaskManager::LoadLocalData));
    ZAVUserSessionManager::RemoveNotification(
        UserSessionNotice::loginIn, SessionAction::Of(this, &ZAVCloudNetTaskManager::CheckGetShare));
    ZAVUserSessionManager::RemoveNotification(UserSessionNotice::logOut,
                                              SessionAction::Of(this, &ZAVCloudNetTaskManager::ClearTasks));
    // Has to come before the join below: it sets the cancel flags, without which the wait could
    // last for whole transfers.
    ClearTasks();
    // The workers were told to stop; none may outlive the manager they report to.
    ReapWorkers(true);
    auto& slot = engine::LastInstance<ZAVCloudNetTaskManager>();
    // Another manager may hold the slot, and it must stay reachable.
    if (slot == this)
        slot.reset();
}

CloudTaskPtr ZAVCloudNetTaskManager::MakeUploadTask(const VidroVideoItemInfo& item) {
    auto task = std::make_shared<CloudTaskData>();
    task->id = platform::crypto::UuidV4();
    task->name = item.workTitle;
    // The duration 0 stands for a photo, and Start chooses its request by it. Other durations are
    // divided by 1000 and rounded, by default with halves going to the even number: 12500 gives
    // 12.
    if (item.mediaItem && item.mediaItem->LocalAlbumMediaType == MediaItem::kPhoto)
        task->duration = 0;
    else if (item.duration < 1)
        task->duration = 1;
    else
        task->duration = static_cast<std::int32_t>(std::nearbyint(item.duration / 1000.0));
    task->filePath = item.playUrl;
    // "file:///sdcard/x.mp4" names the absolute path "/sdcard/x.mp4".
    if (task->filePath.rfind("file:///", 0) == 0)
        task->filePath.erase(0, 7);
    std::error_code ec;
    auto size = fs::file_size(task->filePath, ec);
    // An unreadable file counts as 0 here; UploadWorker measures it again and fails the task if it
    // is still missing.
    task->size = ec ? 0 : static_cast<std::int64_t>(size);
    return task;
}

CloudTaskPtr ZAVCloudNetTaskManager::MakeDownloadTask(const CloudResItem& res) {
    auto task = std::make_shared<CloudTaskData>();
    task->id = platform::crypto::UuidV4();
    task->resourceId = res.resourceId;
    task->name = res.name;
    task->duration = res.duration;
    // A negative size from the server would upset the texts and comparisons that use it.
    task->size = std::max<std::int64_t>(0, res.size);
    task->poster = res.poster.empty() ? res.imgUrl : res.poster;
    task->filePath = DownloadPath(res.name, res.resourceId);
    return task;
}

// Puts the id before the extension: "clip.mp4" with id "42" becomes "clip_42.mp4", and "clip"
// becomes "clip_42". The same resource and name give the same path each time, which
// DeleteUnlistedFile has to reckon with.
std::string ZAVCloudNetTaskManager::DownloadPath(const std::string& name, const std::string& resourceId) {
    std::string file = PlainFileName(name);
    std::string id = "_" + PlainId(resourceId);
    auto dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0)
        file += id;
    else
        file.insert(dot, id);
    return (fs::path(engine::Application::persistentDataPath()) / file).string();
}

// Replaces both lists with those of the current user. It runs at start and after each login, and
// opens saving again, which ClearTasks had closed.
void ZAVCloudNetTaskManager::LoadLocalData() {
    if (!ZAVUserSessionManager::IsLogin())
        return;
    std::string userId = ZAVUserSessionManager::CurUser().userId;
    if (!SafeFolderName(userId)) {
        engine::Log::Error("[Cloud]: the user id cannot name a folder; no transfer tasks are kept");
        return;
    }
    std::lock_guard lock(lockObj);
    closeSave = false;
    m_key = platform::Services::keyStore().InstallKey();
    fs::path folder = fs::path(engine::Application::persistentDataPath()) / userId;
    std::error_code ec;
    fs::create_directories(folder, ec);
    m_fileSavePath = folder.string() + "/";
    auto read = [&](const char* name) {
        auto bytes = ReadBytes(folder / name);
        // A missing file, as on a user's first login, simply means an empty list.
        return bytes ? ReadCloudTaskFile(*bytes, m_key).list : std::vector<CloudTaskPtr>{};
    };
    uploadTaskList = read(kUploadFile);
    downloadTaskList = read(kDownloadFile);
    addUploadInfoList.clear();
    // These uploads reached the storage but their report was not confirmed, so the next Update
    // sends it again.
    for (const auto& t : uploadTaskList)
        if (t->state == kTaskStored)
            addUploadInfoList.push_back(t);
}

void ZAVCloudNetTaskManager::ClearTasks() {
    std::lock_guard lock(lockObj);
    // Without this, a later save would overwrite the user's file with the emptied list.
    closeSave = true;
    addUploadInfoList.clear();
    uploadTaskList.clear();
    downloadTaskList.clear();
    for (auto* tokens : {&uploadTaskTokenSources, &downloadTaskTokenSources}) {
        // The flags are set before the map lets go of them. Workers hold their own references and
        // so still see the change.
        for (auto& [id, token] : *tokens)
            *token = true;
        tokens->clear();
    }
}

// Writes one direction's whole list. Most callers already hold the lock and take it a second time
// here. Nothing is written before a user's folder is known or after a logout.
void ZAVCloudNetTaskManager::LocalSave(bool upload) {
    std::lock_guard lock(lockObj);
    if (closeSave || m_fileSavePath.empty())
        return;
    std::error_code ec;
    fs::create_directories(m_fileSavePath, ec);
    CloudTaskFile file{List(upload)};
    fs::path path = fs::path(m_fileSavePath) / (upload ? kUploadFile : kDownloadFile);
    if (auto failed = engine::AtomicFile::Write(path, WriteCloudTaskFile(file, m_key)))
        engine::Log::Error(std::string("[Cloud]: cannot save ") + path.filename().string() + ": " +
                           failed.message());
}

void ZAVCloudNetTaskManager::AddUploadTask(const CloudTaskPtr& task) {
    if (task) {
        std::lock_guard lock(lockObj);
        // Only an unfinished task for the same file blocks the new one; a file that is stored or
        // done may be uploaded again. The tip below appears in either case.
        bool duplicate =
            std::any_of(uploadTaskList.begin(), uploadTaskList.end(), [&](const CloudTaskPtr& t) {
                return t->filePath == task->filePath && t->state != kTaskDone && t->state != kTaskStored;
            });
        if (!duplicate) {
            uploadTaskList.push_back(task);
            LocalSave(true);
        }
    }
    ZAVCommonTipView::OpenTipViewWithText("cloud_upload_task_add", nullptr, true);
}

void ZAVCloudNetTaskManager::AddDownloadTask(const CloudResItem& res) {
    {
        std::lock_guard lock(lockObj);
        // A resource has one task at most. If it is listed, nothing new is added, and a finished
        // one is reset only when its file has gone from disk.
        auto same = std::find_if(downloadTaskList.begin(), downloadTaskList.end(),
                                 [&](const CloudTaskPtr& t) { return t->resourceId == res.resourceId; });
        if (same != downloadTaskList.end()) {
            std::error_code ec;
            if ((*same)->state == kTaskDone && !fs::exists((*same)->filePath, ec)) {
                (*same)->Reset();
                LocalSave(false);
            }
        } else {
            auto task = MakeDownloadTask(res);
            std::error_code ec;
            // A file left at this path belongs to no listed task, so the new download begins
            // without its bytes.
            fs::remove(task->filePath, ec);
            downloadTaskList.push_back(task);
            LocalSave(false);
        }
    }
    ZAVCommonTipView::OpenTipViewWithText("cloud_download_task_add", nullptr, true);
}

// Has three modes: a given task is removed alone, -1 removes the whole list, and another value is
// a mask of states. Partial files are dealt with last, because DeleteUnlistedFile spares a path
// that is still listed.
void ZAVCloudNetTaskManager::RemoveTask(bool upload, const CloudTaskPtr& data, int stateValue) {
    std::lock_guard lock(lockObj);
    auto& list = List(upload);
    std::vector<CloudTaskPtr> removed;
    if (data) {
        Stop(upload, data);
        if (std::find(list.begin(), list.end(), data) != list.end())
            removed.push_back(data);
        std::erase(list, data);
        std::erase(addUploadInfoList, data);
    } else if (stateValue == -1) {
        StopAllLoading(upload);
        if (upload)
            addUploadInfoList.clear();
        removed = std::move(list);
        list.clear();
    } else {
        // Walks from the end, so an erase shifts only entries already seen.
        for (size_t i = list.size(); i-- > 0;) {
            CloudTaskPtr t = list[i];
            if (!InMask(stateValue, t->state))
                continue;
            Stop(upload, t);
            removed.push_back(t);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            std::erase(addUploadInfoList, t);
        }
    }
    LocalSave(upload);
    if (!upload)
        for (const auto& t : removed)
            DiscardPartialFile(t);
}

void ZAVCloudNetTaskManager::DiscardPartialFile(const CloudTaskPtr& task) {
    // A finished download is the user's file and stays on disk when its row is removed.
    if (task->state == kTaskDone)
        return;
    // A stopped worker may still write a range: the file goes once it has ended.
    for (auto& w : m_workers)
        if (w.taskId == task->id && !*w.ended) {
            // ReapWorkers deletes the path after joining this worker. Until then Update also holds
            // back a new download to the same place.
            w.discard = task->filePath;
            return;
        }
    DeleteUnlistedFile(task->filePath);
}

void ZAVCloudNetTaskManager::DeleteUnlistedFile(const std::string& path) {
    std::lock_guard lock(lockObj);
    // The same cloud file added again since writes to the same place.
    if (std::any_of(downloadTaskList.begin(), downloadTaskList.end(),
                    [&](const CloudTaskPtr& t) { return t->filePath == path; }))
        return;
    std::error_code ec;
    // remove() gives false for a file that was not there, so the log names only real deletions.
    if (fs::remove(path, ec))
        engine::Log::Info("[Cloud]: removed the partial file " + path);
}

// Works only on a task that has a token. One that is still waiting keeps its state, which is why
// StopAllLoading pauses those itself.
void ZAVCloudNetTaskManager::Stop(bool upload, const CloudTaskPtr& task) {
    std::lock_guard lock(lockObj);
    auto& tokens = Tokens(upload);
    auto it = tokens.find(task->id);
    if (it == tokens.end())
        return;
    // Keeps the flag alive past the erase, so it can be set at the end, once the task is paused
    // and saved. A run that then ends finds its token gone and leaves the pause in place.
    CancellationSource token = it->second;
    tokens.erase(it);
    task->state = kTaskPaused;
    LocalSave(upload);
    *token = true;
}

void ZAVCloudNetTaskManager::StopUpload(const CloudTaskPtr& task) {
    if (task)
        Stop(true, task);
}

void ZAVCloudNetTaskManager::StopDownload(const CloudTaskPtr& task) {
    if (task)
        Stop(false, task);
}

void ZAVCloudNetTaskManager::StopAllLoading(bool upload) {
    std::lock_guard lock(lockObj);
    // Stop changes tokens and states but not the list, so calling it during this walk is sound.
    for (const auto& t : List(upload)) {
        if (t->state == kTaskWaiting)
            t->state = kTaskPaused;
        else if (t->state == kTaskRunning)
            Stop(upload, t);
    }
    LocalSave(upload);
}

void ZAVCloudNetTaskManager::ContinueAllLoading(bool upload) {
    std::lock_guard lock(lockObj);
    // Only the states change here; Update starts the tasks as slots become free.
    for (const auto& t : List(upload))
        if (t->state == kTaskPaused || t->state == kTaskFailed)
            t->state = kTaskWaiting;
    LocalSave(upload);
}

void ZAVCloudNetTaskManager::ContinueTask(const CloudTaskPtr& task) {
    std::lock_guard lock(lockObj);
    // Other states are left alone: continuing a running or finished task has no effect. The new
    // state reaches the disk when Start saves it.
    if (task && (task->state == kTaskPaused || task->state == kTaskFailed))
        task->state = kTaskWaiting;
}

// Returns a new vector that shares the tasks, so the caller can walk it without the lock while the
// real list changes.
std::vector<CloudTaskPtr> ZAVCloudNetTaskManager::GetFilterTaskList(bool upload, int stateValue) const {
    std::lock_guard lock(lockObj);
    std::vector<CloudTaskPtr> out;
    for (const auto& t : List(upload))
        if (InMask(stateValue, t->state))
            out.push_back(t);
    return out;
}

int ZAVCloudNetTaskManager::GetNetTaskCount(bool upload) const {
    std::lock_guard lock(lockObj);
    return static_cast<int>(List(upload).size());
}

bool ZAVCloudNetTaskManager::IsPauseAllTask(bool upload) const {
    std::lock_guard lock(lockObj);
    // True for an empty list, as all_of is; the panel asks only when it has rows to show.
    return std::all_of(List(upload).begin(), List(upload).end(), [](const CloudTaskPtr& t) {
        return t->state == kTaskPaused || t->state == kTaskFailed;
    });
}

bool ZAVCloudNetTaskManager::IsAllTaskLoading(bool upload) const {
    std::lock_guard lock(lockObj);
    return std::all_of(List(upload).begin(), List(upload).end(), [](const CloudTaskPtr& t) {
        return t->state == kTaskWaiting || t->state == kTaskRunning;
    });
}

bool ZAVCloudNetTaskManager::HasTaskLoading() const {
    std::lock_guard lock(lockObj);
    // Counts whatever is not done, so paused, failed and stored tasks count as well.
    auto loading = [](const CloudTaskPtr& t) { return t->state != kTaskDone; };
    return std::any_of(uploadTaskList.begin(), uploadTaskList.end(), loading) ||
           std::any_of(downloadTaskList.begin(), downloadTaskList.end(), loading);
}

bool ZAVCloudNetTaskManager::DisplayUploadInFirst() const {
    std::lock_guard lock(lockObj);
    // Downloads come first only if they are the sole tasks; with both lists empty the answer is
    // uploads.
    return !uploadTaskList.empty() || downloadTaskList.empty();
}

void ZAVCloudNetTaskManager::CheckGetShare() {
    // The hook is optional, and calling an empty std::function would throw.
    if (checkGetShare)
        checkGetShare();
}

} // namespace vr
