// The endpoints of publishing a work: storage credentials (OSS or S3), the title check and the
// registration of the published work. Answers go to the request layer's own callbacks unchanged.
#pragma once

#include "create/UploadRecords.h"
#include "net/http/QHHTTP.h"

#include <string>

namespace vr {

class UploadApi final {
public:
    // utype: the storage kind ("aliyun"); fileType: 0 a picture, 1 a video.
    static void getStsToken(const std::string& curuserid, const std::string& fileName,
                            const std::string& utype, int fileType,
                            OnRequestSuccessDelegate<GetAliTokenResults> success,
                            OnRequestFailDelegate failure);
    static void getStsTokenForAWS_s3(const std::string& fileName,
                                     OnRequestSuccessDelegate<GetAWSTokenResults> success,
                                     OnRequestFailDelegate failure);
    static void checkWorkTitle(const std::string& title, OnRequestSuccessDelegate<CheckWorkTitle> success,
                               OnRequestFailDelegate failure);
    // An empty title is published as a single blank.
    static void UploadWorkInfo(const std::string& curuserid, const std::string& vidoeid,
                               const std::string& work_title, const std::string& authorid, int vtype,
                               const std::string& category, const std::string& poster,
                               const std::string& play_url, const std::string& intro, int duration,
                               int quality, const std::string& tagids, const std::string& tags,
                               const std::string& topic_ids, const std::string& topics, int relation_songid,
                               int permission, int oper_type, OnRequestSuccessDelegate<Json> success,
                               OnRequestFailDelegate failure);
    static void UploadWorkInfo_AWS(const std::string& curuserid, const std::string& taskID,
                                   const std::string& work_title, const std::string& authorid, int vtype,
                                   const std::string& category, const std::string& poster,
                                   const std::string& play_url, const std::string& intro, int duration,
                                   int quality, const std::string& tagids, const std::string& tags,
                                   const std::string& topic_ids, const std::string& topics,
                                   int relation_songid, int permission, int oper_type,
                                   const std::string& videoId, OnRequestSuccessDelegate<Json> success,
                                   OnRequestFailDelegate failure);
};

} // namespace vr
