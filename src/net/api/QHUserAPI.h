// The server's user endpoints that the session runs: logins, token refresh, logout, the user record,
// profile changes and the phone area codes.
#pragma once

#include "net/api/SmsCodeScene.h"
#include "net/api/UpdateFiled.h"
#include "net/api/UploadFiled.h"
#include "net/http/QHHTTP.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkAnswerRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr {

// A stateless set of static calls. The request handle that ApiRequest returns is dropped, so a
// caller cannot reach a request once it is started and learns its outcome only from the callbacks.
// Arguments are not checked for being empty or out of range before they are sent.
class QHUserAPI final {
public:
    // These are endpoint paths without a host; ApiRequest passes them through
    // ZAVAPIFactory::CreateUrl. Being inline, they are defined once for the whole program although
    // they stand in a header. Code in another file's static initialiser should not count on them
    // being ready.
    static inline const std::string PathLogin = "/vr/user/login";
    static inline const std::string PathRefreshLogin = "/vr/user/refreshToken";
    static inline const std::string PathLogout = "/vr/user/logout";
    static inline const std::string PathUserInfoHost = "/vr/user/getPersonalUserinfoHost";
    static inline const std::string PathUpdateUserInfo = "/vr/user/updatePersonalUserInfo";
    static inline const std::string PathGetPhoneCodeList = "/vr/user/getPhoneCodeList";
    static inline const std::string PathGetSmsCode = "/vr/user/sendPhoneSmsCode";
    static inline const std::string PathCheckSmsEmail = "/vr/user/sendEmailCode";
    static inline const std::string PathUnRegister = "/vr/user/cancelUser";
    // A different endpoint from PathUserInfoHost, although both answers are read as a UserResult.
    static inline const std::string PathUserInfo = "/vr/user/get_personal_userinfo";
    static inline const std::string PathBindPhone = "/vr/user/bindPhone";
    static inline const std::string PathUserFollow = "/vr/user/follow";
    static inline const std::string PathCancelFollow = "/vr/user/unfollow";
    static inline const std::string PathGetFollowList = "/vr/user/getFollowList";
    static inline const std::string PathGetFansList = "/vr/user/getFansList";
    static inline const std::string PathGetBlockList = "/vr/user/getBlockList";
    static inline const std::string PathBlockUser = "/vr/user/block";
    static inline const std::string PathCancelBlock = "/vr/user/unblock";
    static inline const std::string PathGetDefaultHeader = "/vr/user/getDefaultHeadPhotoList";
    static inline const std::string PathUpdatePic = "/vr/user/updatePersonalPic";
    // The two audit paths lie outside "/vr/user", and their names lack the Path prefix of the
    // others.
    static inline const std::string WorkProcess = "/vr/audit/action_list";
    static inline const std::string WorkProcessCommit = "/vr/audit/commit_directly";

    // All four text arguments have the same type, so the compiler will not catch a wrong order:
    // phone, typed code, area code, invitation code.
    static void LoginForSmsCode(const std::string& phone, const std::string& verifyCode,
                                const std::string& smsCode, const std::string& invitationCode, int type,
                                OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure);
    // Takes the password as typed, and sends its MD5 hash in place of the text. No area code goes
    // with the phone number.
    static void LoginForSmsPwd(const std::string& phone, const std::string& password,
                               OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure);
    // Sends both values unchanged, with login type 3.
    static void LoginForOther(const std::string& openid, const std::string& token,
                              OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure);
    // The token alone identifies the user here, as no phone number or account is sent with it. The
    // login type is 5.
    static void LoginForOneKey(const std::string& token, OnRequestSuccessDelegate<LoginResult> success,
                               OnRequestFailDelegate failure);
    // A "10002" answer to the refresh itself ends it as failed rather than starting another refresh.
    static void RefreshTokenData(const std::string& refreshToken, const std::string& curUserId,
                                 OnRequestSuccessDelegate<TokenResult> success,
                                 OnRequestFailDelegate failure);
    // The id is passed in and not read from the session, so a caller that clears the session first
    // must keep a copy of the id.
    static void Logout(const std::string& curUserId, OnRequestSuccessDelegate<QHEmptyBody> success,
                       OnRequestFailDelegate failure);
    // The record is only handed to the success callback; storing it in the session is up to the
    // caller.
    static void GetUserInfoHost(const std::string& userid, OnRequestSuccessDelegate<UserResult> success,
                                OnRequestFailDelegate failure);
    // An empty list sends nothing and succeeds at once.
    static void UpdateUserFiled(const std::string& userid, const std::vector<UpdateFiled>& updateFileds,
                                OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure);
    // currentVersion: the cached list's version, none when nothing is cached.
    static void GetPhoneCodeList(const std::optional<std::string>& currentVersion,
                                 OnRequestSuccessDelegate<QHPhoneAreaResult> success,
                                 OnRequestFailDelegate failure);

    // Codes, account deletion, phone binding, follows and blocks, avatars, the picture, reviews.
    static void GetSmsCode(const std::string& phone, SmsCodeScene scene, const std::string& areaCode,
                           OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure);
    // E-mail codes need no area code; the argument is accepted for symmetry with GetSmsCode.
    static void GetSmsCodeEmail(const std::string& address, SmsCodeScene scene, const std::string& areaCode,
                                OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure);
    // The account, its type and its area code are the session's at call time.
    static void UnregisterUser(const std::string& phone, const std::string& smsCode,
                               const std::string& curUserId, OnRequestSuccessDelegate<QHEmptyBody> success,
                               OnRequestFailDelegate failure);
    // Answers with the same record type as GetUserInfoHost, so one success handler can take
    // either.
    static void GetUserInfo(const std::string& userid, OnRequestSuccessDelegate<UserResult> success,
                            OnRequestFailDelegate failure);
    // The area code goes out as given.
    static void Bindphone(const std::string& phone, const std::string& smsCode, const std::string& areaCode,
                          OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure);
    // Both tell the server which playing work led to the change.
    static void FollowUser(const std::string& userid, OnRequestSuccessDelegate<SimpleUserInfo> success,
                           OnRequestFailDelegate failure);
    // Answers with a SimpleUserInfo, as FollowUser does, so a follow button can handle both
    // results in the same way.
    static void UnFollowUser(const std::string& userid, OnRequestSuccessDelegate<SimpleUserInfo> success,
                             OnRequestFailDelegate failure);
    // Fetches one page per call, with the index and size sent as given. Joining pages and noticing
    // the last one are left to the caller.
    static void GetFollowList(int pageIndex, int pageSize, OnRequestSuccessDelegate<QHUserListResult> success,
                              OnRequestFailDelegate failure);
    // Shares its paging and answer type with GetFollowList, so one list view can switch between
    // the two.
    static void GetFansList(int pageIndex, int pageSize, OnRequestSuccessDelegate<QHUserListResult> success,
                            OnRequestFailDelegate failure);
    // curUserid has no effect on the request; passing another user's id does not fetch that user's
    // list.
    static void GetBlackList(int pageIndex, int pageSize, const std::string& curUserid,
                             OnRequestSuccessDelegate<QHUserListResult> success,
                             OnRequestFailDelegate failure);
    // Success carries an empty body, unlike the follow calls, so the caller has to update its own
    // view of the user.
    static void BlockUser(const std::string& userid, OnRequestSuccessDelegate<QHEmptyBody> success,
                          OnRequestFailDelegate failure);
    // Takes the same argument as BlockUser and also returns no user data, so a shown block list
    // must be changed or fetched again by the caller.
    static void UnBlockUser(const std::string& userid, OnRequestSuccessDelegate<QHEmptyBody> success,
                            OnRequestFailDelegate failure);
    // Takes no paging arguments, because the page and its size are fixed in the implementation.
    static void GetDefaultHeaders(OnRequestSuccessDelegate<QHListResult<HeaderData>> success,
                                  OnRequestFailDelegate failure);
    // data holds the bytes of the picture and is taken by value; move it in to avoid copying a
    // large image. No upload progress is reported.
    static void UploadImage(UploadFiled filed, std::string data,
                            OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure);
    // The list does not depend on userId, which is not sent.
    static void GetWorkProcess(const std::string& userId,
                               OnRequestSuccessDelegate<std::vector<QHWorkProcessResult>> success,
                               OnRequestFailDelegate failure);
    // userId is sent as the operator's id and workUserId as the user the work belongs to. All four
    // are strings, so only their order keeps them apart. The answer is handed on as plain Json,
    // and its reader must check the fields it needs.
    static void CommitWorkProcess(const std::string& userId, const std::string& workUserId,
                                  const std::string& workId, const std::string& actionMsg,
                                  OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate failure);
};

} // namespace vr
