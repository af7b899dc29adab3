/*
 * Sends reports about users, works, barrages and live rooms, and fetches the reasons to choose
 * from. It keeps no state: each call adds the current user's id to its parameters, hands them to
 * ApiRequest and passes the caller's delegates on, so results come back only through those.
 */
#include "community/ZAVReportModel.h"

#include "net/api/ApiRequest.h"

namespace vr {

void ZAVReportModel::GetListOfReportReasons(OnRequestSuccessDelegate<ReportReason> success,
                                            OnRequestFailDelegate failure) {
    // The answer is parsed as a single ReportReason, so the choices are found in its children and
    // not in a plain list.
    ApiRequest::Get<ReportReason>(PathReportReasons, Json{{"curUserId", ApiRequest::CurrentUserId()}},
                                  std::move(success), std::move(failure));
}

void ZAVReportModel::ReportUserWithUserId(const std::string& userId, const std::string& reasonId,
                                          OnRequestSuccessDelegate<QHEmptyBody> success,
                                          OnRequestFailDelegate failure) {
    // The reporting user is looked up at the time of the call, so callers pass only the target and
    // the reason.
    Json p{{"targetUserId", userId}, {"reasonId", reasonId}, {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Post<QHEmptyBody>(ReportUser, std::move(p), std::move(success), std::move(failure));
}

void ZAVReportModel::ReportWorkWithWorkId(const std::string& workId, const std::string& reasonId,
                                          OnRequestSuccessDelegate<QHEmptyBody> success,
                                          OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()}, {"workId", workId}, {"reasonId", reasonId}};
    ApiRequest::Post<QHEmptyBody>(ReportWork, std::move(p), std::move(success), std::move(failure));
}

void ZAVReportModel::ReportBarrageWithBarrageId(std::int32_t barrageId, const std::string& reasonId,
                                                OnRequestSuccessDelegate<QHEmptyBody> success,
                                                OnRequestFailDelegate failure) {
    // barrageId goes into the JSON as a number, while the ids of the other report calls are
    // strings.
    Json p{{"curUserId", ApiRequest::CurrentUserId()}, {"barrageId", barrageId}, {"reasonId", reasonId}};
    ApiRequest::Post<QHEmptyBody>(ReportBarrage, std::move(p), std::move(success), std::move(failure));
}

void ZAVReportModel::ReportLiveWithLiveId(const std::string& liveId, const std::string& reasonId,
                                          OnRequestSuccessDelegate<QHEmptyBody> success,
                                          OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()}, {"liveId", liveId}, {"reasonId", reasonId}};
    ApiRequest::Post<QHEmptyBody>(ReportLive, std::move(p), std::move(success), std::move(failure));
}

} // namespace vr
