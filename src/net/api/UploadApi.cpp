/*
 * Sends the requests of publishing a work: temporary storage credentials, a title check, then the
 * registration of the stored work. OSS and S3 share the credentials path and the registration
 * path; what differs is the parameters sent and, for credentials, the type the answer is read
 * into. Both registrations build their common fields in WorkInfoParameters, so a field added there
 * reaches both storage forms. No step checks that an earlier one ran, so the order is the caller's
 * duty.
 */
#include "net/api/UploadApi.h"

#include "engine/core/Log.h"
#include "net/api/ApiRequest.h"

namespace vr {

namespace {

// Both registration forms post to this path, so only the parameter names tell the server which
// storage holds the work.
const std::string kAddWorkInfo = "/vr/resource/works/addWorkInfo";
const std::string kGetStsToken = "/vr/resource/works/getStsToken";

// The registration of both storage forms: the first id is the OSS video id or the S3 task id, and the two
// forms spell the operation key differently.
Json WorkInfoParameters(const char* idKey, const char* operKey, const std::string& curuserid,
                        const std::string& id, const std::string& work_title, const std::string& authorid,
                        int vtype, const std::string& category, const std::string& poster,
                        const std::string& play_url, const std::string& intro, int duration, int quality,
                        const std::string& tagids, const std::string& tags, const std::string& topic_ids,
                        const std::string& topics, int relation_songid, int permission, int oper_type) {
    // A nested list becomes a JSON object only when each pair starts with a string, so idKey and
    // operKey must be non-null C strings. With "videoId" and "operaType" the result is the OSS
    // form, with "taskID" and "operType" the S3 form. Many neighbouring arguments share a type, so
    // the compiler won't notice two swapped ones, such as duration and quality; keep the order in
    // step with both callers.
    return Json{{"curUserId", curuserid},
                {idKey, id},
                {"workTitle", work_title.empty() ? std::string(" ") : work_title},
                {"authorId", authorid},
                {"vType", vtype},
                {"category", category},
                {"poster", poster},
                {"playUrl", play_url},
                {"intro", intro},
                {"duration", duration},
                {"quality", quality},
                {"tagIds", tagids},
                {"tags", tags},
                {"topicIds", topic_ids},
                {"topics", topics},
                {"relationSongid", relation_songid},
                {"permission", permission},
                {operKey, oper_type}};
}

} // namespace

// The full URL is built for the log alone; the request itself is given the bare path.
void UploadApi::getStsToken(const std::string& curuserid, const std::string& fileName,
                            const std::string& utype, int fileType,
                            OnRequestSuccessDelegate<GetAliTokenResults> success,
                            OnRequestFailDelegate failure) {
    engine::Log::Info("UploadScript上传url:" + ZAVAPIFactory::CreateUrl(kGetStsToken));
    engine::Log::Info("UploadScript上传curuserid:" + curuserid);
    engine::Log::Info("UploadScript上传file_name:" + fileName);
    engine::Log::Info("UploadScript上传utype:" + utype);
    Json p{{"curUserId", curuserid}, {"fileName", fileName}, {"uType", utype}, {"fileType", fileType}};
    ApiRequest::Get<GetAliTokenResults>(kGetStsToken, std::move(p), std::move(success), std::move(failure));
}

// Asks the same path as getStsToken but sends just the file name, without user id, storage kind or
// file type, and reads the answer as GetAWSTokenResults. Calling the wrong one of the pair would
// therefore read the answer into the wrong record.
void UploadApi::getStsTokenForAWS_s3(const std::string& fileName,
                                     OnRequestSuccessDelegate<GetAWSTokenResults> success,
                                     OnRequestFailDelegate failure) {
    engine::Log::Error("UploadScript上传url:" + ZAVAPIFactory::CreateUrl(kGetStsToken));
    engine::Log::Error("UploadScript上传file_name:" + fileName);
    ApiRequest::Get<GetAWSTokenResults>(kGetStsToken, Json{{"fileName", fileName}}, std::move(success),
                                        std::move(failure));
}

// The title goes out as typed, even when empty; the replacement by a blank happens only at
// registration. An empty title is thus checked as "" but registered as " ".
void UploadApi::checkWorkTitle(const std::string& title, OnRequestSuccessDelegate<CheckWorkTitle> success,
                               OnRequestFailDelegate failure) {
    ApiRequest::Get<CheckWorkTitle>("/vr/feed/work/checkWorkTitle", Json{{"title", title}},
                                    std::move(success), std::move(failure));
}

void UploadApi::UploadWorkInfo(const std::string& curuserid, const std::string& vidoeid,
                               const std::string& work_title, const std::string& authorid, int vtype,
                               const std::string& category, const std::string& poster,
                               const std::string& play_url, const std::string& intro, int duration,
                               int quality, const std::string& tagids, const std::string& tags,
                               const std::string& topic_ids, const std::string& topics, int relation_songid,
                               int permission, int oper_type, OnRequestSuccessDelegate<Json> success,
                               OnRequestFailDelegate failure) {
    // Here the stored video's id fills the "videoId" slot itself, so no further key is needed
    // after the common fields.
    Json p = WorkInfoParameters("videoId", "operaType", curuserid, vidoeid, work_title, authorid, vtype,
                                category, poster, play_url, intro, duration, quality, tagids, tags, topic_ids,
                                topics, relation_songid, permission, oper_type);
    ApiRequest::Post<Json>(kAddWorkInfo, std::move(p), std::move(success), std::move(failure));
}

void UploadApi::UploadWorkInfo_AWS(const std::string& curuserid, const std::string& taskID,
                                   const std::string& work_title, const std::string& authorid, int vtype,
                                   const std::string& category, const std::string& poster,
                                   const std::string& play_url, const std::string& intro, int duration,
                                   int quality, const std::string& tagids, const std::string& tags,
                                   const std::string& topic_ids, const std::string& topics,
                                   int relation_songid, int permission, int oper_type,
                                   const std::string& videoId, OnRequestSuccessDelegate<Json> success,
                                   OnRequestFailDelegate failure) {
    // The task id takes the id slot under "taskID", which leaves "videoId" free for the separate
    // value added below.
    Json p = WorkInfoParameters("taskID", "operType", curuserid, taskID, work_title, authorid, vtype,
                                category, poster, play_url, intro, duration, quality, tagids, tags, topic_ids,
                                topics, relation_songid, permission, oper_type);
    // Has to follow the building of the common fields, since it adds a key to the finished object.
    // In the OSS form the same assignment would overwrite the id already stored under "videoId".
    p["videoId"] = videoId;
    ApiRequest::Post<Json>(kAddWorkInfo, std::move(p), std::move(success), std::move(failure));
}

} // namespace vr
