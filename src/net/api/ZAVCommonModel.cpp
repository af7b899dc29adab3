/*
 * Turns each report or question about a work, a user or a live room into one GET: it builds a JSON
 * parameter object, adds the current user's id from ApiRequest and moves both callbacks into the
 * request. The methods keep no state of their own.
 */
#include "net/api/ZAVCommonModel.h"

#include "net/api/ApiRequest.h"
#include "player/lists/MainVideoPlayListController.h"

namespace vr::Common {

void ZAVCommonModel::WorkReport(const std::string& workId, bool isFinished,
                                OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure,
                                int resourceType) {
    // Read when the report is sent, not passed in: once the player has switched lists, a late
    // report counts for the new list. userwork gives source 2, any other play type gives 1.
    bool userWorks = MainVideoPlayListController::GetInstance().currentPlayType == PlayingListType::userwork;
    Json p{{"workId", workId},
           {"source", userWorks ? 2 : 1},
           {"isFinished", isFinished ? 1 : 2},
           {"curUserId", ApiRequest::CurrentUserId()},
           {"resourceType", resourceType}};
    ApiRequest::Get<QHEmptyBody>(ZAV_WORK_REPORT, std::move(p), std::move(success), std::move(failure));
}

void ZAVCommonModel::ReportLookMovie(const std::string& workId, OnRequestSuccessDelegate<QHEmptyBody> success,
                                     OnRequestFailDelegate failure, const std::string& category) {
    Json p{{"workId", workId}, {"curUserId", ApiRequest::CurrentUserId()}, {"category", category}};
    ApiRequest::Get<QHEmptyBody>(ZAV_REPORT_LOOK_MOVIE, std::move(p), std::move(success), std::move(failure));
}

void ZAVCommonModel::GetUserIsFollow(OnRequestSuccessDelegate<IsFollowUser> success,
                                     OnRequestFailDelegate failure, const std::string& userId) {
    // curUserId is the one who may be following and userId the one followed; swapping them would
    // reverse the question.
    Json p{{"userId", userId}, {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<IsFollowUser>(ZAV_GET_USER_IS_FOLLOW, std::move(p), std::move(success),
                                  std::move(failure));
}

void ZAVCommonModel::GetWorkIsCollection(OnRequestSuccessDelegate<IsCollectWork> success,
                                         OnRequestFailDelegate failure, const std::string& workId) {
    Json p{{"workId", workId}, {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<IsCollectWork>(ZAV_GET_WORK_IS_COLLECTION, std::move(p), std::move(success),
                                   std::move(failure));
}

void ZAVCommonModel::GetLiveStauts(OnRequestSuccessDelegate<LiveStatus> success,
                                   OnRequestFailDelegate failure, const std::string& workId) {
    // The id goes out as "liveId" although the parameter is called workId, so callers must pass a
    // live room's id.
    Json p{{"liveId", workId}, {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<LiveStatus>(ZAV_LIVE_STATUS, std::move(p), std::move(success), std::move(failure));
}

} // namespace vr::Common
