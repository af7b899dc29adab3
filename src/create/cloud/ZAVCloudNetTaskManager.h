// The one owner of the cloud space's transfer tasks: the upload and download lists of the logged-in user,
// kept in the user's task files, and the engine that moves their bytes on worker threads, at most three
// uploads and three downloads at once.
#pragma once

#include "create/cloud/CloudTaskData.h"
#include "engine/core/ComponentRegistry.h"
#include "platform/ObjectStorage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vr {

struct VidroVideoItemInfo;

class ZAVCloudNetTaskManager final : public engine::Component {
public:
    using CloudTaskData = ZAVCloudDataSpace::CloudTaskData;
    using CloudTaskPtr = ZAVCloudDataSpace::CloudTaskPtr;
    using CloudResItem = ZAVCloudDataSpace::CloudResItem;
    using CancellationSource = std::shared_ptr<std::atomic<bool>>;

    static constexpr int MAX_LOADING_COUNT_SAME_TIME = 3;
    static constexpr std::int64_t partSize = 5LL << 20;
    static constexpr const char* kUploadFile = "CloudUploadTask.json";
    static constexpr const char* kDownloadFile = "CloudDownloadTask.json";
    // Masks of GetFilterTaskList and RemoveTask: every state but done, and done only.
    static constexpr int kNotDoneMask = -5;
    static constexpr int kDoneMask = 4;

    // The live manager, made (and kept across scene loads) when there is none.
    static ZAVCloudNetTaskManager* Instance();

    // Tasks from album items and cloud files, not yet added to a list.
    static CloudTaskPtr MakeUploadTask(const VidroVideoItemInfo& item);
    static CloudTaskPtr MakeDownloadTask(const CloudResItem& res);
    // Where a cloud file is downloaded to: the data folder, the name made a plain file name with "_" and
    // the id before its extension.
    static std::string DownloadPath(const std::string& name, const std::string& resourceId);

    void LoadLocalData();
    void ClearTasks();
    void LocalSave(bool upload);

    void AddUploadTask(const CloudTaskPtr& task);
    void AddDownloadTask(const CloudResItem& res);
    // With a task: stops and removes it. Without: stateValue -1 removes all, else every task whose bit
    // 1 << state is set. A removed download that is not done takes its partial file with it, once its
    // worker has ended; a done one leaves the downloaded file to the user.
    void RemoveTask(bool upload, const CloudTaskPtr& data, int stateValue);
    void StopUpload(const CloudTaskPtr& task);
    void StopDownload(const CloudTaskPtr& task);
    void StopAllLoading(bool upload);
    void ContinueAllLoading(bool upload);
    // The task list form's continue of one task: it waits again, saved with the list's next save.
    void ContinueTask(const CloudTaskPtr& task);

    std::vector<CloudTaskPtr> GetFilterTaskList(bool upload, int stateValue) const;
    std::vector<CloudTaskPtr> UploadingTaskList() const { return GetFilterTaskList(true, kNotDoneMask); }
    std::vector<CloudTaskPtr> DownloadingTaskList() const { return GetFilterTaskList(false, kNotDoneMask); }
    std::vector<CloudTaskPtr> UploadedTaskList() const { return GetFilterTaskList(true, kDoneMask); }
    std::vector<CloudTaskPtr> DownlodedTaskList() const { return GetFilterTaskList(false, kDoneMask); }
    int GetNetTaskCount(bool upload) const;
    bool IsPauseAllTask(bool upload) const;
    bool IsAllTaskLoading(bool upload) const;
    bool HasTaskLoading() const;
    bool DisplayUploadInFirst() const;
    // The clipboard share-link check of received shares; runs checkGetShare when one is set.
    void CheckGetShare();
    static inline std::function<void()> checkGetShare;

    // The engine's per-frame step: completion reports, then uploads and downloads started into free slots.
    void Update() override;
    void StartUpload(const CloudTaskPtr& taskData);
    void StartDownload(const CloudTaskPtr& taskData);
    void StartUploadTask(const CloudTaskPtr& taskData);
    void StartDownloadTask(const CloudTaskPtr& taskData);

    // A download's bytes from start to the object's end, appended to the file in ranges of partSize, each
    // read only from the version the tag names (else status 412). onBytes follows the bytes as they come,
    // onStored each range once it is in the file. Runs on the caller's thread.
    static platform::StorageError ReadRanges(platform::ObjectStorage& client, const std::string& bucket,
                                             const std::string& key,
                                             const platform::StorageObjectInfo& object, std::int64_t start,
                                             const std::string& path, const CancellationSource& token,
                                             const std::function<void(std::int64_t)>& onBytes,
                                             const std::function<void(std::int64_t)>& onStored);

    // Whether a worker still runs for the task (a stopped one may take a moment to end).
    bool HasWorker(const std::string& id) const;
    const std::string& fileSavePath() const { return m_fileSavePath; }

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVCloudNetTaskManager>&) {}

private:
    struct Worker {
        std::string taskId;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
        std::string discard; // the partial file of a removed download, deleted once the worker ends
    };

    std::vector<CloudTaskPtr>& List(bool upload) { return upload ? uploadTaskList : downloadTaskList; }
    const std::vector<CloudTaskPtr>& List(bool upload) const {
        return upload ? uploadTaskList : downloadTaskList;
    }
    std::map<std::string, CancellationSource>& Tokens(bool upload) {
        return upload ? uploadTaskTokenSources : downloadTaskTokenSources;
    }
    void Stop(bool upload, const CloudTaskPtr& task);
    void Start(bool upload, const CloudTaskPtr& task);
    void StartWorker(bool upload, const CloudTaskPtr& task, const CancellationSource& token);
    // Ends the task's run if the token is still the one in the table; the worker's final word.
    // stored: every byte is in its place.
    void EndRun(bool upload, const CloudTaskPtr& task, const CancellationSource& token, bool stored);
    void UploadWorker(const CloudTaskPtr& task, const CancellationSource& token,
                      platform::ObjectStorage& client, const std::string& folder);
    void DownloadWorker(const CloudTaskPtr& task, const CancellationSource& token,
                        platform::ObjectStorage& client);
    void ReapWorkers(bool all);
    // Deletes the partial file of a removed download that is not done: at once, or when its worker ends.
    void DiscardPartialFile(const CloudTaskPtr& task);
    void DeleteUnlistedFile(const std::string& path);

    std::vector<CloudTaskPtr> uploadTaskList;
    std::vector<CloudTaskPtr> downloadTaskList;
    std::vector<CloudTaskPtr> addUploadInfoList;
    std::map<std::string, CancellationSource> uploadTaskTokenSources;
    std::map<std::string, CancellationSource> downloadTaskTokenSources;
    std::string m_fileSavePath;
    std::optional<std::string> m_key; // seals the credentials in the task files
    bool closeSave{false};
    mutable std::recursive_mutex lockObj;
    std::vector<Worker> m_workers; // main thread only
};

} // namespace vr
