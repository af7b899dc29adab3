#include "create/cloud/CloudTaskData.h"

namespace vr::ZAVCloudDataSpace {

void CloudTaskData::Reset() {
    CloudNetInfo::Reset();
    state = kTaskWaiting;
    progress = 0;
    filePosition = 0;
    imitateValue = 0;
    imitateSpeed = 0;
    uploadId.clear();
    uploadPartTags.clear();
    objectTag.clear();
}

void CloudTaskData::Copy(const CloudUploadInfo& info) {
    CopyCredentials(info);
    taskId = info.taskId;
}

void CloudTaskData::Copy(const CloudNetInfo& info) {
    CopyCredentials(info);
}

void CloudTaskData::CopyFields(const CloudTaskData& o) {
    id = o.id;
    taskId = o.taskId;
    resourceId = o.resourceId;
    name = o.name;
    duration = o.duration;
    size = o.size;
    poster = o.poster;
    filePath = o.filePath;
    state = o.state.load();
    progress = o.progress.load();
    filePosition = o.filePosition;
    imitateValue = o.imitateValue;
    imitateSpeed = o.imitateSpeed;
    uploadId = o.uploadId;
    uploadPartTags = o.uploadPartTags;
    objectTag = o.objectTag;
}

} // namespace vr::ZAVCloudDataSpace
