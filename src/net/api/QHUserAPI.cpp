#include "net/api/QHUserAPI.h"

#include "net/http/QHHTTPUtil.h"
#include "net/http/ZAVAPIFactory.h"

namespace vr {

namespace {

template <typename T> OnRequestSuccessDelegate<T> Adapt(QHUserAPI::Success<T> success) {
    return [success](const T& body) {
        if (success)
            success(body);
    };
}

OnRequestFailDelegate Adapt(QHUserAPI::Failure failure) {
    return [failure](const std::string& message) {
        if (failure)
            failure(message);
    };
}

std::string WithoutPlus(std::string code) {
    std::erase(code, '+');
    return code;
}

void Login(Json parameters, bool showNetWait, QHUserAPI::Success<LoginResult> success,
           QHUserAPI::Failure failure) {
    QHHTTP::POST<LoginResult>(ZAVAPIFactory::CreateUrl(QHUserAPI::PathLogin), std::move(parameters),
                              Adapt(std::move(success)), Adapt(std::move(failure)), showNetWait);
}

} // namespace

void QHUserAPI::LoginForSmsCode(const std::string& phone, const std::string& verifyCode,
                                const std::string& smsCode, const std::string& invitationCode, int type,
                                Success<LoginResult> success, Failure failure) {
    Json p = Json::object();
    p["type"] = type;
    p["phone"] = phone;
    p["account"] = phone;
    p["verificationCode"] = verifyCode;
    p["areaCode"] = WithoutPlus(smsCode);
    p["inviteCode"] = invitationCode;
    Login(std::move(p), true, std::move(success), std::move(failure));
}

void QHUserAPI::LoginForSmsPwd(const std::string& phone, const std::string& password,
                               Success<LoginResult> success, Failure failure) {
    Json p = Json::object();
    p["type"] = 2;
    p["phone"] = phone;
    p["password_md5"] = QHHTTPUtil::CalculateMD5Hash(password);
    Login(std::move(p), false, std::move(success), std::move(failure));
}

void QHUserAPI::LoginForOther(const std::string& openid, const std::string& token,
                              Success<LoginResult> success, Failure failure) {
    Json p = Json::object();
    p["type"] = 3;
    p["openid"] = openid;
    p["token"] = token;
    Login(std::move(p), false, std::move(success), std::move(failure));
}

void QHUserAPI::LoginForOneKey(const std::string& token, Success<LoginResult> success, Failure failure) {
    Json p = Json::object();
    p["type"] = 5;
    p["token"] = token;
    Login(std::move(p), false, std::move(success), std::move(failure));
}

void QHUserAPI::RefreshTokenData(const std::string& refreshToken, const std::string& curUserId,
                                 Success<TokenResult> success, Failure failure) {
    Json p = Json::object();
    p["refreshToken"] = refreshToken;
    p["curUserId"] = curUserId;
    OnRequestShouldNotDeal<TokenResult> refreshLoops = [](const platform::HttpRequestPtr&,
                                                          const QHHTTPResult<TokenResult>& answer) {
        return answer.code == "10002";
    };
    QHHTTP::POST<TokenResult>(ZAVAPIFactory::CreateUrl(PathRefreshLogin), std::move(p), refreshLoops,
                              Adapt(std::move(success)), Adapt(std::move(failure)));
}

void QHUserAPI::Logout(const std::string& curUserId, Success<QHEmptyBody> success, Failure failure) {
    Json p = Json::object();
    p["curUserId"] = curUserId;
    QHHTTP::GET<QHEmptyBody>(ZAVAPIFactory::CreateUrl(PathLogout), std::move(p), Adapt(std::move(success)),
                             Adapt(std::move(failure)));
}

void QHUserAPI::GetUserInfoHost(const std::string& userid, Success<UserResult> success, Failure failure) {
    Json p = Json::object();
    p["userId"] = userid;
    QHHTTP::GET<UserResult>(ZAVAPIFactory::CreateUrl(PathUserInfoHost), std::move(p),
                            Adapt(std::move(success)), Adapt(std::move(failure)));
}

void QHUserAPI::UpdateUserFiled(const std::string& userid, const std::vector<UpdateFiled>& updateFileds,
                                Success<QHEmptyBody> success, Failure failure) {
    if (updateFileds.empty()) {
        if (success)
            success(QHEmptyBody{});
        return;
    }
    Json p = Json::object();
    p["curUserId"] = userid;
    for (const auto& field : updateFileds)
        p[field.filedName] = field.filedValue;
    QHHTTP::POST<QHEmptyBody>(ZAVAPIFactory::CreateUrl(PathUpdateUserInfo), std::move(p),
                              Adapt(std::move(success)), Adapt(std::move(failure)));
}

void QHUserAPI::GetPhoneCodeList(const std::optional<std::string>& currentVersion,
                                 Success<QHPhoneAreaResult> success, Failure failure) {
    Json p = Json::object();
    p["phoneCodeVersion"] = currentVersion ? Json(*currentVersion) : Json();
    QHHTTP::GET<QHPhoneAreaResult>(ZAVAPIFactory::CreateUrl(PathGetPhoneCodeList), std::move(p),
                                   Adapt(std::move(success)), Adapt(std::move(failure)));
}

} // namespace vr
