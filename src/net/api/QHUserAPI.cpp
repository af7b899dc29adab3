/*
 * Builds the parameters for each user endpoint and hands them, with the caller's callbacks, to
 * ApiRequest, which makes the URL and sends the call. The four logins meet in one helper because
 * they share a path and an answer type. Most values come from the arguments, but account deletion
 * reads the session, and follow and unfollow read the play queue, when they are called. Results
 * come back only through the callbacks, and no method here stores an answer.
 */
#include "net/api/QHUserAPI.h"

#include "net/api/ApiRequest.h"
#include "net/http/QHHTTPUtil.h"
#include "net/session/ZAVUserSessionManager.h"

namespace vr {

namespace {

// All logins post to the same path, so the type field and the fields beside it are what set them
// apart. Here showNetWait is true for the SMS login and false for the others.
void Login(Json parameters, bool showNetWait, OnRequestSuccessDelegate<LoginResult> success,
           OnRequestFailDelegate failure) {
    ApiRequest::Post<LoginResult>(QHUserAPI::PathLogin, std::move(parameters), std::move(success),
                                  std::move(failure), showNetWait);
}

} // namespace

void QHUserAPI::LoginForSmsCode(const std::string& phone, const std::string& verifyCode,
                                const std::string& smsCode, const std::string& invitationCode, int type,
                                OnRequestSuccessDelegate<LoginResult> success,
                                OnRequestFailDelegate failure) {
    Json p = Json::object();
    // The caller supplies this type, while the other logins fix theirs at 2, 3 and 5.
    p["type"] = type;
    p["phone"] = phone;
    // The phone number goes out twice, under both keys, so a change to one probably concerns the
    // other as well.
    p["account"] = phone;
    p["verificationCode"] = verifyCode;
    // The area code arrives in the argument called smsCode, and the code the user typed in
    // verifyCode. With smsCode "+86", the field sent is "86".
    p["areaCode"] = ApiRequest::WithoutPlus(smsCode);
    p["inviteCode"] = invitationCode;
    Login(std::move(p), true, std::move(success), std::move(failure));
}

void QHUserAPI::LoginForSmsPwd(const std::string& phone, const std::string& password,
                               OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure) {
    Json p = Json::object();
    p["type"] = 2;
    p["phone"] = phone;
    // The hash is made here, so callers pass the password as typed. One that is already hashed
    // would be hashed a second time and would not match.
    p["password_md5"] = QHHTTPUtil::CalculateMD5Hash(password);
    Login(std::move(p), false, std::move(success), std::move(failure));
}

void QHUserAPI::LoginForOther(const std::string& openid, const std::string& token,
                              OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure) {
    Json p = Json::object();
    p["type"] = 3;
    p["openid"] = openid;
    p["token"] = token;
    Login(std::move(p), false, std::move(success), std::move(failure));
}

void QHUserAPI::LoginForOneKey(const std::string& token, OnRequestSuccessDelegate<LoginResult> success,
                               OnRequestFailDelegate failure) {
    Json p = Json::object();
    p["type"] = 5;
    p["token"] = token;
    Login(std::move(p), false, std::move(success), std::move(failure));
}

void QHUserAPI::RefreshTokenData(const std::string& refreshToken, const std::string& curUserId,
                                 OnRequestSuccessDelegate<TokenResult> success,
                                 OnRequestFailDelegate failure) {
    Json p = Json::object();
    p["refreshToken"] = refreshToken;
    p["curUserId"] = curUserId;
    // The predicate matches the answer code as text. Without it, a refresh answered with "10002"
    // could set off another refresh that gets the same answer, and so on without end.
    OnRequestShouldNotDeal<TokenResult> refreshLoops = [](const platform::HttpRequestPtr&,
                                                          const QHHTTPResult<TokenResult>& answer) {
        return answer.code == "10002";
    };
    ApiRequest::PostDirect<TokenResult>(PathRefreshLogin, std::move(p), refreshLoops, std::move(success),
                                        std::move(failure));
}

// This only tells the server. The local session is not touched here, so clearing it is left to the
// caller.
void QHUserAPI::Logout(const std::string& curUserId, OnRequestSuccessDelegate<QHEmptyBody> success,
                       OnRequestFailDelegate failure) {
    Json p = Json::object();
    p["curUserId"] = curUserId;
    ApiRequest::Get<QHEmptyBody>(PathLogout, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::GetUserInfoHost(const std::string& userid, OnRequestSuccessDelegate<UserResult> success,
                                OnRequestFailDelegate failure) {
    Json p = Json::object();
    p["userId"] = userid;
    ApiRequest::Get<UserResult>(PathUserInfoHost, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::UpdateUserFiled(const std::string& userid, const std::vector<UpdateFiled>& updateFileds,
                                OnRequestSuccessDelegate<QHEmptyBody> success,
                                OnRequestFailDelegate failure) {
    // With no fields the request would carry nothing but the user id, so the call ends here and
    // the caller still gets its success callback.
    if (updateFileds.empty()) {
        Deliver(success, QHEmptyBody{});
        return;
    }
    Json p = Json::object();
    p["curUserId"] = userid;
    // Fields are written in list order, so a repeated name keeps its last value: "a" followed by
    // "b" sends only "b". A field named "curUserId" would replace the id set above.
    for (const auto& field : updateFileds)
        p[field.filedName] = field.filedValue;
    ApiRequest::Post<QHEmptyBody>(PathUpdateUserInfo, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::GetPhoneCodeList(const std::optional<std::string>& currentVersion,
                                 OnRequestSuccessDelegate<QHPhoneAreaResult> success,
                                 OnRequestFailDelegate failure) {
    Json p = Json::object();
    // The key is present in both cases. Without a cached version its value is JSON null, which
    // differs from an empty string, so the two should not be merged.
    p["phoneCodeVersion"] = currentVersion ? Json(*currentVersion) : Json();
    ApiRequest::Get<QHPhoneAreaResult>(PathGetPhoneCodeList, std::move(p), std::move(success),
                                       std::move(failure));
}

void QHUserAPI::GetSmsCode(const std::string& phone, SmsCodeScene scene, const std::string& areaCode,
                           OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure) {
    // The braces of key and value pairs build a JSON object. The scene goes out as the number of
    // its enum value, so renumbering SmsCodeScene would change what the server receives.
    Json p{{"scene", static_cast<int>(scene)},
           {"phone", phone},
           {"areaCode", ApiRequest::WithoutPlus(areaCode)}};
    ApiRequest::Get<QHEmptyBody>(PathGetSmsCode, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::GetSmsCodeEmail(const std::string& address, SmsCodeScene scene, const std::string&,
                                OnRequestSuccessDelegate<QHEmptyBody> success,
                                OnRequestFailDelegate failure) {
    // The recipient goes under "address" and not "phone", because this endpoint is separate from
    // the one in GetSmsCode.
    Json p{{"scene", static_cast<int>(scene)}, {"address", address}};
    ApiRequest::Get<QHEmptyBody>(PathCheckSmsEmail, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::UnregisterUser(const std::string& phone, const std::string& smsCode, const std::string&,
                               OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure) {
    // The reference is only needed while the parameters are built. The JSON object holds its own
    // copies, so a later change of session does not alter the request.
    const User& user = ZAVUserSessionManager::CurUser();
    int accountType = ZAVUserSessionManager::GetAccountType();
    // Account type 1 sends the bound phone as the account, and every other type sends the e-mail
    // address. The phone argument goes out beside it as given, even when the account is an e-mail
    // address.
    Json p{{"verificationCode", smsCode},
           {"phone", phone},
           {"account", accountType == 1 ? user.bindPhone : user.email},
           {"accountType", accountType},
           {"areaCode", ApiRequest::WithoutPlus(user.areaCode)}};
    // The final true turns on showNetWait, as the SMS login does.
    ApiRequest::Post<QHEmptyBody>(PathUnRegister, std::move(p), std::move(success), std::move(failure), true);
}

void QHUserAPI::GetUserInfo(const std::string& userid, OnRequestSuccessDelegate<UserResult> success,
                            OnRequestFailDelegate failure) {
    // The key is all lower case here, unlike "userId" in GetUserInfoHost. JSON keys are
    // case-sensitive, so the two parameter sets are not interchangeable.
    ApiRequest::Get<UserResult>(PathUserInfo, Json{{"userid", userid}}, std::move(success),
                                std::move(failure));
}

void QHUserAPI::Bindphone(const std::string& phone, const std::string& smsCode, const std::string& areaCode,
                          OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure) {
    // A code of "+86" stays "+86" here, while GetSmsCode would send "86".
    Json p{{"verificationCode", smsCode}, {"phone", phone}, {"areaCode", areaCode}};
    ApiRequest::Post<QHEmptyBody>(PathBindPhone, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::FollowUser(const std::string& userid, OnRequestSuccessDelegate<SimpleUserInfo> success,
                           OnRequestFailDelegate failure) {
    // The key is sent even when nothing is playing. An empty value can therefore mean no queue, no
    // open item or a local file, and the request does not tell these apart.
    Json p{{"userId", userid}, {"workId", ApiRequest::PlayingWorkId().value_or("")}};
    ApiRequest::Post<SimpleUserInfo>(PathUserFollow, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::UnFollowUser(const std::string& userid, OnRequestSuccessDelegate<SimpleUserInfo> success,
                             OnRequestFailDelegate failure) {
    // Takes the same parameters as FollowUser; only the path differs.
    Json p{{"userId", userid}, {"workId", ApiRequest::PlayingWorkId().value_or("")}};
    ApiRequest::Post<SimpleUserInfo>(PathCancelFollow, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::GetFollowList(int pageIndex, int pageSize, OnRequestSuccessDelegate<QHUserListResult> success,
                              OnRequestFailDelegate failure) {
    Json p{{"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHUserListResult>(PathGetFollowList, std::move(p), std::move(success),
                                      std::move(failure));
}

void QHUserAPI::GetFansList(int pageIndex, int pageSize, OnRequestSuccessDelegate<QHUserListResult> success,
                            OnRequestFailDelegate failure) {
    Json p{{"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHUserListResult>(PathGetFansList, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::GetBlackList(int pageIndex, int pageSize, const std::string&,
                             OnRequestSuccessDelegate<QHUserListResult> success,
                             OnRequestFailDelegate failure) {
    // The user id argument is not sent, so the parameters hold nothing but the paging values.
    Json p{{"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHUserListResult>(PathGetBlockList, std::move(p), std::move(success), std::move(failure));
}

void QHUserAPI::BlockUser(const std::string& userid, OnRequestSuccessDelegate<QHEmptyBody> success,
                          OnRequestFailDelegate failure) {
    // The id is that of the user to block. The acting user does not appear in the parameters.
    ApiRequest::Post<QHEmptyBody>(PathBlockUser, Json{{"userId", userid}}, std::move(success),
                                  std::move(failure));
}

void QHUserAPI::UnBlockUser(const std::string& userid, OnRequestSuccessDelegate<QHEmptyBody> success,
                            OnRequestFailDelegate failure) {
    ApiRequest::Post<QHEmptyBody>(PathCancelBlock, Json{{"userId", userid}}, std::move(success),
                                  std::move(failure));
}

void QHUserAPI::GetDefaultHeaders(OnRequestSuccessDelegate<QHListResult<HeaderData>> success,
                                  OnRequestFailDelegate failure) {
    // The page is fixed at the first 20 entries, and callers have no way to ask for a further one.
    Json p{{"pageIndex", 1}, {"pageSize", 20}};
    ApiRequest::Get<QHListResult<HeaderData>>(PathGetDefaultHeader, std::move(p), std::move(success),
                                              std::move(failure));
}

void QHUserAPI::UploadImage(UploadFiled filed, std::string data,
                            OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure) {
    // UploadFiledName turns the enum value into the name of the multipart field, which is how one
    // path serves different kinds of picture.
    ApiRequest::Upload<QHEmptyBody>(PathUpdatePic, UploadFiledName(filed), std::move(data),
                                    std::move(success), std::move(failure));
}

void QHUserAPI::GetWorkProcess(const std::string&,
                               OnRequestSuccessDelegate<std::vector<QHWorkProcessResult>> success,
                               OnRequestFailDelegate failure) {
    // The empty Json means no parameters: the user id argument is accepted but not sent.
    ApiRequest::Get<std::vector<QHWorkProcessResult>>(WorkProcess, Json(), std::move(success),
                                                      std::move(failure));
}

void QHUserAPI::CommitWorkProcess(const std::string& userId, const std::string& workUserId,
                                  const std::string& workId, const std::string& actionMsg,
                                  OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate failure) {
    // Two users are involved and the keys are easy to swap: userId goes out as "optID", while
    // workUserId goes out as "userID". The audit type is fixed at 1, and the work id fills
    // "auditID".
    Json p{{"optID", userId},
           {"auditType", 1},
           {"auditID", workId},
           {"userID", workUserId},
           {"actionMsg", actionMsg}};
    ApiRequest::Post<Json>(WorkProcessCommit, std::move(p), std::move(success), std::move(failure));
}

} // namespace vr
