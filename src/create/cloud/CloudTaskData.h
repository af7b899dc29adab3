// One transfer task of the cloud space, an upload or a download, as the task files keep it.
#pragma once

#include "create/cloud/ZAVCloudDataSpace.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::ZAVCloudDataSpace {

// States of a task.
enum CloudTaskState : std::int32_t {
    kTaskWaiting = 0,
    kTaskRunning = 1,
    kTaskDone = 2,
    kTaskPaused = 3,
    kTaskFailed = 4,
    kTaskStored = 5, // an upload in the object store whose completion the server has not taken yet
};

struct CloudTaskData : CloudNetInfo {
    std::string id;         // GUID, the key of the task in the manager's tables
    std::string taskId;     // the server's upload id
    std::string resourceId; // downloads: the cloud file
    std::string name;
    std::int32_t duration{0}; // seconds; 0 for a photo
    std::int64_t size{0};
    std::string poster;
    std::string filePath;
    // Read each frame by the forms without the lock, so both are single words written atomically.
    std::atomic<std::int32_t> state{kTaskWaiting};
    std::atomic<float> progress{0};
    std::int64_t filePosition{0}; // downloads: bytes stored, the start of the next range
    float imitateValue{0};
    float imitateSpeed{0};
    std::string uploadId;
    std::vector<std::string> uploadPartTags;
    // Downloads: the object's entity tag when its first range was read, so that a changed object starts
    // over instead of being stitched from two versions.
    std::string objectTag;

    CloudTaskData() = default;
    CloudTaskData(const CloudTaskData& o) : CloudNetInfo(o) { CopyFields(o); }
    CloudTaskData& operator=(const CloudTaskData& o) {
        if (this != &o) {
            CloudNetInfo::operator=(o);
            CopyFields(o);
        }
        return *this;
    }

    // Clears the credentials and the transfer's progress: the task waits and starts from the first byte.
    void Reset() override;
    void Copy(const CloudUploadInfo& info);
    void Copy(const CloudNetInfo& info);

private:
    void CopyFields(const CloudTaskData& o);
};

using CloudTaskPtr = std::shared_ptr<CloudTaskData>;

// The content of one task file.
struct CloudTaskFile {
    std::vector<CloudTaskPtr> list;
};

} // namespace vr::ZAVCloudDataSpace

namespace vr::ZAVCloudDataSpace {

// The task files: compact JSON with a leading byte-order mark, {"list": [task, ...]}, each task's keys in
// the record's order. The secret and the session token are sealed with the key (bound to the task and the
// field); without a key the credentials are left out and fetched again. Plain values of older files are
// read as they are; a sealed value that cannot be opened drops the task's credentials.
std::string WriteCloudTaskFile(const CloudTaskFile& file, const std::optional<std::string>& key);
// Anything unreadable gives an empty list.
CloudTaskFile ReadCloudTaskFile(std::string_view bytes, const std::optional<std::string>& key);

} // namespace vr::ZAVCloudDataSpace
