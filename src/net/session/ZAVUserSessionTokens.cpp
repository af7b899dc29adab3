// Token refresh and the four ways a login ends.
#include "net/api/QHUserAPI.h"
#include "net/session/SessionUi.h"
#include "net/session/UserDirectory.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

#include <algorithm>

namespace vr {

void ZAVUserSessionManager::RefreshCurrentToken(const std::string& refreshToken, const std::string& userId,
                                                std::function<void()> then,
                                                std::function<void(const std::string&)> failed) {
    auto& m = Manager();
    auto login = m.m_login;
    RefreshWaiter waiter{std::move(then), std::move(failed)};
    // The server rotates the pair on every refresh, so the calls of one login that meet "10002" together
    // share one; a refresh an earlier login started is theirs, and ends with them.
    auto running = std::find_if(m.m_refreshes.begin(), m.m_refreshes.end(),
                                [login](const Refresh& r) { return r.login == login; });
    if (running != m.m_refreshes.end()) {
        running->waiters.push_back(std::move(waiter));
        return;
    }
    m.m_refreshes.push_back({login, {}});
    m.m_refreshes.back().waiters.push_back(std::move(waiter));
    QHUserAPI::RefreshTokenData(
        refreshToken, userId,
        [login](const TokenResult& tokens) {
            // a logout, or a logout and another login, while the answer was on its way: it is not theirs
            if (!Manager().loginResult || Manager().m_login != login) {
                EndRefresh(login, false, "the login ended during the refresh");
                return;
            }
            SaveTokenInCurrent(tokens);
            EndRefresh(login, true, {});
        },
        [login](const std::string& message) { EndRefresh(login, false, message); });
}

void ZAVUserSessionManager::EndRefresh(std::uint64_t login, bool refreshed, const std::string& message) {
    auto& refreshes = Manager().m_refreshes;
    auto it = std::find_if(refreshes.begin(), refreshes.end(),
                           [login](const Refresh& r) { return r.login == login; });
    if (it == refreshes.end())
        return;
    auto waiters = std::move(it->waiters);
    refreshes.erase(it);
    for (auto& waiter : waiters) {
        if (refreshed && waiter.then)
            waiter.then();
        else if (!refreshed && waiter.failed)
            waiter.failed(message);
    }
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
    ++Manager().m_login;
    NotifyUserLogout();
}

// The VR screens toast a failure; the phone screens close every form after a success.
void ZAVUserSessionManager::ServerLogout(bool mobile, engine::Delegate<void()> success,
                                         engine::Delegate<void()> failure) {
    if (!IsLogin())
        return;
    QHUserAPI::Logout(
        CurUser().userId,
        [mobile, success](const QHEmptyBody&) {
            EndLogin();
            if (mobile)
                SessionUi::Current().CloseAndClearAllUIs();
            Deliver(success);
        },
        [mobile, failure](const std::string& message) {
            if (!mobile)
                SessionUi::Current().ShowCommonToast(message, true);
            Deliver(failure);
        });
}

void ZAVUserSessionManager::LoginOut(engine::Delegate<void()> success, engine::Delegate<void()> failure) {
    ServerLogout(false, std::move(success), std::move(failure));
}

void ZAVUserSessionManager::LoginOut_Mobile(engine::Delegate<void()> success,
                                            engine::Delegate<void()> failure) {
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
