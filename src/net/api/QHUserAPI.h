// The server's user endpoints that the session runs: logins, token refresh, logout, the user record,
// profile changes and the phone area codes.
#pragma once

#include "net/api/UpdateFiled.h"
#include "net/http/QHHTTP.h"
#include "net/records/UserRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class QHUserAPI final {
public:
    static inline const std::string PathLogin = "/vr/user/login";
    static inline const std::string PathRefreshLogin = "/vr/user/refreshToken";
    static inline const std::string PathLogout = "/vr/user/logout";
    static inline const std::string PathUserInfoHost = "/vr/user/getPersonalUserinfoHost";
    static inline const std::string PathUpdateUserInfo = "/vr/user/updatePersonalUserInfo";
    static inline const std::string PathGetPhoneCodeList = "/vr/user/getPhoneCodeList";

    template <typename T> using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const std::string&)>;

    static void LoginForSmsCode(const std::string& phone, const std::string& verifyCode,
                                const std::string& smsCode, const std::string& invitationCode, int type,
                                Success<LoginResult> success, Failure failure);
    static void LoginForSmsPwd(const std::string& phone, const std::string& password,
                               Success<LoginResult> success, Failure failure);
    static void LoginForOther(const std::string& openid, const std::string& token,
                              Success<LoginResult> success, Failure failure);
    static void LoginForOneKey(const std::string& token, Success<LoginResult> success, Failure failure);
    // A "10002" answer to the refresh itself ends it as failed rather than starting another refresh.
    static void RefreshTokenData(const std::string& refreshToken, const std::string& curUserId,
                                 Success<TokenResult> success, Failure failure);
    static void Logout(const std::string& curUserId, Success<QHEmptyBody> success, Failure failure);
    static void GetUserInfoHost(const std::string& userid, Success<UserResult> success, Failure failure);
    // An empty list sends nothing and succeeds at once.
    static void UpdateUserFiled(const std::string& userid, const std::vector<UpdateFiled>& updateFileds,
                                Success<QHEmptyBody> success, Failure failure);
    // currentVersion: the cached list's version, none when nothing is cached.
    static void GetPhoneCodeList(const std::optional<std::string>& currentVersion,
                                 Success<QHPhoneAreaResult> success, Failure failure);
};

} // namespace vr
