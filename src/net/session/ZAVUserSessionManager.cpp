/*
 * Keeps the process's login in memory, backed by a sealed file, and makes the requests that create
 * or change it. A login answer is checked, held, announced to the registered actions, saved, and
 * only then delivered to the caller. Asking for the current user or token restores the saved login
 * when none is held, which runs the login actions as well. A counter moves on when a different
 * login is taken on, and late answers compare it with the value they captured before they touch
 * the stored user. The phone area list has its own unsealed cache file.
 */
#include "net/session/ZAVUserSessionManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/api/QHUserAPI.h"
#include "net/session/SessionUi.h"
#include "net/session/UserDirectory.h"
#include "platform/Services.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/localization/LauguageMgr.h"

#include <filesystem>

namespace vr {

namespace {

// Size and modification time together make a cheap fingerprint of the file's state. Errors do not
// throw: the library's failure values simply become part of the stamp.
std::string FileStamp(const std::string& name) {
    std::error_code ec;
    auto path = UserDirectory::CreateUserDirectroyIfNeed() / name;
    auto size = std::filesystem::file_size(path, ec);
    auto time = std::filesystem::last_write_time(path, ec);
    return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

} // namespace

ZAVUserSessionManager& ZAVUserSessionManager::Manager() {
    return engine::Engine::Current().Service<ZAVUserSessionManager>();
}

// Reads the file without adopting the login: the held login and the counter stay as they are, and
// no notices run. IsLogin is what turns the result into the current login.
std::optional<LoginResult> ZAVUserSessionManager::LocalSavedInfo() {
    auto& m = Manager();
    auto content = UserDirectory::ReadSealed(kLoginFile);
    if (content.state == UserDirectory::Sealed::Missing)
        return std::nullopt;
    LoginResult result;
    // A missing key, a failed opening, empty text and malformed JSON all end as logged out. The
    // file itself is left in place, so a later look can still succeed, for instance once the key
    // store returns a key.
    bool readable = content.state != UserDirectory::Sealed::Unreadable && !content.text.empty() &&
                    FromJsonText(content.text, result).ok();
    if (!readable) {
        // Read again while logged out, so the line is written once per damaged file, not once per look.
        auto stamp = FileStamp(kLoginFile);
        if (stamp != m.m_lastUnreadable) {
            m.m_lastUnreadable = stamp;
            engine::Log::Warning("[UserSession]: the saved login cannot be read; logged out");
        }
        return std::nullopt;
    }
    // A login saved in the clear by an earlier installation is sealed as soon as it is seen.
    if (content.state == UserDirectory::Sealed::Plain)
        UserDirectory::WriteSealed(kLoginFile, content.text);
    return result;
}

std::optional<LoginResult> ZAVUserSessionManager::GetLoginResult() {
    auto& m = Manager();
    if (m.loginResult)
        return m.loginResult;
    return LocalSavedInfo();
}

bool ZAVUserSessionManager::IsLogin() {
    auto& m = Manager();
    // With nothing held, each call looks at the file again. A restored login is announced like a
    // new one, so login actions can run inside this query. It is already held by the time they
    // run, so an action that calls IsLogin finds it and does not restore it a second time.
    if (!m.loginResult) {
        if (auto saved = LocalSavedInfo())
            UpdateUserSession(*saved, true);
    }
    return m.loginResult.has_value();
}

User& ZAVUserSessionManager::CurUser() {
    auto& m = Manager();
    if (IsLogin())
        return m.loginResult->user;
    // One shared object serves logged-out callers, so it is reset here to drop anything written
    // through a reference handed out earlier.
    m.m_loggedOutUser = User{};
    return m.m_loggedOutUser;
}

std::string ZAVUserSessionManager::GetToken() {
    return IsLogin() ? Manager().loginResult->accessToken : std::string();
}

int ZAVUserSessionManager::GetAccountType() {
    return IsLogin() ? Manager().loginResult->accountType : 1;
}

bool ZAVUserSessionManager::IsMySelf(const std::string& userId) {
    return userId == CurUser().userId;
}

void ZAVUserSessionManager::UpdateUserSession(const LoginResult& result, bool notify) {
    auto& m = Manager();
    // The user id and the refresh token together identify a login. If user 7 with refresh token A
    // is held at count 3, an update with the same pair stays at 3, while user 7 with token B moves
    // to 4, and answers still carrying 3 no longer match.
    bool sameLogin = m.loginResult && m.loginResult->user.userId == result.user.userId &&
                     m.loginResult->refreshToken == result.refreshToken;
    if (!sameLogin)
        ++m.m_login;
    m.loginResult = result;
    if (!notify)
        return;
    NotifyUserLogin();
    // The actions that just ran may have changed or ended the login, so it is checked again before
    // its user id is read.
    if (m.loginResult)
        platform::Services::analytics().Login(m.loginResult->user.userId);
}

void ZAVUserSessionManager::RunNotices(UserSessionNotice notice) {
    // Over the list as it stood: actions that add or remove registrations change the next run only.
    auto snapshot = Manager().actionInfos[notice];
    for (const auto& action : snapshot) {
        // An action that throws a std::exception is logged and passed over, so the later actions
        // still run and the login under way is carried through.
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("[UserSession]: a notice action threw: ") + e.what());
        }
    }
}

void ZAVUserSessionManager::NotifyUserLogin() {
    RunNotices(UserSessionNotice::loginIn);
}

void ZAVUserSessionManager::AddNotification(UserSessionNotice notice, SessionAction action) {
    // Duplicates are not filtered: an action added twice runs twice, and RemoveNotification takes
    // out one entry per call.
    Manager().actionInfos[notice].push_back(std::move(action));
}

void ZAVUserSessionManager::RemoveNotification(UserSessionNotice notice, const SessionAction& action) {
    auto& list = Manager().actionInfos[notice];
    auto it = std::find(list.begin(), list.end(), action);
    if (it != list.end())
        list.erase(it);
}

void ZAVUserSessionManager::SaveUserInFile(const LoginResult& result) {
    auto& m = Manager();
    // The tokens and account type are copied into the held login so that memory and file agree on
    // them. The user is not copied; StoreUser sets it before calling here. With no login held,
    // only the file is written.
    if (m.loginResult) {
        m.loginResult->accessToken = result.accessToken;
        m.loginResult->refreshToken = result.refreshToken;
        m.loginResult->accountType = result.accountType;
    }
    // The replace handler substitutes invalid UTF-8, which would otherwise make dump throw and
    // lose the save over one bad string.
    UserDirectory::WriteSealed(kLoginFile,
                               ToJson(result).dump(-1, ' ', false, Json::error_handler_t::replace));
}

void ZAVUserSessionManager::AdoptLogin(const LoginResult& answer, bool announce,
                                       const OnRequestSuccessDelegate<LoginResult>& success,
                                       const OnRequestFailDelegate& failure) {
    if (answer.accessToken.empty() || answer.user.userId.empty()) {
        engine::Log::Warning("[UserSession]: a login answer without a token or a user id; not logged in");
        Deliver(failure, std::string(QHHTTPTexts::NetWorkError));
        return;
    }
    // The login is held first, so the actions and the success callback already see it through
    // IsLogin and CurUser. The actions run before the file is written, and the caller hears of
    // success last.
    UpdateUserSession(answer, true);
    SaveUserInFile(answer);
    // The event needs both a login path that asks for it and an answer whose isRegister is not 1.
    // Leaving it out changes nothing else: the login is still held, saved and delivered.
    if (announce && answer.isRegister != 1)
        EventDispatcher::Instance().dispatchEvent(EventName::ZAV_LOG_IN_SUCCESS);
    Deliver(success, answer);
}

namespace {

// The screen's failure callback, wrapped: the login call belongs to the session, not to the screen.
OnRequestFailDelegate SessionFailure(OnRequestFailDelegate failure) {
    return [failure](const std::string& message) { Deliver(failure, message); };
}

} // namespace

void ZAVUserSessionManager::LoginForSms(const std::string& phone, const std::string& code,
                                        const std::string& areaCode,
                                        OnRequestSuccessDelegate<LoginResult> success,
                                        OnRequestFailDelegate failure, const std::string& invitationCode,
                                        int type) {
    QHUserAPI::LoginForSmsCode(
        phone, code, areaCode, invitationCode, type,
        [phone, areaCode, success, failure](const LoginResult& answer) {
            // The answer is const, so a missing phone is filled in on a copy, and that copy is
            // what gets held, saved and delivered.
            LoginResult adopted = answer;
            // An empty bindPhone is rebuilt from what the caller passed in. Leading plus signs are
            // stripped first so that exactly one remains: area code "+1" or "1" with phone
            // "5550100" gives "+1 5550100" either way.
            if (adopted.user.bindPhone.empty()) {
                std::string area = areaCode;
                while (!area.empty() && area.front() == '+')
                    area.erase(0, 1);
                adopted.user.bindPhone = "+" + area + " " + phone;
            }
            AdoptLogin(adopted, true, success, SessionFailure(failure));
        },
        SessionFailure(failure));
}

void ZAVUserSessionManager::LoginForOneKey(const std::string& token,
                                           OnRequestSuccessDelegate<LoginResult> success,
                                           OnRequestFailDelegate failure) {
    QHUserAPI::LoginForOneKey(
        token,
        [success, failure](const LoginResult& answer) {
            AdoptLogin(answer, true, success, SessionFailure(failure));
        },
        SessionFailure(failure));
}

void ZAVUserSessionManager::LoginForSmsPwd(const std::string& phone, const std::string& password,
                                           OnRequestSuccessDelegate<LoginResult> success,
                                           OnRequestFailDelegate failure) {
    QHUserAPI::LoginForSmsPwd(
        phone, password,
        [success, failure](const LoginResult& answer) {
            // Passing false holds back only the ZAV_LOG_IN_SUCCESS event; the registered login
            // actions run all the same.
            AdoptLogin(answer, false, success, SessionFailure(failure));
        },
        SessionFailure(failure));
}

void ZAVUserSessionManager::LoginForThird(const std::string& openid, const std::string& token,
                                          OnRequestSuccessDelegate<LoginResult> success,
                                          OnRequestFailDelegate failure) {
    QHUserAPI::LoginForOther(
        openid, token,
        [success, failure](const LoginResult& answer) {
            AdoptLogin(answer, false, success, SessionFailure(failure));
        },
        SessionFailure(failure));
}

void ZAVUserSessionManager::StoreUser(const User& user) {
    auto& m = Manager();
    if (!m.loginResult)
        return;
    // Changing the user in place first means UpdateUserSession compares the login with itself, so
    // the counter stays put even if the user id differs. Requests under way for this login
    // therefore remain valid, and no notices run.
    m.loginResult->user = user;
    UpdateUserSession(*m.loginResult, false);
    SaveUserInFile(*m.loginResult);
}

void ZAVUserSessionManager::OpenMemberUpdateUserInfo(const User* user) {
    OpenMemberUpdateUserInfo(nullptr, user);
}

void ZAVUserSessionManager::OpenMemberUpdateUserInfo(engine::Delegate<void(bool)> callback,
                                                     const User* user) {
    if (user) {
        StoreUser(*user);
        Deliver(callback, true);
        return;
    }
    std::string id = CurUser().userId;
    if (id.empty()) {
        Deliver(callback, false);
        return;
    }
    // Read after CurUser(), which may restore the saved login and advance the counter. Captured
    // earlier, the value would be out of date and the answer would be rejected.
    auto login = Manager().m_login;
    QHUserAPI::GetUserInfoHost(
        id,
        [callback, login](const UserResult& answer) {
            // The answer counts only if a login is held, it is the one that asked, and a user came
            // back. A request sent at count 4 that returns at count 5 stores nothing and reports
            // false.
            bool stored = Manager().loginResult && Manager().m_login == login && answer.user.has_value();
            if (stored)
                StoreUser(*answer.user);
            Deliver(callback, stored);
        },
        [callback](const std::string&) { Deliver(callback, false); });
}

void ZAVUserSessionManager::UpdateUserInfo(const std::vector<UpdateFiled>& fields,
                                           OnRequestFailDelegate success, OnRequestFailDelegate failure) {
    auto& m = Manager();
    // Only the login held in memory is considered; the saved file is not loaded. With none held,
    // no request is sent and neither callback runs.
    if (!m.loginResult)
        return;
    std::string id = m.loginResult->user.userId;
    auto login = m.m_login;
    // Shared by the paths that follow an accepted change. A missing text becomes an empty message,
    // so the caller is still told.
    auto done = [success] {
        Deliver(success, LauguageMgr::GetInstance().ShowText("register_success").value_or(std::string()));
    };
    QHUserAPI::UpdateUserFiled(
        id, fields,
        [id, fields, login, done](const QHEmptyBody&) {
            // the server made the change for a login that has ended since: nothing of it is kept
            if (Manager().m_login != login || !Manager().loginResult) {
                done();
                return;
            }
            // The server holds the change now: keep it in the stored user too, whatever the refetch does.
            User changed = Manager().loginResult->user;
            // Going through JSON lets each field be set by its UserKey() without a case per
            // member. Starting from the stored user keeps the values that were not changed.
            Json user = ToJson(changed);
            for (const auto& field : fields)
                user[field.UserKey()] = field.filedValue;
            FromJson(user, changed);
            StoreUser(changed);
            QHUserAPI::GetUserInfoHost(
                id,
                [login, done](const UserResult& answer) {
                    // The login may have changed during this second request, so the counter is
                    // compared again; StoreUser itself ignores the user when no login is held.
                    // Success is reported in either case, because the server has already accepted
                    // the change.
                    if (answer.user && Manager().m_login == login)
                        StoreUser(*answer.user);
                    done();
                },
                [done](const std::string& message) {
                    engine::Log::Warning("[UserSession]: the user could not be refetched after a change: " +
                                         message);
                    done();
                });
        },
        SessionFailure(failure));
}

// A missing, empty or malformed cache file gives nullopt, which LoadPhoneAreaList treats as having
// no cache.
std::optional<QHPhoneAreaResult> ZAVUserSessionManager::PhoneAreaResult() {
    auto text = UserDirectory::Read(kPhoneAreaFile);
    if (!text || text->empty())
        return std::nullopt;
    QHPhoneAreaResult result;
    if (!FromJsonText(*text, result).ok())
        return std::nullopt;
    return result;
}

void ZAVUserSessionManager::SavePhoneAreaInFile(const QHPhoneAreaResult& result) {
    UserDirectory::WriteAtomically(kPhoneAreaFile,
                                   ToJson(result).dump(-1, ' ', false, Json::error_handler_t::replace));
}

void ZAVUserSessionManager::LoadPhoneAreaList(engine::Delegate<void(const QHPhoneAreaResult*)> success) {
    auto cached = PhoneAreaResult();
    // A cached answer with an empty list is no use to a chooser, so it is fetched afresh without a
    // version, as if nothing were cached.
    if (!cached || cached->list.empty()) {
        RequestRemoteData(std::nullopt, std::move(success));
        return;
    }
    // The pointer refers to a local of this function, so a receiver must copy whatever it wants to
    // keep.
    Deliver(success, &*cached);
    // The caller has been served from the cache, so the refresh gets no callback and only updates
    // the file for next time.
    RequestRemoteData(cached->phoneCodeVersion, nullptr);
}

// With version "5" cached, an answer of "5" leaves the file alone and calls nobody back, while "6"
// is saved and delivered. A failed request delivers a null pointer, so callbacks must expect one.
void ZAVUserSessionManager::RequestRemoteData(const std::optional<std::string>& version,
                                              engine::Delegate<void(const QHPhoneAreaResult*)> callback) {
    QHUserAPI::GetPhoneCodeList(
        version,
        [version, callback](const QHPhoneAreaResult& answer) {
            // With nothing cached the waiting chooser always gets the answer, versioned or not.
            if (version && answer.phoneCodeVersion == *version)
                return;
            SavePhoneAreaInFile(answer);
            Deliver(callback, &answer);
        },
        [callback](const std::string&) { Deliver(callback, nullptr); });
}

void ZAVUserSessionManager::ShowLoginSence() {
    SessionUi::Current().StartLogin();
}

} // namespace vr
