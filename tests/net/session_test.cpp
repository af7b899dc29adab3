/*
 * Drives the session manager against a scripted fake server and checks who is logged in, which
 * tokens are held, what the login file contains and which listeners run in which order. Tests set
 * the server's replies first, make the call, then wait for its callback, because answers arrive
 * later. A world restart followed by Configure shows what was really saved. Gates hold replies
 * back so that a logout or a second login can overtake them. The last tests cover the cached phone
 * area list and the DNS lookups.
 */
#include "NetFixture.h"

#include "net/http/AlipdnsConfig.h"
#include "net/http/QHHTTP.h"
#include "net/session/UserDirectory.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

#include "engine/core/SceneObject.h"

#include <gmock/gmock.h>

namespace vr::testing {
namespace {

using platform::testing::FakeApiServer;
using ::testing::ElementsAre;

// Tests read, damage and pre-write the login file through this path, so it must stay the place
// where the session manager keeps it.
std::filesystem::path LoginFile(engine::testing::World& world) {
    return world.root() / "app" / "files" / "User" / "data.json";
}

// Binary mode keeps the sealed bytes exactly as stored. A file that cannot be opened gives an
// empty string.
std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SessionTest : public NetTest {
protected:
    // Each entry captures the state at the moment the notice runs: "action:out" means already
    // logged out with the login file gone, while "a:in:file" would mean logged in with the file
    // present.
    void Record(UserSessionNotice notice, const std::string& name) {
        ZAVUserSessionManager::AddNotification(
            notice, SessionAction::Named(this, name, [this, name] {
                events.push_back(name + (ZAVUserSessionManager::IsLogin() ? ":in" : ":out") +
                                 (std::filesystem::exists(LoginFile(world)) ? ":file" : ""));
            }));
    }
    // Writes into the same list as Record, so the order between notices and the dispatcher event
    // can be compared.
    void RecordLogoutEvent() {
        EventDispatcher::Instance().addEventListener(
            EventName::ZAV_LOG_OUT, [this](const std::any&) { events.push_back("ZAV_LOG_OUT"); });
    }
};

TEST_F(SessionTest, LoggedOutDefaults) {
    // The change goes to a user handed out while nobody is logged in; the next call must return an
    // untouched one.
    ZAVUserSessionManager::CurUser().nickName = "changed";
    EXPECT_EQ(ZAVUserSessionManager::CurUser().nickName, "");
    EXPECT_EQ(ZAVUserSessionManager::GetToken(), "");
    EXPECT_EQ(ZAVUserSessionManager::GetAccountType(), 1);
    // The logged-out user has an empty id, so an empty id counts as oneself and a real one does
    // not.
    EXPECT_TRUE(ZAVUserSessionManager::IsMySelf(""));
    EXPECT_FALSE(ZAVUserSessionManager::IsMySelf("101"));
}

TEST_F(SessionTest, LoginFileSurvivesARestartSealed) {
    LogIn(MakeLogin("101", "access-secret"));
    // The token must not be readable in the stored bytes.
    EXPECT_EQ(Bytes(LoginFile(world)).find("access-secret"), std::string::npos);
    world.Restart();
    Configure();
    int announced = 0;
    // The listener is added before the login state is asked for, so it is there when the saved
    // login is announced.
    ZAVUserSessionManager::AddNotification(UserSessionNotice::loginIn,
                                           SessionAction::Named(this, "count", [&] { ++announced; }));
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
    // Asked twice on purpose: the saved login is announced once, not at every question.
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ZAVUserSessionManager::CurUser().userId, "101");
    EXPECT_EQ(ZAVUserSessionManager::GetToken(), "access-secret");
    int logins = 0;
    for (const auto& record : world.analytics().records())
        logins += record.value("call", "") == "login" && record.value("userId", "") == "101";
    EXPECT_EQ(logins, 1);
}

TEST_F(SessionTest, UnreadableFilesCountAsLoggedOut) {
    LogIn();
    world.Restart();
    Configure();
    // another install's key cannot open the file
    platform::ServiceSet set;
    // A new, separate key store stands in for the one that sealed the file.
    set.keyStore = std::make_shared<platform::MemoryKeyStore>();
    set.network = std::make_shared<platform::SettableNetwork>();
    platform::Services::Install(set);
    EXPECT_FALSE(ZAVUserSessionManager::IsLogin());
    // The second question must not try and log again: one "cannot be read" line is expected for
    // both calls.
    EXPECT_FALSE(ZAVUserSessionManager::IsLogin());
    EXPECT_EQ(world.log().Matching("cannot be read").size(), 1u);

    world.Restart();
    Configure();
    std::string bytes = Bytes(LoginFile(world));
    // Flips a single bit in the middle of the file; even that much damage must make it unreadable
    // rather than yield a changed login.
    bytes[bytes.size() / 2] ^= 1;
    // The temporary stream closes at the end of this statement, so the damaged bytes are on disk
    // before the next read.
    std::ofstream(LoginFile(world), std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(ZAVUserSessionManager::IsLogin());
    // A damaged file must not block later logins: this one replaces it and is found again after
    // the restart.
    LogIn(MakeLogin("102"));
    world.Restart();
    Configure();
    EXPECT_EQ(ZAVUserSessionManager::CurUser().userId, "102");
}

TEST_F(SessionTest, PlainLegacyFileIsReadThenSealed) {
    // The folder must exist first, because opening an output stream does not create directories.
    UserDirectory::CreateUserDirectroyIfNeed();
    std::ofstream(LoginFile(world))
        << R"({"accessToken":"legacy","refreshToken":"r","user":{"userId":"9"},"accountType":2})";
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
    EXPECT_EQ(ZAVUserSessionManager::GetAccountType(), 2);
    // Reading the plain file is enough to have it rewritten, so its token can no longer be found
    // in the bytes.
    EXPECT_EQ(Bytes(LoginFile(world)).find("legacy"), std::string::npos);
    world.Restart();
    Configure();
    // Proves that the rewritten file can be opened again and still holds the same token.
    EXPECT_EQ(ZAVUserSessionManager::GetToken(), "legacy");
}

TEST_F(SessionTest, NoticesRunInOrderOverASnapshot) {
    Record(UserSessionNotice::loginIn, "a");
    ZAVUserSessionManager::AddNotification(
        UserSessionNotice::loginIn, SessionAction::Named(this, "b", [this] {
            events.push_back("b");
            // Removal goes by owner and name, so an empty function is enough to identify the
            // action.
            ZAVUserSessionManager::RemoveNotification(UserSessionNotice::loginIn,
                                                      SessionAction::Named(this, "b", {}));
            ZAVUserSessionManager::RemoveNotification(UserSessionNotice::loginIn,
                                                      SessionAction::Named(this, "c", {}));
        }));
    Record(UserSessionNotice::loginIn, "c");
    ZAVUserSessionManager::UpdateUserSession(MakeLogin(), true);
    ZAVUserSessionManager::NotifyUserLogin();
    // The first round runs a, b and c, although b removes itself and c while it runs, because the
    // round works on a copy of the list. The second round finds only a.
    EXPECT_THAT(events, ElementsAre("a:in", "b", "c:in", "a:in"));
}

TEST_F(SessionTest, LogoutsInTheirOrder) {
    // Registered once for all cases; each case expects both entries, so a logout must not drop the
    // listeners.
    Record(UserSessionNotice::logOut, "action");
    RecordLogoutEvent();
    server.OnJson("/vr/user/logout", {{"code", "0"}});
    struct Case {
        std::string name;
        std::function<void(std::function<void()>)> run;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"LoginOut",
         [](auto done) { ZAVUserSessionManager::LoginOut(done, nullptr); },
         {"action:out", "ZAV_LOG_OUT", "success"}},
        {"LoginOut_Mobile",
         [](auto done) { ZAVUserSessionManager::LoginOut_Mobile(done, nullptr); },
         {"action:out", "ZAV_LOG_OUT", "closeAll", "success"}},
        {"TokenLogout",
         [](auto done) {
             // This logout takes no callback, so the case reports done itself. "success" in last
             // place then shows that the listeners had run before the call returned.
             ZAVUserSessionManager::TokenLogout();
             done();
         },
         {"action:out", "ZAV_LOG_OUT", "login", "success"}},
        {"UnRegiesterDeleteToken_Mobile",
         [](auto done) {
             ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
             done();
         },
         {"action:out", "ZAV_LOG_OUT", "closeAll", "success"}},
    };
    for (const auto& c : cases) {
        LogIn();
        // Drops whatever the login recorded, leaving only the logout's own entries to compare.
        events.clear();
        bool finished = false;
        c.run([&] {
            events.push_back("success");
            finished = true;
        });
        ASSERT_TRUE(WaitFor([&] { return finished; })) << c.name;
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_FALSE(ZAVUserSessionManager::IsLogin()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(LoginFile(world))) << c.name;
    }
    // logged out: the server logouts and the token logout do nothing at all
    events.clear();
    // Neither callback may run, not even the failure one.
    ZAVUserSessionManager::LoginOut([&] { events.push_back("success"); },
                                    [&] { events.push_back("failure"); });
    ZAVUserSessionManager::TokenLogout();
    // Gives late work the chance to show up before the list is checked for being empty.
    Settle();
    EXPECT_TRUE(events.empty());
    // The two requests come from LoginOut and LoginOut_Mobile; the token logout, the deletion and
    // the calls made while logged out send none.
    EXPECT_EQ(server.RequestsTo("/vr/user/logout").size(), 2u);
    // the account deletion from the web page ends the session's listeners even then
    ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
    // Checked without waiting, so the listeners must have run before the call returned.
    EXPECT_THAT(events, ElementsAre("action:out", "ZAV_LOG_OUT", "closeAll"));
}

// The session ends only once the server agrees: on an error code the server's message is shown as
// a toast, the failure callback runs and the user stays logged in.
TEST_F(SessionTest, FailedServerLogoutKeepsTheSession) {
    LogIn();
    server.OnJson("/vr/user/logout", {{"code", "500"}, {"msg", "busy"}});
    bool failed = false;
    ZAVUserSessionManager::LoginOut(nullptr, [&] { failed = true; });
    ASSERT_TRUE(WaitFor([&] { return failed; }));
    EXPECT_THAT(events, ElementsAre("toast:busy:black"));
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
}

TEST_F(SessionTest, RefreshOverwritesTheTokenPairAndTheFile) {
    LogIn();
    server.OnJson("/vr/user/refreshToken",
                  {{"code", "0"}, {"body", {{"accessToken", "a2"}, {"refreshToken", "r2"}}}});
    bool resent = false;
    ZAVUserSessionManager::RefreshCurrentToken("refresh-1", "101", [&] { resent = true; });
    ASSERT_TRUE(WaitFor([&] { return resent; }));
    // Restarting discards the values in memory, so the checks below see what was written to the
    // file.
    world.Restart();
    Configure();
    auto saved = ZAVUserSessionManager::GetLoginResult();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accessToken, "a2");
    EXPECT_EQ(saved->refreshToken, "r2");
    // The user was not in the answer, so its id can only come from the earlier login: the pair is
    // replaced, not the whole record.
    EXPECT_EQ(saved->user.userId, "101");
}

TEST_F(SessionTest, RefreshAnsweredAfterLogoutStoresNothing) {
    LogIn();
    server.On("/vr/user/refreshToken", [](const FakeApiServer::Request&) {
        auto reply = FakeApiServer::Reply::Json(
            {{"code", "0"}, {"body", {{"accessToken", "a2"}, {"refreshToken", "r2"}}}});
        // The delay lets the logout below happen before the answer arrives.
        reply.delaySeconds = 0.1;
        return reply;
    });
    bool resent = false;
    std::string failure;
    ZAVUserSessionManager::RefreshCurrentToken(
        "refresh-1", "101", [&] { resent = true; }, [&](const std::string& m) { failure = m; });
    ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
    // The caller still hears back, through the failure callback, although the server answered with
    // success.
    ASSERT_TRUE(WaitFor([&] { return !failure.empty(); }));
    EXPECT_FALSE(resent);
    EXPECT_FALSE(ZAVUserSessionManager::IsLogin());
}

TEST_F(SessionTest, ProfileChangeKeptWhenTheRefetchFails) {
    LogIn();
    server.OnJson("/vr/user/updatePersonalUserInfo", {{"code", "0"}});
    // The refetch that follows an accepted change fails here, so the new values can only come from
    // the change itself.
    server.OnJson("/vr/user/getPersonalUserinfoHost", {{"code", "500"}, {"msg", "busy"}});
    std::vector<std::string> results;
    ZAVUserSessionManager::UpdateUserInfo(
        {UpdateFiled::NickName("Neo"), UpdateFiled::Gender(2),
         UpdateFiled::HeadPhoto("https://img.example/h.png")},
        [&](const std::string& m) { results.push_back("ok:" + m); },
        [&](const std::string& m) { results.push_back("fail:" + m); });
    ASSERT_TRUE(WaitFor([&] { return !results.empty(); }));
    // One outcome only: the failed refetch must not add a failure after the success.
    ASSERT_EQ(results.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix "ok:".
    EXPECT_EQ(results[0].rfind("ok:", 0), 0u);
    EXPECT_EQ(ZAVUserSessionManager::CurUser().nickName, "Neo");
    EXPECT_EQ(ZAVUserSessionManager::CurUser().gender, 2);
    EXPECT_EQ(ZAVUserSessionManager::CurUser().headPhoto, "https://img.example/h.png");
    EXPECT_TRUE(world.log().Contains("could not be refetched"));
    auto body = server.RequestsTo("/vr/user/updatePersonalUserInfo").at(0).body;
    // Fields are sent in the order they were given, and the head photo travels under the key
    // "photoId".
    EXPECT_EQ(body, R"({"nickName":"Neo","gender":2,"photoId":"https://img.example/h.png"})");
}

TEST_F(SessionTest, AnswersMeantForAnEndedLoginAreNotApplied) {
    server.OnJson("/vr/user/getPersonalUserinfoHost",
                  {{"code", "0"}, {"body", {{"user", {{"userId", "101"}, {"nickName", "First"}}}}}});
    struct Case {
        const char* name;
        const char* path;
        std::function<void(std::vector<std::string>&)> ask;
        const char* answered;
    };
    const Case cases[] = {
        {"user fetch", "/vr/user/getPersonalUserinfoHost",
         [](auto& results) {
             // The fetch tells its caller through the flag that the answer was not stored, while
             // the profile change below reports success, since the server did accept it. Neither
             // may touch the second user's session.
             ZAVUserSessionManager::OpenMemberUpdateUserInfo(
                 [&results](bool stored) { results.push_back(stored ? "stored" : "not stored"); }, nullptr);
         },
         "not stored"},
        {"profile change", "/vr/user/updatePersonalUserInfo",
         [](auto& results) {
             ZAVUserSessionManager::UpdateUserInfo(
                 {UpdateFiled::NickName("Changed")},
                 [&results](const std::string&) { results.push_back("ok"); },
                 [&results](const std::string& m) { results.push_back("failed: " + m); });
         },
         "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogIn(MakeLogin("101", "tok-first"));
        Gate gate;
        // The handler owns copies of the wait function and the path, because it runs later, when
        // the request arrives.
        server.On(c.path, [wait = gate.Wait(), path = std::string(c.path)](const FakeApiServer::Request&) {
            wait();
            if (path == "/vr/user/updatePersonalUserInfo")
                return FakeApiServer::Reply::Json({{"code", "0"}});
            return FakeApiServer::Reply::Json(
                {{"code", "0"}, {"body", {{"user", {{"userId", "101"}, {"nickName", "First"}}}}}});
        });
        // Requests add up over the whole test, so the wait below looks for one more than before.
        // Once it is counted, the first user's request has reached the server and its reply is
        // held by the gate.
        auto asked = server.RequestsTo(c.path).size();
        std::vector<std::string> results;
        c.ask(results);
        ASSERT_TRUE(WaitFor([&] { return server.RequestsTo(c.path).size() == asked + 1; }));
        // the first user logs out and another logs in while the answer is on its way
        ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
        LoginResult second = MakeLogin("202", "tok-second");
        second.refreshToken = "refresh-second";
        second.user.nickName = "Second";
        LogIn(second);
        // Counted before the gate opens, so a refetch started by the late answer would show up as
        // an extra request.
        auto fetches = server.RequestsTo("/vr/user/getPersonalUserinfoHost").size();
        gate.Open();
        ASSERT_TRUE(WaitFor([&] { return !results.empty(); }));
        Settle();
        EXPECT_THAT(results, ElementsAre(c.answered));
        EXPECT_EQ(ZAVUserSessionManager::CurUser().userId, "202");
        EXPECT_EQ(ZAVUserSessionManager::CurUser().nickName, "Second");
        EXPECT_EQ(ZAVUserSessionManager::GetToken(), "tok-second");
        // Checks the saved copy too, since a late answer could leave memory right and still
        // overwrite what is stored.
        auto saved = ZAVUserSessionManager::LocalSavedInfo();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->user.userId, "202");
        EXPECT_EQ(saved->user.nickName, "Second");
        // nothing is fetched for the first user into the second's session
        EXPECT_EQ(server.RequestsTo("/vr/user/getPersonalUserinfoHost").size(), fetches);
        // Ends the second login so that the next case starts logged out.
        ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
    }
}

TEST_F(SessionTest, ARefreshBelongsToTheLoginThatStartedIt) {
    // The first refresh is held while another login does its work; the timeout must leave room for
    // that, so that the gate and not a timeout ends it.
    NetConfig::Current().timeoutSeconds = 5;
    Gate firstRefresh;
    server.On("/vr/user/refreshToken", [wait = firstRefresh.Wait()](const FakeApiServer::Request& r) {
        // Tells the refreshes apart by the token in the body: "refresh-1" belongs to the first
        // login and waits, "refresh-b" is answered at once.
        bool first = r.body.find("refresh-1") != std::string::npos;
        if (first)
            wait();
        return FakeApiServer::Reply::Json(
            {{"code", "0"},
             {"body",
              {{"accessToken", first ? "first-2" : "second-2"}, {"refreshToken", first ? "r1-2" : "r2-2"}}}});
    });
    // tokens before their refresh have expired
    server.On("/vr/user/info", [](const FakeApiServer::Request& r) {
        // Any token but the two refreshed ones is answered as expired. The second login thus goes
        // from tok-b through the expired answer and a refresh to second-2, and its repeated
        // request succeeds.
        std::string token = r.Header("VR_M_TK");
        if (token == "first-2" || token == "second-2")
            return FakeApiServer::Reply::Json({{"code", "0"}, {"body", {{"user", {{"userId", "9"}}}}}});
        return FakeApiServer::Reply::Json({{"code", "10002"}, {"msg", "expired"}});
    });
    // The callbacks keep a reference to the vector, so it must outlive the answers.
    auto ask = [this](std::vector<std::string>& results) {
        QHHTTP::GET<UserResult>(
            Url("/vr/user/info"), Json(), [&results](const UserResult&) { results.push_back("ok"); },
            [&results](const std::string& m) { results.push_back(m); });
    };
    LogIn(MakeLogin("101", "tok-1"));
    std::vector<std::string> first, second;
    ask(first);
    // The first refresh must be at the server before the logout, or there would be no late answer
    // to test.
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/user/refreshToken").size() == 1; }));
    ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
    LoginResult login = MakeLogin("202", "tok-b");
    login.refreshToken = "refresh-b";
    LogIn(login);
    // the second login's call does not wait for the first login's refresh
    ask(second);
    ASSERT_TRUE(WaitFor([&] { return !second.empty(); }));
    EXPECT_THAT(second, ElementsAre("ok"));
    firstRefresh.Open();
    ASSERT_TRUE(WaitFor([&] { return !first.empty(); }));
    // The server did answer this refresh with a new pair, but its login is over, so the waiting
    // call fails instead of being sent again.
    EXPECT_THAT(first, ElementsAre(QHHTTPTexts::RefreshFailed));
    // the first login's new pair never reaches the second login
    EXPECT_EQ(ZAVUserSessionManager::GetToken(), "second-2");
    EXPECT_EQ(ZAVUserSessionManager::GetLoginResult()->refreshToken, "r2-2");
    auto saved = ZAVUserSessionManager::LocalSavedInfo();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accessToken, "second-2");
    EXPECT_EQ(saved->user.userId, "202");
    // One refresh for each login: the second neither joins the first's nor starts more than its
    // own.
    EXPECT_EQ(server.RequestsTo("/vr/user/refreshToken").size(), 2u);
}

TEST_F(SessionTest, PhoneAreaCache) {
    server.OnJson("/vr/user/getPhoneCodeList",
                  {{"code", "0"}, {"body", {{"list", {{"A", {{{"area", "中国"}, {"code", "86"}}}}}}}}});
    std::vector<std::string> delivered;
    // The chooser may get a null pointer, recorded here as "none".
    auto chooser = [&](const QHPhoneAreaResult* r) { delivered.push_back(r ? r->list.at(0).first : "none"); };
    // nothing cached and no version in the answer: the chooser still gets it
    ZAVUserSessionManager::LoadPhoneAreaList(chooser);
    ASSERT_TRUE(WaitFor([&] { return delivered.size() == 1; }));
    EXPECT_EQ(delivered[0], "A");

    server.OnJson("/vr/user/getPhoneCodeList",
                  {{"code", "0"}, {"body", {{"phoneCodeVersion", "2"}, {"list", {{"B", Json::array()}}}}}});
    ZAVUserSessionManager::LoadPhoneAreaList(chooser);
    // Checked without waiting, so the list must be delivered from the cache before the call
    // returns.
    EXPECT_EQ(delivered.size(), 2u); // the cache, at once
    // a new version is stored for the next time, not delivered
    ASSERT_TRUE(WaitFor([&] {
        // Polls the cache itself, because the new list is never announced to the chooser.
        auto cached = ZAVUserSessionManager::PhoneAreaResult();
        return cached && cached->phoneCodeVersion == "2";
    }));
    Settle();
    EXPECT_EQ(delivered.size(), 2u);
    // The second request carries the cached version, which is empty because the first answer had
    // none.
    EXPECT_EQ(server.RequestsTo("/vr/user/getPhoneCodeList").at(1).query.at(0).second, "");
}

TEST_F(SessionTest, HttpDnsConfigurationAndLookups) {
    auto* object = engine::SceneObject::Create("Dns");
    // Adding the component is what triggers the configuration calls checked below.
    object->AddComponent<AlipdnsConfig>();
    const auto& calls = world.httpDns().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().first, "debug");
    EXPECT_EQ(calls.back().first, "setIPProbeList");
    // Before anything is resolved the lookup gives no address, rather than an empty one.
    EXPECT_EQ(AlipdnsConfig::getIp("media.vidro.example"), std::nullopt);
    world.httpDns().Resolved("media.vidro.example", {"10.0.0.1", "10.0.0.2"});
    world.httpDns().Resolved("other.example", {"10.9.9.9"});
    // Of several addresses the first is taken.
    EXPECT_EQ(AlipdnsConfig::getIp("media.vidro.example"), "10.0.0.1");
    EXPECT_EQ(AlipdnsConfig::getIp("other.example"), "10.9.9.9");
    world.httpDns().Resolved("media.vidro.example", {"10.0.0.7"});
    // A later answer for the same host does not replace the address already in use.
    EXPECT_EQ(AlipdnsConfig::getIp("media.vidro.example"), "10.0.0.1");
    EXPECT_FALSE(world.log().Contains(world.httpDns().secretKey()));
}

} // namespace
} // namespace vr::testing
