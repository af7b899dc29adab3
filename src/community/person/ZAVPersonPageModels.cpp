/*
 * Turns each person page query into one HTTP request: the public methods pick a path and hand
 * their callbacks on to UserInfo or Page, which build the parameters. Those two send both the user
 * being looked at and the logged-in user who is looking. The verification-code check and the
 * message list build their own parameters, since theirs differ. Nothing is kept between calls, so
 * page counting and dropping late answers are up to the caller.
 */
#include "community/person/ZAVPersonPageModels.h"

#include "net/api/ApiRequest.h"
#include "net/session/ZAVUserSessionManager.h"

namespace vr {

namespace {

// Shared by the host and guest queries, which differ only in their path. userId is whose record is
// wanted, curUserId who asks for it.
void UserInfo(const std::string& path, const std::string& userId,
              OnRequestSuccessDelegate<UserResult> success, OnRequestFailDelegate failure) {
    Json p{{"userId", userId}, {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<UserResult>(path, std::move(p), std::move(success), std::move(failure));
}

// T is deduced from the success callback and also decides what the answer is parsed into, so a new
// list needs only a path and a callback of the right type.
template <typename T>
void Page(const std::string& path, const std::string& userId, OnRequestSuccessDelegate<T> success,
          OnRequestFailDelegate failure, int pageIndex) {
    // pageIndex is passed on unchecked; the user list controller counts from 1, so its third
    // request sends pageIndex 3 with pageSize 20.
    Json p{{"userId", userId},
           {"pageIndex", pageIndex},
           {"pageSize", 20},
           {"curUserId", ApiRequest::CurrentUserId()}};
    ApiRequest::Get<T>(path, std::move(p), std::move(success), std::move(failure));
}

} // namespace

// Does not check that userId is the logged-in user; choosing between this and the guest query is
// the caller's task.
void ZAVPersonPageModel::GetPersonalUserInfoHost(const std::string& userId,
                                                 OnRequestSuccessDelegate<UserResult> success,
                                                 OnRequestFailDelegate failure) {
    UserInfo(PathGetPersonalUserInfoHost, userId, std::move(success), std::move(failure));
}

void ZAVPersonPageModel::GetPersonalUserInfoGuest(const std::string& userId,
                                                  OnRequestSuccessDelegate<UserResult> success,
                                                  OnRequestFailDelegate failure) {
    UserInfo(PathGetPersonalUserInfoGuest, userId, std::move(success), std::move(failure));
}

void ZAVPersonPageModel::CheckSmsCode(const std::string& phone, const std::string& code, int scene,
                                      OnRequestSuccessDelegate<QHEmptyBody> success,
                                      OnRequestFailDelegate failure) {
    // Both the user ID and the area code come from the session, so the caller supplies just the
    // phone number, the code and the scene.
    const User& user = ZAVUserSessionManager::CurUser();
    Json p = Json::object();
    p["phone"] = phone;
    p["verificationCode"] = code;
    p["scene"] = scene;
    p["curUserId"] = user.userId;
    p["areaCode"] = user.areaCode;
    // Sent as a POST, unlike the GET queries in the rest of these models.
    ApiRequest::Post<QHEmptyBody>(PathCheckSmsCode, std::move(p), std::move(success), std::move(failure),
                                  true);
}

void ZAVPersonPageVideoListModels::GetCommonLists(const std::string& userId,
                                                  OnRequestSuccessDelegate<ZAVUserWorkResp> success,
                                                  OnRequestFailDelegate failure, int pageIndex) {
    // The three work lists share one answer type and one parameter set; the path alone tells them
    // apart.
    Page(ZAV_COMMON_LIST_API, userId, std::move(success), std::move(failure), pageIndex);
}

void ZAVPersonPageVideoListModels::GetLikeLists(const std::string& userId,
                                                OnRequestSuccessDelegate<ZAVUserWorkResp> success,
                                                OnRequestFailDelegate failure, int pageIndex) {
    Page(ZAV_LIKE_LIST_API, userId, std::move(success), std::move(failure), pageIndex);
}

void ZAVPersonPageVideoListModels::GetCollectLists(const std::string& userId,
                                                   OnRequestSuccessDelegate<ZAVUserWorkResp> success,
                                                   OnRequestFailDelegate failure, int pageIndex) {
    Page(ZAV_COLLECT_LIST_API, userId, std::move(success), std::move(failure), pageIndex);
}

void ZAVPersonPageUserListModel::GetFansUserLists(const std::string& userId,
                                                  OnRequestSuccessDelegate<ZAVUserFansResp> success,
                                                  OnRequestFailDelegate failure, int pageIndex) {
    // Fans and follows share an answer type, which lets one controller show either list with the
    // same paging code.
    Page(ZAV_PERSON_PAGE_FANS_LIST, userId, std::move(success), std::move(failure), pageIndex);
}

void ZAVPersonPageUserListModel::GetFollowUserLists(const std::string& userId,
                                                    OnRequestSuccessDelegate<ZAVUserFansResp> success,
                                                    OnRequestFailDelegate failure, int pageIndex) {
    Page(ZAV_PERSON_PAGE_FOLLOW_LIST, userId, std::move(success), std::move(failure), pageIndex);
}

void ZAVPersonPageMessageListModel::GetMessageLists(const std::string& userId,
                                                    OnRequestSuccessDelegate<ZAVUserMsgResp> success,
                                                    OnRequestFailDelegate failure) {
    // Here userId goes out as curUserId, with no separate user being looked at, because the
    // messages belong to the user who asks. The page is fixed at 1, so older messages cannot be
    // fetched through this call.
    Json p{{"pageIndex", 1}, {"pageSize", 20}, {"curUserId", userId}, {"type", 1}};
    ApiRequest::Get<ZAVUserMsgResp>(ZAV_PERSON_PAGE_MESSAGE_LIST, std::move(p), std::move(success),
                                    std::move(failure));
}

} // namespace vr
