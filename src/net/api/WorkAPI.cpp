/*
 * Issues the requests around works: the feed, live streams, likes, on-screen comments, songs,
 * reports and deletion. Nearly all of them copy their arguments into a JSON object and let
 * ApiRequest read the answer into a fixed type. GetRecommend is different: it receives the raw
 * tree and walks it through ReadFeedPage and ReadFeedEntry, because feed entries come in two
 * shapes and a bad one should cost only itself. The file keeps no state; the device id, and in
 * some calls the user id, are looked up anew for each request.
 */
#include "net/api/WorkAPI.h"

#include "engine/core/Log.h"
#include "net/api/ApiRequest.h"
#include "shell/state/AppBaseInfoManager.h"

#include <fmt/format.h>

namespace vr {

namespace {

// Asks the manager on every call rather than caching the id, so a request carries whatever value
// the manager holds at that time.
std::string DeviceId() {
    return AppBaseInfoManager::Instance().GetDeviceId();
}

// The index is the entry's zero-based position in the server's list, not in the page that results,
// so a log line can be matched with the raw answer.
void LeaveOut(std::size_t index, std::string_view why) {
    engine::Log::Warning(fmt::format("[WorkAPI]: feed entry {} left out: {}", index, why));
}

// Treats a JSON null like a missing key, which spares callers a second check. A value that is no
// object also gives nullptr, because find then returns end(). The pointer refers into the given
// object and is valid only as long as that object lives unchanged.
const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Returns false only when the detail is no object. Problems with single fields are logged but
// still give true, so the entry stays in the feed with whatever FromJson could read into out.
template <typename T> bool ReadDetail(const Json& detail, T& out, std::size_t index) {
    if (!detail.is_object()) {
        LeaveOut(index, "\"feedDetail\" is not an object");
        return false;
    }
    ReadReport report = FromJson(detail, out);
    if (!report.ok())
        engine::Log::Warning(
            fmt::format("[WorkAPI]: feed entry {} read with problems: {}", index, report.Summary()));
    return true;
}

} // namespace

// Reads one feed entry, or gives nullopt when it can't be shown. The checks run from the outside
// in: object, type, detail, then the fields. The index serves the log messages alone.
std::optional<RecommendWorkInfo> WorkAPI::ReadFeedEntry(const Json& entry, std::size_t index) {
    if (!entry.is_object()) {
        LeaveOut(index, "not an object");
        return std::nullopt;
    }
    const Json* type = Member(entry, "feedType");
    const Json* detail = Member(entry, "feedDetail");
    std::string feedType;
    ReadReport typeReport;
    // The test for a missing type comes first and guards the dereference of the pointer after it.
    if (!type || !JsonValue<std::string>::Read(feedType, *type, typeReport)) {
        LeaveOut(index, "no readable \"feedType\"");
        return std::nullopt;
    }
    // Other feed types are passed over without a log line, unlike damaged entries, so a kind this
    // client doesn't know doesn't fill the log. The comparison is with the exact text: "3" is
    // dropped, and so would "01" be.
    if (feedType != "1" && feedType != "2")
        return std::nullopt;
    // Checked only after the type, so an entry of an unknown type that also lacks a detail stays
    // out of the log.
    if (!detail) {
        LeaveOut(index, "no \"feedDetail\"");
        return std::nullopt;
    }
    RecommendWorkInfo work;
    // Type "1" is an ordinary work: its detail is read straight into the outer record, and
    // feedType is not set here.
    if (feedType == "1") {
        if (!ReadDetail(*detail, work, index))
            return std::nullopt;
        return work;
    }
    // Type "2" is a live stream: its detail fills only the nested live record, and the work fields
    // of the outer one keep their defaults.
    if (!ReadDetail(*detail, work.liveRecommendWorkInfo, index))
        return std::nullopt;
    // Marks the outer record as live, since the detail was read into the nested record and left
    // this field untouched. Code that uses the page needs the mark to know which half of the
    // record is filled.
    work.feedType = 2;
    return work;
}

namespace {

// Turns the raw answer into a page and delivers it. When the body or its list is missing or of the
// wrong kind, it returns without calling success, so that case is not mistaken for an empty page.
void ReadFeedPage(const Json& tree, const OnRequestSuccessDelegate<std::vector<RecommendWorkInfo>>& success) {
    const Json* body = Member(tree, "body");
    if (!body || !body->is_object())
        return;
    // An empty list is handed on as an empty page: the feed then knows the server has nothing for it.
    const Json* list = Member(*body, "list");
    // The array check must precede the loop: indexing a constant JSON value by position throws
    // when it is not an array.
    if (!list || !list->is_array())
        return;
    std::vector<RecommendWorkInfo> page;
    // Entries that can't be read are skipped and the others keep their order. If the second of
    // three has no detail, the page holds two works and the log names entry 1. If none can be
    // read, an empty page is still delivered.
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto work = WorkAPI::ReadFeedEntry((*list)[i], i))
            page.push_back(std::move(*work));
    Deliver(success, page);
}

} // namespace

// The deep link is serialised to compact JSON and sent as one string inside "extend", not as a
// nested object. Without a deep link, "extend" is still sent, as an empty string.
void WorkAPI::GetRecommend(const std::string& userId, int num, const std::string& startTime,
                           OnRequestSuccessDelegate<std::vector<RecommendWorkInfo>> success,
                           OnRequestFailDelegate failure, const std::optional<DeepLink>& deeplink) {
    // A deep link's text comes from outside, so bytes that are no UTF-8 are replaced rather than thrown on.
    std::string extend =
        deeplink ? ToJson(*deeplink).dump(-1, ' ', false, Json::error_handler_t::replace) : std::string();
    Json p{{"curUserId", userId},
           {"num", num},
           {"deviceId", DeviceId()},
           {"startTime", startTime},
           {"extend", extend}};
    // The key is added only when there is a playing work, so the request has no "workId" at all
    // otherwise.
    if (auto workId = ApiRequest::PlayingWorkId())
        p["workId"] = *workId;
    // The raw tree is asked for here because one typed read couldn't choose the record by each
    // entry's own type. The callback is moved into the lambda, which keeps it alive until the
    // answer arrives.
    ApiRequest::GetPlus(
        PathRecommend, std::move(p),
        [success = std::move(success)](const Json& tree) { ReadFeedPage(tree, success); },
        std::move(failure));
}

void WorkAPI::GetLiveVerified(OnRequestSuccessDelegate<LiveVerified> success, OnRequestFailDelegate failure) {
    ApiRequest::Get<LiveVerified>(PathLiveVerified, Json{{"deviceId", DeviceId()}}, std::move(success),
                                  std::move(failure));
}

// Despite its name this sends a POST. The force value comes first in the argument list but is
// passed on unchecked, like the rest.
void WorkAPI::GetLiveRegister(int force, const std::string& livename, const std::string& userId,
                              const std::string& startTime,
                              OnRequestSuccessDelegate<LiveRegisterInfo> success,
                              OnRequestFailDelegate failure) {
    Json p{{"liveName", livename},
           {"curUserId", userId},
           {"deviceId", DeviceId()},
           {"startTime", startTime},
           {"force", force}};
    ApiRequest::Post<LiveRegisterInfo>(PathLiveRegister, std::move(p), std::move(success),
                                       std::move(failure));
}

// Success receives the answer as plain Json, so the caller has to check for itself any field it
// reads.
void WorkAPI::PoatStartLive(const std::string& liveId, const std::string& startTime,
                            OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate failure) {
    Json p{{"liveId", liveId}, {"deviceId", DeviceId()}, {"startTime", startTime}};
    ApiRequest::Post<Json>(PathLiveStart, std::move(p), std::move(success), std::move(failure));
}

// Sends the same three parameters as PoatStartLive, but as a GET and with a typed answer.
void WorkAPI::GetLiveEndData(const std::string& liveId, const std::string& startTime,
                             OnRequestSuccessDelegate<LiveEndInfo> success, OnRequestFailDelegate failure) {
    Json p{{"liveId", liveId}, {"deviceId", DeviceId()}, {"startTime", startTime}};
    ApiRequest::Get<LiveEndInfo>(PathLiveEndData, std::move(p), std::move(success), std::move(failure));
}

void WorkAPI::GetActivityConfig(OnRequestSuccessDelegate<ActivityInfoList> success,
                                OnRequestFailDelegate failure) {
    ApiRequest::Get<ActivityInfoList>(PathGetActivityConfig, Json{{"deviceId", DeviceId()}},
                                      std::move(success), std::move(failure));
}

// The category is fixed at 1, so callers can't ask for another one through this method.
void WorkAPI::GetLiveRecommend(const std::string& userId, int num, const std::string& startTime,
                               OnRequestSuccessDelegate<QHLiveRecommendWorkResult> success,
                               OnRequestFailDelegate failure) {
    Json p{{"category", 1},
           {"curUserId", userId},
           {"num", num},
           {"deviceId", DeviceId()},
           {"startTime", startTime}};
    ApiRequest::Get<QHLiveRecommendWorkResult>(PathLiveRecommend, std::move(p), std::move(success),
                                               std::move(failure));
}

// The opType value is forwarded without a check, so the caller must pass one the server knows.
// CheckWorkLiked sends the same user and work without it.
void WorkAPI::WorkLiked(const std::string& userId, const std::string& workId, int opType,
                        OnRequestSuccessDelegate<QHWorkLikedResult> success, OnRequestFailDelegate failure) {
    Json p{{"curUserId", userId}, {"workId", workId}, {"opType", opType}};
    ApiRequest::Get<QHWorkLikedResult>(PathLiked, std::move(p), std::move(success), std::move(failure));
}

void WorkAPI::CheckWorkLiked(const std::string& userId, const std::string& workId,
                             OnRequestSuccessDelegate<QHCheckWorkLikedResult> success,
                             OnRequestFailDelegate failure) {
    Json p{{"curUserId", userId}, {"workId", workId}};
    ApiRequest::Get<QHCheckWorkLikedResult>(PathCheckLiked, std::move(p), std::move(success),
                                            std::move(failure));
}

// The offset is in milliseconds, as its key says; the duration's key names no unit.
void WorkAPI::GetDanMuInfo(const std::string& userId, const std::string& workId, int offsetTimeMs,
                           int duration, OnRequestSuccessDelegate<QHRDanMuResult> success,
                           OnRequestFailDelegate failure) {
    Json p{{"curUserId", userId}, {"offsetTimeMs", offsetTimeMs}, {"duration", duration}, {"workId", workId}};
    ApiRequest::Get<QHRDanMuResult>(PathDanMuInfo, std::move(p), std::move(success), std::move(failure));
}

// The argument is called offsetTime but is sent as "offsetTimeMs" without conversion, so callers
// must pass milliseconds: 1.5 seconds into the work is 1500.
void WorkAPI::SendDanMu(const std::string& userId, const std::string& workId, const std::string& content,
                        int offsetTime, OnRequestSuccessDelegate<bool> success,
                        OnRequestFailDelegate failure) {
    Json p{{"curUserId", userId}, {"workId", workId}, {"content", content}, {"offsetTimeMs", offsetTime}};
    // The answer has no content to hand on, so the lambda replaces it with true. Callers therefore
    // never get false through success; a failed request is reported through the failure callback.
    ApiRequest::Post<QHEmptyBody>(
        PathSendDanMu, std::move(p),
        [success = std::move(success)](const QHEmptyBody&) { Deliver(success, true); }, std::move(failure));
}

void WorkAPI::ReportWorkFinished(const std::string& userId, const std::string& workId, int source,
                                 int isFinished, OnRequestSuccessDelegate<QHEmptyBody> success,
                                 OnRequestFailDelegate failure) {
    Json p{{"workId", workId},
           {"source", source},
           {"isFinished", isFinished},
           {"deviceId", DeviceId()},
           {"curUserId", userId}};
    ApiRequest::Get<QHEmptyBody>(PathFinishReport, std::move(p), std::move(success), std::move(failure));
}

// Shares its parameters and result type with getCollectedSongList; the path alone decides which
// list comes back, so a caller can treat both alike.
void WorkAPI::getSongList(const std::string& curUserId, int pageIndex, int pageSize,
                          OnRequestSuccessDelegate<QHSongListResult> success, OnRequestFailDelegate failure) {
    Json p{{"curUserId", curUserId}, {"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHSongListResult>(PathSongList, std::move(p), std::move(success), std::move(failure));
}

void WorkAPI::getCollectedSongList(const std::string& curUserId, int pageIndex, int pageSize,
                                   OnRequestSuccessDelegate<QHSongListResult> success,
                                   OnRequestFailDelegate failure) {
    Json p{{"curUserId", curUserId}, {"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHSongListResult>(PathCollectedSongList, std::move(p), std::move(success),
                                      std::move(failure));
}

// One method serves both directions, and opType tells the server which is meant.
// CollectOrCancelWork works the same way with "workId" in place of "songId".
void WorkAPI::CollectOrCancelSong(const std::string& userId, const std::string& songId, int opType,
                                  OnRequestSuccessDelegate<QHWorkCollectResult> success,
                                  OnRequestFailDelegate failure) {
    Json p{{"curUserId", userId}, {"songId", songId}, {"opType", opType}};
    ApiRequest::Get<QHWorkCollectResult>(PathCollectOrCancelCollectSong, std::move(p), std::move(success),
                                         std::move(failure));
}

void WorkAPI::CollectOrCancelWork(const std::string& userId, const std::string& workId, int opType,
                                  OnRequestSuccessDelegate<QHWorkCollectResult> success,
                                  OnRequestFailDelegate failure) {
    Json p{{"curUserId", userId}, {"workId", workId}, {"opType", opType}};
    ApiRequest::Get<QHWorkCollectResult>(PathCollectOrCancelCollectProduct, std::move(p), std::move(success),
                                         std::move(failure));
}

void WorkAPI::GetTopicList(const std::string& curUserId,
                           OnRequestSuccessDelegate<QHListResult<TopicInfo>> success,
                           OnRequestFailDelegate failure) {
    ApiRequest::Get<QHListResult<TopicInfo>>(PathTopicList, Json{{"curUserId", curUserId}},
                                             std::move(success), std::move(failure));
}

// Sends no user id of its own; the work and the page alone describe the request.
void WorkAPI::GetWorkListOfLikes(const std::string& workId, int pageIndex, int pageSize,
                                 OnRequestSuccessDelegate<ZAVUserFansResp> success,
                                 OnRequestFailDelegate failure) {
    Json p{{"workId", workId}, {"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<ZAVUserFansResp>(PathListOfLikes, std::move(p), std::move(success), std::move(failure));
}

// The reporting user is taken from ApiRequest, not from the caller. Three plain ints follow the
// target, in the order type, reason, content type; swapping them would still compile.
void WorkAPI::ReportWork(const std::string& targetid, int type, int reasonid, int contentType,
                         OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure) {
    Json p{{"targetId", targetid},
           {"type", type},
           {"reasonId", reasonid},
           {"contentType", contentType},
           {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Post<QHEmptyBody>(PathReport, std::move(p), std::move(success), std::move(failure));
}

void WorkAPI::GetListOfReportReasons(const std::string& userId, const std::string& workId,
                                     OnRequestSuccessDelegate<std::vector<ReportReasonGroup>> success,
                                     OnRequestFailDelegate failure) {
    Json p{{"curUserId", userId}, {"workId", workId}};
    ApiRequest::Get<std::vector<ReportReasonGroup>>(PathReportReasons, std::move(p), std::move(success),
                                                    std::move(failure));
}

// Sends the same parameters as DeleteCurWork and differs from it only in the path, so choosing
// between the two means choosing the endpoint.
void WorkAPI::DeleteWork(const std::string& workId, OnRequestSuccessDelegate<QHEmptyBody> success,
                         OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()}, {"workId", workId}};
    ApiRequest::Get<QHEmptyBody>(PathDeleteWork, std::move(p), std::move(success), std::move(failure));
}

void WorkAPI::GetADs(OnRequestSuccessDelegate<QHADLoadResult> success, OnRequestFailDelegate failure) {
    Json p{{"deviceId", DeviceId()}, {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<QHADLoadResult>(PathGetADs, std::move(p), std::move(success), std::move(failure));
}

void WorkAPI::GetNewWorks(const std::string& userId, int num, const std::string& starTime,
                          OnRequestSuccessDelegate<QHRecommendWorkResult> success,
                          OnRequestFailDelegate failure) {
    // The lower-case key is not the session's "curUserId", so the request layer leaves it in.
    Json p{{"curuserid", userId}, {"num", num}, {"startTime", starTime}};
    // Reading into Owned gives the body a null state, which a plain record would not have. The
    // lambda can then tell a missing result from one with empty fields.
    ApiRequest::Get<Owned<QHRecommendWorkResult>>(
        PathNew, std::move(p),
        [success = std::move(success)](const Owned<QHRecommendWorkResult>& body) {
            // Must come before the dereference below. A null body ends in a log line, and neither
            // callback is called from here.
            if (!body) {
                engine::Log::Warning("GetNewWorks results is null");
                return;
            }
            Deliver(success, *body);
        },
        std::move(failure));
}

// The song id selects the works; the user id is added from ApiRequest at the time of the call.
void WorkAPI::GetSameVideoList(const std::string& songid, int pageIndex, int pageSize,
                               OnRequestSuccessDelegate<QHSameVideoListResult> success,
                               OnRequestFailDelegate failure) {
    Json p{{"songId", songid},
           {"pageIndex", pageIndex},
           {"pageSize", pageSize},
           {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<QHSameVideoListResult>(PathGetSameVideos, std::move(p), std::move(success),
                                           std::move(failure));
}

// The answer's body is read directly as a bool, so here, unlike in SendDanMu, success can also
// receive false.
void WorkAPI::UploadShootSameVideoMission(const std::string& songid, OnRequestSuccessDelegate<bool> success,
                                          OnRequestFailDelegate failure) {
    Json p{{"songId", songid}, {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<bool>(PathUploadShootSameVideoMission, std::move(p), std::move(success),
                          std::move(failure));
}

// Only the type is sent, with no user or device id added here.
void WorkAPI::GetAgreement(int type, OnRequestSuccessDelegate<QHAgreementResult> success,
                           OnRequestFailDelegate failure) {
    ApiRequest::Get<QHAgreementResult>(PathAgreement, Json{{"type", type}}, std::move(success),
                                       std::move(failure));
}

void WorkAPI::DeleteCurWork(const std::string& workId, OnRequestSuccessDelegate<QHEmptyBody> success,
                            OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()}, {"workId", workId}};
    ApiRequest::Get<QHEmptyBody>(PathDeleteCurWork, std::move(p), std::move(success), std::move(failure));
}

} // namespace vr
