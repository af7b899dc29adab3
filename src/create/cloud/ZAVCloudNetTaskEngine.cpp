// The working half of the task manager: the per-frame step and the workers that move the bytes.
#include "create/cloud/ZAVCloudNet.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"

#include "engine/core/Log.h"
#include "platform/Services.h"

#include <filesystem>
#include <fstream>

namespace vr {

namespace {

namespace fs = std::filesystem;
using namespace ZAVCloudDataSpace;

// Compares shared pointers, so it asks about this very task object. A task read again from disk
// after a new login is another object, even with the same id, and does not count.
bool Listed(const std::vector<CloudTaskPtr>& list, const CloudTaskPtr& task) {
    return std::find(list.begin(), list.end(), task) != list.end();
}

platform::StorageCredentials CredentialsOf(const CloudTaskData& t) {
    return {t.endpoint, t.accessKeyId, t.accessKeySecret, t.sessionToken, t.region};
}

// Gives -1 when the size cannot be read, for instance for a missing file, which keeps that case
// apart from an empty file of length 0.
std::int64_t LengthOf(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

} // namespace

void ZAVCloudNetTaskManager::Update() {
    // Comes before the lock is taken: joining a worker while holding lockObj could wait on a
    // thread that itself needs the lock to finish.
    ReapWorkers(false);
    std::lock_guard lock(lockObj);
    // The queue is taken over whole, so a report goes out once per queueing and not again on the
    // next frame. The clear() gives the moved-from vector a known state.
    auto reports = std::move(addUploadInfoList);
    addUploadInfoList.clear();
    for (const auto& task : reports)
        ZAVCloudNet::AddUploadInfo(task, {this, [this, task](const CloudTaskPtr& accepted) {
                                              // Runs when the answer arrives, so it takes the lock
                                              // itself. Without an accepted task the state stays
                                              // kTaskStored, and LoadLocalData queues such an
                                              // upload for reporting again.
                                              std::lock_guard lock(lockObj);
                                              if (accepted)
                                                  task->state = kTaskDone;
                                              // The task may have been removed, or the user logged
                                              // out, while the report was on its way.
                                              if (Listed(uploadTaskList, task))
                                                  LocalSave(true);
                                          }});
    for (bool upload : {true, false}) {
        // A token exists from Start until the run ends or is stopped, so the map's size counts the
        // runs, including those still waiting for their storage details. Uploads and downloads
        // each have their own allowance.
        int free = MAX_LOADING_COUNT_SAME_TIME - static_cast<int>(Tokens(upload).size());
        // Starting changes the list's file, never the list itself, so the walk can go on over it.
        for (size_t i = 0; free > 0 && i < List(upload).size(); ++i) {
            CloudTaskPtr task = List(upload)[i];
            // A running state without a token means that no run owns the task, so it is started
            // like a waiting one. A token means its run is already counted.
            std::int32_t state = task->state;
            if ((state != kTaskWaiting && state != kTaskRunning) || Tokens(upload).count(task->id))
                continue;
            // A stopped run may still be winding down; its task starts once it has. So does the run of a
            // removed download of the same file, added again.
            if (HasWorker(task->id) || std::any_of(m_workers.begin(), m_workers.end(), [&](const Worker& w) {
                    return !upload && !*w.ended && w.discard == task->filePath;
                }))
                continue;
            Start(upload, task);
            --free;
        }
    }
}

void ZAVCloudNetTaskManager::StartUpload(const CloudTaskPtr& taskData) {
    Start(true, taskData);
}

void ZAVCloudNetTaskManager::StartDownload(const CloudTaskPtr& taskData) {
    Start(false, taskData);
}

// Marks the task as running, gives it a cancel token, and either starts the worker at once with
// the credentials it has or asks for them first. The nested calls lock lockObj again, so the mutex
// has to be recursive.
void ZAVCloudNetTaskManager::Start(bool upload, const CloudTaskPtr& task) {
    std::lock_guard lock(lockObj);
    task->state = kTaskRunning;
    LocalSave(upload);
    auto& tokens = Tokens(upload);
    if (!tokens.count(task->id))
        tokens[task->id] = std::make_shared<std::atomic<bool>>(false);
    // The copy shares ownership of the flag. The callbacks below can still compare it after Stop
    // has taken the map's entry away.
    CancellationSource token = tokens[task->id];
    if (!task->accessKeyId.empty()) {
        upload ? StartUploadTask(task) : StartDownloadTask(task);
        return;
    }
    // The answer belongs to this run of this task: a stopped run or another user's list ignores it.
    auto current = [this, upload, task, token] {
        auto it = Tokens(upload).find(task->id);
        return Listed(List(upload), task) && it != Tokens(upload).end() && it->second == token;
    };
    // Erasing the token frees the slot for another task. A task paused while the request was under
    // way becomes failed as well; ContinueTask accepts both states.
    auto failed = [this, upload, task, token, current] {
        bool mine = current();
        if (mine)
            Tokens(upload).erase(task->id);
        if (mine || task->state == kTaskPaused) {
            task->state = kTaskFailed;
            LocalSave(upload);
        }
    };
    if (upload) {
        // The first argument is 2 for a task of duration 0, which is how MakeUploadTask marks a
        // photo, and 1 for the others.
        ZAVCloudNet::GetUploadInfo(task->duration == 0 ? 2 : 1,
                                   {this, [this, task, current, failed](const CloudUploadInfo* info) {
                                        std::lock_guard lock(lockObj);
                                        if (!info)
                                            return failed();
                                        if (!Listed(uploadTaskList, task))
                                            return;
                                        // The details are kept even if the task was paused
                                        // meanwhile: current() then stops the worker from
                                        // starting, but the next Start finds an access key and
                                        // skips the request.
                                        task->Copy(*info);
                                        LocalSave(true);
                                        if (current())
                                            StartUploadTask(task);
                                    }});
        return;
    }
    // A download that knows its object's tag keeps its bytes: the tag tells whether they still fit.
    if (task->objectTag.empty()) {
        // Reset covers the whole task, progress included, so the running state has to be set again
        // after it.
        task->Reset();
        task->state = kTaskRunning;
    } else {
        // Clears just the CloudNetInfo part. The tag and filePosition stay, and DownloadWorker
        // needs both to resume.
        task->CloudNetInfo::Reset();
    }
    LocalSave(false);
    ZAVCloudNet::GetDownloadInfo(task->resourceId,
                                 {this, [this, task, current, failed](const CloudNetInfo* info) {
                                      std::lock_guard lock(lockObj);
                                      if (!info)
                                          return failed();
                                      // A removed task, or one of a user who logged out, must not
                                      // be filled in or saved again.
                                      if (!Listed(downloadTaskList, task))
                                          return;
                                      task->Copy(*info);
                                      LocalSave(false);
                                      if (current())
                                          StartDownloadTask(task);
                                  }});
}

// Looks the token up instead of taking it as an argument: if the task was stopped before this
// call, there is no entry and no worker starts.
void ZAVCloudNetTaskManager::StartUploadTask(const CloudTaskPtr& taskData) {
    std::lock_guard lock(lockObj);
    auto it = uploadTaskTokenSources.find(taskData->id);
    if (it != uploadTaskTokenSources.end())
        StartWorker(true, taskData, it->second);
}

void ZAVCloudNetTaskManager::StartDownloadTask(const CloudTaskPtr& taskData) {
    std::lock_guard lock(lockObj);
    auto it = downloadTaskTokenSources.find(taskData->id);
    if (it != downloadTaskTokenSources.end())
        StartWorker(false, taskData, it->second);
}

// A worker whose ended flag is set no longer counts, even if its thread has not been joined yet.
bool ZAVCloudNetTaskManager::HasWorker(const std::string& id) const {
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [&](const Worker& w) { return w.taskId == id && !*w.ended; });
}

void ZAVCloudNetTaskManager::StartWorker(bool upload, const CloudTaskPtr& task,
                                         const CancellationSource& token) {
    // One worker per task: two would write one file or one checkpoint at once.
    if (HasWorker(task->id))
        return;
    // Shared ownership lets the thread's closure keep the client alive for as long as the worker
    // uses it.
    std::shared_ptr<platform::ObjectStorage> client =
        platform::Services::CreateObjectStorage(CredentialsOf(*task));
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Copied here because LoadLocalData may change m_fileSavePath for another user while the
    // worker runs.
    std::string folder = m_fileSavePath;
    // A run stopped before its thread got going skips the transfer and EndRun; Stop or ClearTasks
    // has already taken its token away. The ended flag is set last, after any work under the lock,
    // so that joining an ended worker is brief.
    std::thread thread([this, upload, task, token, client, folder, ended] {
        if (!*token)
            upload ? UploadWorker(task, token, *client, folder) : DownloadWorker(task, token, *client);
        *ended = true;
    });
    m_workers.push_back({task->id, std::move(thread), ended, {}});
}

// With all set it waits for the running workers too. The caller must not hold lockObj then,
// because a worker takes it in EndRun and the two would wait for each other forever.
void ZAVCloudNetTaskManager::ReapWorkers(bool all) {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (all || *it->ended) {
            if (it->thread.joinable())
                it->thread.join();
            // Moved out first, since erase destroys the entry. The file can go only now that the
            // thread that wrote to it has been joined.
            std::string discard = std::move(it->discard);
            it = m_workers.erase(it);
            if (!discard.empty())
                DeleteUnlistedFile(discard);
        } else {
            ++it;
        }
    }
}

// Settles a run on the worker's thread: gives back its slot, sets the final state, queues an
// upload's report and saves. It changes the list's tasks but leaves the list itself alone.
void ZAVCloudNetTaskManager::EndRun(bool upload, const CloudTaskPtr& task, const CancellationSource& token,
                                    bool stored) {
    std::lock_guard lock(lockObj);
    auto& tokens = Tokens(upload);
    auto it = tokens.find(task->id);
    // A task stopped and started again has a new token under the same id. Comparing the pointers
    // keeps the old run from erasing the new run's token.
    bool current = it != tokens.end() && it->second == token;
    if (current)
        tokens.erase(it);
    bool listed = Listed(List(upload), task);
    if (stored) {
        // Bytes that arrived overtake a pause that came too late.
        task->progress = 1;
        // A stored upload is not done yet: Update still has to report it, and becomes kTaskDone
        // through the answer. A download has no such second step.
        task->state = upload ? kTaskStored : kTaskDone;
        if (upload && listed && !Listed(addUploadInfoList, task))
            addUploadInfoList.push_back(task);
    } else if (current && task->state != kTaskPaused) {
        // Reached only by a run that still owned its token. After Stop the token is gone and the
        // paused state stands.
        task->state = kTaskFailed;
    }
    // An unlisted task has nothing to save; after a logout the lists may already belong to another
    // user.
    if (listed)
        LocalSave(upload);
}

void ZAVCloudNetTaskManager::UploadWorker(const CloudTaskPtr& task, const CancellationSource& token,
                                          platform::ObjectStorage& client, const std::string& folder) {
    // Measured again because the file may have changed or vanished since the task was made.
    std::int64_t length = LengthOf(task->filePath);
    if (length < 0) {
        engine::Log::Error("[Cloud]: the file of upload " + task->id + " is gone");
        return EndRun(true, task, token, false);
    }
    if (length != task->size) {
        // The report names what was stored.
        std::lock_guard lock(lockObj);
        task->size = length;
    }
    platform::StorageTransfer transfer;
    // The client watches the same flag that Stop and ClearTasks set, which is how a pause reaches
    // a transfer under way.
    transfer.cancel = token;
    // Written without the lock, as progress is an atomic that the list's rows poll. A total of 0
    // counts as complete, which avoids dividing by zero.
    transfer.onProgress = [task](int64_t sent, int64_t total) {
        task->progress =
            total > 0 ? static_cast<float>(static_cast<double>(sent) / static_cast<double>(total)) : 1.f;
    };
    platform::StorageError e =
        client.ResumableUpload(task->bucket, task->objectKey, task->filePath, folder, transfer);
    if (!e.ok()) {
        engine::Log::Error("[Cloud]: upload " + task->id + " failed: " + e.Describe());
        if (e.expiredToken()) {
            // The next start asks for new credentials instead of failing with these again.
            std::lock_guard lock(lockObj);
            // Empties the access key, the field that Start tests before it decides to ask.
            task->CloudNetInfo::Reset();
        }
    }
    EndRun(true, task, token, e.ok());
}

// Fetches the object from start to its end in pieces of at most partSize bytes, checking the file
// after each. An empty object, or a start at its end, returns a default error, which counts as
// success, and calls neither callback.
platform::StorageError ZAVCloudNetTaskManager::ReadRanges(platform::ObjectStorage& client,
                                                          const std::string& bucket, const std::string& key,
                                                          const platform::StorageObjectInfo& object,
                                                          std::int64_t start, const std::string& path,
                                                          const CancellationSource& token,
                                                          const std::function<void(std::int64_t)>& onBytes,
                                                          const std::function<void(std::int64_t)>& onStored) {
    platform::StorageError e;
    while (start < object.size) {
        // Both ends are inclusive. With a partSize of 4 and an object of 10 bytes, the ranges are
        // 0-3, 4-7 and 8-9.
        std::int64_t last = std::min(start + partSize, object.size) - 1;
        platform::StorageTransfer transfer;
        transfer.cancel = token;
        // Ties each range to the object seen by HeadObject, so bytes of two versions are not
        // joined in one file.
        transfer.ifMatch = object.etag;
        // The count is within the range, so start is added to get the position in the object: 2
        // bytes into the range 4-7 is position 6.
        transfer.onProgress = [&onBytes, start](int64_t got, int64_t) {
            if (onBytes)
                onBytes(start + got);
        };
        e = client.GetObjectRange(bucket, key, start, last, path, true, transfer);
        if (!e.ok())
            return e;
        // The file's real length decides, not the reported count. After the range 4-7 it must be
        // 8; otherwise the next range would land in the wrong place.
        std::int64_t stored = LengthOf(path);
        if (stored != last + 1) {
            e.kind = platform::StorageError::Kind::File;
            e.text =
                "the range ended at " + std::to_string(stored) + " instead of " + std::to_string(last + 1);
            return e;
        }
        start = stored;
        if (onStored)
            onStored(stored);
    }
    return e;
}

// Each attempt looks the object up, brings the file and the saved position into agreement, and
// reads the rest. Leaving the loop early keeps complete false, so EndRun records a failure unless
// the run was stopped.
void ZAVCloudNetTaskManager::DownloadWorker(const CloudTaskPtr& task, const CancellationSource& token,
                                            platform::ObjectStorage& client) {
    const std::string& path = task->filePath;
    platform::StorageError e;
    bool complete = false;
    // An object that changes under the download starts it over, a few times at most.
    for (int attempt = 0; attempt < 3 && e.ok() && !complete; ++attempt) {
        platform::StorageObjectInfo object;
        e = client.HeadObject(task->bucket, task->objectKey, object);
        if (!e.ok())
            break;
        std::int64_t start = 0;
        {
            std::lock_guard lock(lockObj);
            // Without a stored tag there is nothing to compare. With a different one, the bytes on
            // disk belong to other content and counting begins again at 0.
            if (!task->objectTag.empty() && task->objectTag != object.etag) {
                engine::Log::Warning("[Cloud]: the object of download " + task->id +
                                     " changed; it starts over");
                task->filePosition = 0;
                task->progress = 0;
            }
            // Set before bytes arrive and saved below, so that a later start can tell whether the
            // partial file still fits.
            task->objectTag = object.etag;
            if (task->size != object.size)
                task->size = object.size;
            // The saved position may lie beyond an object that is smaller than expected.
            start = std::min(task->filePosition, object.size);
        }
        // The file holds exactly the bytes counted: a stale tail (a kill after a write, before its save)
        // goes, and a file cut short by the user resumes where its bytes end.
        {
            // Append mode creates a missing file and leaves the bytes of an existing one alone. It
            // also shows early whether the place can be written.
            std::ofstream touch(path, std::ios::binary | std::ios::app);
            if (!touch) {
                e.kind = platform::StorageError::Kind::File;
                e.text = "cannot write " + path;
                break;
            }
        }
        // With 8 bytes counted, a file of 10 is cut to 8, while a file of 5 moves start back to 5.
        std::int64_t length = LengthOf(path);
        std::error_code ec;
        if (length > start)
            fs::resize_file(path, static_cast<std::uintmax_t>(start), ec);
        else
            start = std::max<std::int64_t>(length, 0);
        if (ec) {
            e.kind = platform::StorageError::Kind::File;
            e.text = "cannot cut " + path;
            break;
        }
        {
            std::lock_guard lock(lockObj);
            task->filePosition = start;
            task->progress =
                object.size > 0 ? static_cast<float>(static_cast<double>(start) / object.size) : 0.f;
            LocalSave(false);
        }
        // The first callback only moves the progress; the second records a finished range on disk.
        // Both divide by the object's size, which is above 0 whenever ReadRanges calls them.
        e = ReadRanges(
            client, task->bucket, task->objectKey, object, start, path, token,
            [task, total = object.size](std::int64_t at) {
                task->progress = static_cast<float>(static_cast<double>(at) / static_cast<double>(total));
            },
            [this, task, total = object.size](std::int64_t stored) {
                // Saving after each range means a killed process loses the count of one range at
                // most; the uncounted tail is cut at the next start.
                std::lock_guard lock(lockObj);
                task->filePosition = stored;
                task->progress = static_cast<float>(static_cast<double>(stored) / static_cast<double>(total));
                LocalSave(false);
            });
        bool changed = e.changed();
        // Clearing the error lets the loop try again from 0 with a fresh HeadObject. If the third
        // attempt also ends this way, complete is still false and the task does not pass as done.
        if (changed) {
            std::lock_guard lock(lockObj);
            task->objectTag.clear();
            task->filePosition = 0;
            e = {};
        }
        // The final length is checked as well, so success means a whole file and not just a lack
        // of errors.
        if (!changed && e.ok())
            complete = LengthOf(path) == object.size;
    }
    if (!e.ok())
        engine::Log::Error("[Cloud]: download " + task->id + " failed: " + e.Describe());
    // Like an upload, the download drops its expired credentials; its tag and position stay for
    // resuming.
    if (e.expiredToken()) {
        std::lock_guard lock(lockObj);
        task->CloudNetInfo::Reset();
    }
    // Passes complete and not e.ok(), which can be true after an object that kept changing.
    EndRun(false, task, token, complete);
}

} // namespace vr
