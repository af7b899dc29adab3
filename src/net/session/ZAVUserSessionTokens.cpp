// Token refresh and the four ways a login ends.
#include "net/api/QHUserAPI.h"
#include "net/session/SessionUi.h"
#include "net/session/UserDirectory.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

namespace vr {

void ZAVUserSessionManager::RefreshCurrentToken(const std::string& refreshToken, const std::string& userId,
                                                std::function<void()> then, Failure failed) {
    auto& m = Manager();
    m.m_refreshWaiters.push_back({std::move(then), std::move(failed)});
    // The server rotates the pair on every refresh, so answers that meet "10002" together share one.
    if (m.m_refreshing)
        return;
    m.m_refreshing = true;
    auto finish = [](bool refreshed, const std::string& message) {
        auto& m = Manager();
        m.m_refreshing = false;
        auto waiters = std::move(m.m_refreshWaiters);
        m.m_refreshWaiters.clear();
        for (auto& waiter : waiters) {
            if (refreshed && waiter.then)
                waiter.then();
            else if (!refreshed && waiter.failed)
                waiter.failed(message);
        }
    };
    QHUserAPI::RefreshTokenData(
        refreshToken, userId,
        [finish, refreshToken](const TokenResult& tokens) {
            // a logout, or a logout and another login, while the answer was on its way: it is not theirs
            if (!Manager().loginResult || Manager().loginResult->refreshToken != refreshToken) {
                finish(false, "logged out during the refresh");
                return;
            }
            SaveTokenInCurrent(tokens);
            finish(true, {});
        },
        [finish](const std::string& message) { finish(false, message); });
}

void ZAVUserSessionManager::SaveTokenInCurrent(const TokenResult& tokens) {
    auto& m = Manager();
    if (!m.loginResult)
        return;
    m.loginResult->accessToken = tokens.accessToken;
    m.loginResult->refreshToken = tokens.refreshToken;
    SaveUserInFile(*m.loginResult);
}

void ZAVUserSessionManager::DeleteTokenInCurrent() {
    if (!IsLogin())
        return;
    auto& m = Manager();
    m.loginResult->accessToken.clear();
    m.loginResult->refreshToken.clear();
    DeleteUserInfFile();
}

void ZAVUserSessionManager::DeleteUserInfFile() {
    if (IsLogin())
        UserDirectory::Delete(kLoginFile);
}

void ZAVUserSessionManager::NotifyUserLogout() {
    RunNotices(UserSessionNotice::logOut);
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_LOG_OUT);
}

// The file and the held result go before the notices, so a listener asking IsLogin sees logged out.
void ZAVUserSessionManager::EndLogin() {
    DeleteTokenInCurrent();
    Manager().loginResult.reset();
    NotifyUserLogout();
}

// The VR screens toast a failure; the phone screens close every form after a success.
void ZAVUserSessionManager::ServerLogout(bool mobile, std::function<void()> success,
                                         std::function<void()> failure) {
    if (!IsLogin())
        return;
    QHUserAPI::Logout(
        CurUser().userId,
        [mobile, success](const QHEmptyBody&) {
            EndLogin();
            if (mobile)
                SessionUi::Current().CloseAndClearAllUIs();
            if (success)
                success();
        },
        [mobile, failure](const std::string& message) {
            if (!mobile)
                SessionUi::Current().ShowCommonToast(message, true);
            if (failure)
                failure();
        });
}

void ZAVUserSessionManager::LoginOut(std::function<void()> success, std::function<void()> failure) {
    ServerLogout(false, std::move(success), std::move(failure));
}

void ZAVUserSessionManager::LoginOut_Mobile(std::function<void()> success, std::function<void()> failure) {
    ServerLogout(true, std::move(success), std::move(failure));
}

void ZAVUserSessionManager::TokenLogout() {
    if (!IsLogin())
        return;
    EndLogin();
    SessionUi::Current().StartLogin();
}

void ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile() {
    EndLogin();
    SessionUi::Current().CloseAndClearAllUIs();
}

} // namespace vr
