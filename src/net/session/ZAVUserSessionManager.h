// The login of the process: tokens, the logged-in user, the saved login file and the login/logout notices.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "net/api/UpdateFiled.h"
#include "net/http/RequestCallbacks.h"
#include "net/records/UserRecords.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace vr {

enum class UserSessionNotice { loginIn = 0, logOut = 1 };

// An action that remembers its owner and operation: a new action for the same pair equals the registered one.
class SessionAction final {
public:
    template <typename C> static SessionAction Of(C* owner, void (C::*method)()) {
        std::string bytes(sizeof(method), '\0');
        std::memcpy(bytes.data(), &method, sizeof(method));
        auto call = [owner, method] { (owner->*method)(); };
        if constexpr (std::is_base_of_v<engine::Object, C>)
            return SessionAction(owner, typeid(C), std::move(bytes),
                                 engine::Delegate<void()>(static_cast<const engine::Object*>(owner), call));
        else
            return SessionAction(owner, typeid(C), std::move(bytes), engine::Delegate<void()>(call));
    }
    // An owner that is no class of ours names its operation.
    static SessionAction Named(const void* owner, std::string operation, std::function<void()> fn) {
        return SessionAction(owner, typeid(void), std::move(operation),
                             engine::Delegate<void()>(std::move(fn)));
    }

    bool operator==(const SessionAction& other) const {
        return m_owner == other.m_owner && m_type == other.m_type && m_operation == other.m_operation;
    }
    // An action whose owner object is gone is skipped.
    void operator()() const {
        if (m_call.IsAlive())
            m_call();
    }

private:
    SessionAction(const void* owner, std::type_index type, std::string operation,
                  engine::Delegate<void()> call)
        : m_owner(owner), m_type(type), m_operation(std::move(operation)), m_call(std::move(call)) {}
    const void* m_owner;
    std::type_index m_type;
    std::string m_operation;
    engine::Delegate<void()> m_call;
};

class ZAVUserSessionManager final {
public:
    static constexpr const char* kLoginFile = "data.json";
    static constexpr const char* kPhoneAreaFile = "phoneArea.json";

    static ZAVUserSessionManager& Manager();

    static std::optional<LoginResult> GetLoginResult();
    static bool IsLogin();
    // Never null: while logged out a fresh empty user for each call.
    static User& CurUser();
    static std::string GetToken();
    static int GetAccountType();
    static bool IsMySelf(const std::string& userId);
    static void UpdateUserSession(const LoginResult& result, bool notify);
    static void NotifyUserLogin();
    static void AddNotification(UserSessionNotice notice, SessionAction action);
    static void RemoveNotification(UserSessionNotice notice, const SessionAction& action);
    static void SaveUserInFile(const LoginResult& result);

    // type: 1 phone, 4 e-mail. The session adopts a login whatever became of the screen that asked.
    static void LoginForSms(const std::string& phone, const std::string& code, const std::string& areaCode,
                            OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure,
                            const std::string& invitationCode, int type);
    static void LoginForOneKey(const std::string& token, OnRequestSuccessDelegate<LoginResult> success,
                               OnRequestFailDelegate failure);
    static void LoginForSmsPwd(const std::string& phone, const std::string& password,
                               OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure);
    static void LoginForThird(const std::string& openid, const std::string& token,
                              OnRequestSuccessDelegate<LoginResult> success, OnRequestFailDelegate failure);

    // Stores the given user, or refetches the current one; the callback says whether a user was stored. A
    // user fetched for one login is never stored into another.
    static void OpenMemberUpdateUserInfo(const User* user);
    static void OpenMemberUpdateUserInfo(engine::Delegate<void(bool)> callback, const User* user);
    // Success once the server accepted the change; a failed refetch afterwards is only logged. The change
    // is kept only by the login that made it.
    static void UpdateUserInfo(const std::vector<UpdateFiled>& fields, OnRequestFailDelegate success,
                               OnRequestFailDelegate failure);
    // The cached list at once when there is one (then refreshed for next time), else the server's.
    static void LoadPhoneAreaList(engine::Delegate<void(const QHPhoneAreaResult*)> success);
    static void ShowLoginSence();

    // Calls of one login that meet "10002" together share its refresh; a refresh of an earlier login is
    // not joined. `failed` runs when it cannot bring this login a new token pair.
    static void RefreshCurrentToken(const std::string& refreshToken, const std::string& userId,
                                    std::function<void()> then,
                                    std::function<void(const std::string&)> failed = {});
    static void SaveTokenInCurrent(const TokenResult& tokens);
    static void DeleteTokenInCurrent();
    static void DeleteUserInfFile();
    static void NotifyUserLogout();
    static void LoginOut(engine::Delegate<void()> success, engine::Delegate<void()> failure);
    static void LoginOut_Mobile(engine::Delegate<void()> success, engine::Delegate<void()> failure);
    static void TokenLogout();
    static void UnRegiesterDeleteToken_Mobile();

    static std::optional<LoginResult> LocalSavedInfo();
    static std::optional<QHPhoneAreaResult> PhoneAreaResult();
    static void SavePhoneAreaInFile(const QHPhoneAreaResult& result);

    std::optional<LoginResult> loginResult;
    std::map<UserSessionNotice, std::vector<SessionAction>> actionInfos{{UserSessionNotice::loginIn, {}},
                                                                        {UserSessionNotice::logOut, {}}};

private:
    struct RefreshWaiter {
        std::function<void()> then;
        std::function<void(const std::string&)> failed;
    };
    struct Refresh {
        std::uint64_t login;
        std::vector<RefreshWaiter> waiters;
    };

    // An answer without a token or a user id is no login: it fails and nothing is held or stored.
    static void AdoptLogin(const LoginResult& answer, bool announce,
                           const OnRequestSuccessDelegate<LoginResult>& success,
                           const OnRequestFailDelegate& failure);
    static void EndRefresh(std::uint64_t login, bool refreshed, const std::string& message);
    static void StoreUser(const User& user);
    static void RequestRemoteData(const std::optional<std::string>& version,
                                  engine::Delegate<void(const QHPhoneAreaResult*)> callback);
    static void RunNotices(UserSessionNotice notice);
    static void EndLogin();
    static void ServerLogout(bool mobile, engine::Delegate<void()> success, engine::Delegate<void()> failure);

    User m_loggedOutUser;
    // Counts logins: an answer meant for one login is told from one for the next, even of the same user.
    std::uint64_t m_login{0};
    std::vector<Refresh> m_refreshes;
    std::string m_lastUnreadable;
};

} // namespace vr
