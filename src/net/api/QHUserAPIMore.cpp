/*
 * Builds the parameters of the account, follow, block and audit calls and starts the matching
 * requests. A method copies its arguments into a JSON object and hands that, with the two
 * callbacks moved along, to ApiRequest under a path constant; only UploadImage goes to QHHTTP
 * directly. The template argument names the type that success receives. Nothing is stored here,
 * but UnregisterUser reads the session manager, and the two follow calls ask ApiRequest for the
 * playing work, so their requests depend on the moment of the call.
 */
#include "net/api/QHUserAPIMore.h"

#include "net/api/ApiRequest.h"
#include "net/session/ZAVUserSessionManager.h"

namespace vr {

// The scene travels as its number, so login sends 1, bindphone 2 and unregister 3; renumbering
// SmsCodeScene would change what the server is asked for.
void QHUserAPIMore::GetSmsCode(const std::string& phone, SmsCodeScene scene, const std::string& areaCode,
                               Success<QHEmptyBody> success, Failure failure) {
    Json p{{"scene", static_cast<int>(scene)},
           {"phone", phone},
           {"areaCode", ApiRequest::WithoutPlus(areaCode)}};
    ApiRequest::Get<QHEmptyBody>(PathGetSmsCode, std::move(p), std::move(success), std::move(failure));
}

// The unnamed string keeps the parameter list in line with GetSmsCode, but its value is ignored:
// an e-mail address needs no area code.
void QHUserAPIMore::GetSmsCodeEmail(const std::string& address, SmsCodeScene scene, const std::string&,
                                    Success<QHEmptyBody> success, Failure failure) {
    Json p{{"scene", static_cast<int>(scene)}, {"address", address}};
    ApiRequest::Get<QHEmptyBody>(PathCheckSmsEmail, std::move(p), std::move(success), std::move(failure));
}

// Mixes two sources: the code and phone come from the caller, while the account, its type and the
// area code come from the session. The unnamed string is ignored, so passing a different area code
// has no effect.
void QHUserAPIMore::UnregisterUser(const std::string& phone, const std::string& smsCode, const std::string&,
                                   Success<QHEmptyBody> success, Failure failure) {
    const User& user = ZAVUserSessionManager::CurUser();
    int accountType = ZAVUserSessionManager::GetAccountType();
    // Account type 1 names the account by its bound phone; every other value, 2 for instance,
    // names it by e-mail. The strings are copied out of the session's user here, so the request no
    // longer depends on that reference.
    Json p{{"verificationCode", smsCode},
           {"phone", phone},
           {"account", accountType == 1 ? user.bindPhone : user.email},
           {"accountType", accountType},
           {"areaCode", ApiRequest::WithoutPlus(user.areaCode)}};
    ApiRequest::Post<QHEmptyBody>(PathUnRegister, std::move(p), std::move(success), std::move(failure), true);
}

// This endpoint's key is "userid", while the follow and block calls send "userId". JSON keys are
// case-sensitive, so the spellings can't be unified on this side alone.
void QHUserAPIMore::GetUserInfo(const std::string& userid, Success<UserResult> success, Failure failure) {
    ApiRequest::Get<UserResult>(PathUserInfo, Json{{"userid", userid}}, std::move(success),
                                std::move(failure));
}

// The area code is sent exactly as passed, without the WithoutPlus step that GetSmsCode applies.
void QHUserAPIMore::Bindphone(const std::string& phone, const std::string& smsCode,
                              const std::string& areaCode, Success<QHEmptyBody> success, Failure failure) {
    Json p{{"verificationCode", smsCode}, {"phone", phone}, {"areaCode", areaCode}};
    ApiRequest::Post<QHEmptyBody>(PathBindPhone, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPIMore::FollowUser(const std::string& userid, Success<SimpleUserInfo> success, Failure failure) {
    // With no playing work the key is still sent, holding an empty string; WorkAPI::GetRecommend
    // instead leaves "workId" out in that case.
    Json p{{"userId", userid}, {"workId", ApiRequest::PlayingWorkId().value_or("")}};
    ApiRequest::Post<SimpleUserInfo>(PathUserFollow, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPIMore::UnFollowUser(const std::string& userid, Success<SimpleUserInfo> success,
                                 Failure failure) {
    Json p{{"userId", userid}, {"workId", ApiRequest::PlayingWorkId().value_or("")}};
    ApiRequest::Post<SimpleUserInfo>(PathCancelFollow, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPIMore::GetFollowList(int pageIndex, int pageSize, Success<QHUserListResult> success,
                                  Failure failure) {
    Json p{{"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHUserListResult>(PathGetFollowList, std::move(p), std::move(success),
                                      std::move(failure));
}

void QHUserAPIMore::GetFansList(int pageIndex, int pageSize, Success<QHUserListResult> success,
                                Failure failure) {
    Json p{{"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHUserListResult>(PathGetFansList, std::move(p), std::move(success), std::move(failure));
}

// The unnamed string is ignored; only the page index and size reach the server.
void QHUserAPIMore::GetBlackList(int pageIndex, int pageSize, const std::string&,
                                 Success<QHUserListResult> success, Failure failure) {
    Json p{{"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHUserListResult>(PathGetBlockList, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPIMore::BlockUser(const std::string& userid, Success<QHEmptyBody> success, Failure failure) {
    ApiRequest::Post<QHEmptyBody>(PathBlockUser, Json{{"userId", userid}}, std::move(success),
                                  std::move(failure));
}

void QHUserAPIMore::UnBlockUser(const std::string& userid, Success<QHEmptyBody> success, Failure failure) {
    ApiRequest::Post<QHEmptyBody>(PathCancelBlock, Json{{"userId", userid}}, std::move(success),
                                  std::move(failure));
}

// The page is fixed at the first 20 entries, so a longer list on the server would not be fetched
// in full.
void QHUserAPIMore::GetDefaultHeaders(Success<QHListResult<HeaderData>> success, Failure failure) {
    Json p{{"pageIndex", 1}, {"pageSize", 20}};
    ApiRequest::Get<QHListResult<HeaderData>>(PathGetDefaultHeader, std::move(p), std::move(success),
                                              std::move(failure));
}

// The image bytes are taken by value and moved on, so a caller that moves its buffer in avoids a
// copy. UploadFiledName turns the enum into the multipart field name, and the full URL has to be
// built here because QHHTTP is called directly.
void QHUserAPIMore::UploadImage(UploadFiled filed, std::string data, Success<QHEmptyBody> success,
                                Failure failure) {
    QHHTTP::Upload<QHEmptyBody>(ZAVAPIFactory::CreateUrl(PathUpdatePic), UploadFiledName(filed),
                                std::move(data), {}, Json(), std::move(success), std::move(failure));
}

// The unnamed string is ignored and a null Json is passed, so this call adds no parameters of its
// own.
void QHUserAPIMore::GetWorkProcess(const std::string&, Success<std::vector<QHWorkProcessResult>> success,
                                   Failure failure) {
    ApiRequest::Get<std::vector<QHWorkProcessResult>>(WorkProcess, Json(), std::move(success),
                                                      std::move(failure));
}

// Two user ids meet here and are easy to swap: userId, the one acting, goes out as "optID", and
// workUserId as "userID". The audited work is "auditID", and the audit type is fixed at 1.
void QHUserAPIMore::CommitWorkProcess(const std::string& userId, const std::string& workUserId,
                                      const std::string& workId, const std::string& actionMsg,
                                      Success<Json> success, Failure failure) {
    Json p{{"optID", userId},
           {"auditType", 1},
           {"auditID", workId},
           {"userID", workUserId},
           {"actionMsg", actionMsg}};
    ApiRequest::Post<Json>(WorkProcessCommit, std::move(p), std::move(success), std::move(failure));
}

} // namespace vr
