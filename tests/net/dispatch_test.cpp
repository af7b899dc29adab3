#include "NetFixture.h"

#include "net/http/NetConfig.h"
#include "net/http/QHHTTP.h"
#include "net/http/QHHTTPHelper.h"
#include "net/http/RequestFailurePopPanel.h"
#include "net/http/ZAVAPIFactory.h"
#include "net/records/UserRecords.h"

#include <gmock/gmock.h>

#include <atomic>

namespace vr::testing {
namespace {

using platform::testing::FakeApiServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What reached the caller of one call.
struct Outcome {
    // Tests wait for total() and not for a success, so that a failing call ends the wait as well
    // and its text can be checked. A total above 1 for one call would mean that it was answered
    // twice.
    int successes{0};
    std::vector<std::string> failures;
    User user;
    Json tree;
    int total() const { return successes + static_cast<int>(failures.size()); }
};

class DispatchTest : public NetTest {
protected:
    // The callbacks hold a reference to out, so the Outcome has to live until the call has ended.
    // The returned handle may be dropped at once; the call goes on without it. A successful answer
    // without a user leaves out.user as it was.
    QHRequestHandle GetUser(Outcome& out, bool showNetWait = false,
                            const std::string& path = "/vr/user/info") {
        return QHHTTP::GET<UserResult>(
            Url(path), Json{{"userId", "202"}},
            [&out](const UserResult& r) {
                ++out.successes;
                if (r.user)
                    out.user = *r.user;
            },
            [&out](const std::string& m) { out.failures.push_back(m); }, showNetWait);
    }
    QHRequestHandle PostEmpty(Outcome& out, Json params, const std::string& path = "/vr/user/change") {
        return QHHTTP::POST<QHEmptyBody>(
            Url(path), std::move(params), [&out](const QHEmptyBody&) { ++out.successes; },
            [&out](const std::string& m) { out.failures.push_back(m); });
    }
    void OkUser(const std::string& path = "/vr/user/info") {
        // A new answer for a path replaces the former one, which is how a path that dropped its
        // connections recovers in the offline test.
        server.OnJson(path, {{"code", "0"}, {"msg", ""}, {"body", {{"user", {{"userId", "202"}}}}}});
    }
};

// For answers with an error status or with a body that is not JSON.
FakeApiServer::Reply Raw(int status, std::string body) {
    FakeApiServer::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Keeps the order of arrival and leaves out what the HTTP client adds by itself. Content-Type is
// kept, so a request that should have none shows it if it does.
std::vector<std::string> AppHeaders(const FakeApiServer::Request& r) {
    std::vector<std::string> names;
    for (const auto& name : r.HeaderNames())
        if (name.rfind("VR_M_", 0) == 0 || name == "X-Extra" || name == "Content-Type")
            names.push_back(name);
    return names;
}

TEST_F(DispatchTest, HeadersInOrderLoggedOutAndIn) {
    OkUser();
    // VR_M_PT is one of the app's own headers, and the value given here must not win: the request
    // still carries "Android", once and in its usual place. X-Extra, a name the app does not use
    // itself, is appended at the end.
    QHHTTPHelper::sharedHelper().addCommonParam("VR_M_PT", "iOS");
    QHHTTPHelper::sharedHelper().addCommonParam("X-Extra", "1");
    Outcome first, second;
    GetUser(first);
    ASSERT_TRUE(WaitFor([&] { return first.total() == 1; }));
    LogIn();
    GetUser(second);
    ASSERT_TRUE(WaitFor([&] { return second.total() == 1; }));

    auto requests = server.RequestsTo("/vr/user/info");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(AppHeaders(requests[0]), ElementsAre("VR_M_UUID", "VR_M_TS", "VR_M_VR", "VR_M_PT", "VR_M_CH",
                                                     "VR_M_ST", "VR_M_DV", "VR_M_OS", "X-Extra"));
    // Logging in adds VR_M_TK, after the fixed headers and ahead of the extra one.
    EXPECT_THAT(AppHeaders(requests[1]), ElementsAre("VR_M_UUID", "VR_M_TS", "VR_M_VR", "VR_M_PT", "VR_M_CH",
                                                     "VR_M_ST", "VR_M_DV", "VR_M_OS", "VR_M_TK", "X-Extra"));
    const auto& r = requests[1];
    EXPECT_EQ(r.Header("VR_M_PT"), "Android");
    EXPECT_EQ(r.Header("VR_M_CH"), "zq");
    EXPECT_EQ(r.Header("VR_M_ST"), "vidro");
    EXPECT_EQ(r.Header("VR_M_DV"), "vrMobile");
    EXPECT_EQ(r.Header("VR_M_OS"), "android");
    EXPECT_EQ(r.Header("VR_M_TK"), "tok-1");
    EXPECT_EQ(r.Header("VR_M_UUID").size(), 32u);
    EXPECT_EQ(second.user.userId, "202");
}

TEST_F(DispatchTest, PostBodyKeepsTheDictionaryOrder) {
    server.OnJson("/vr/user/change", {{"code", "0"}, {"body", nullptr}});
    LogIn();
    Outcome a, b;
    // curUserId leaves the body and travels in the query, while the other entries keep the order
    // they were given in, the null among them. The empty Json of the second call gives no body and
    // no Content-Type.
    PostEmpty(
        a, Json{{"userId", "202"}, {"curUserId", "101"}, {"opType", 1}, {"flag", true}, {"none", nullptr}});
    PostEmpty(b, Json());
    ASSERT_TRUE(WaitFor([&] { return a.total() + b.total() == 2; }));
    auto requests = server.RequestsTo("/vr/user/change");
    ASSERT_EQ(requests.size(), 2u);
    // Both calls are under way together and may arrive in either order, so the body tells them
    // apart.
    const auto& withBody = requests[0].body.empty() ? requests[1] : requests[0];
    const auto& without = requests[0].body.empty() ? requests[0] : requests[1];
    EXPECT_EQ(withBody.body, R"({"userId":"202","opType":1,"flag":true,"none":null})");
    EXPECT_EQ(withBody.Header("Content-Type"), "application/json");
    EXPECT_EQ(without.body, "");
    EXPECT_EQ(without.Header("Content-Type"), "");
    // only ts, curUserId, lang and sign travel in the query
    std::vector<std::string> keys;
    for (const auto& [k, v] : withBody.query)
        keys.push_back(k);
    EXPECT_THAT(keys, ElementsAre("ts", "curUserId", "lang", "sign"));
}

TEST_F(DispatchTest, FailingStatusIsSentFourTimesThenFails) {
    server.On("/vr/user/info", [](const FakeApiServer::Request&) { return Raw(500, "oops"); });
    Outcome out;
    GetUser(out);
    ASSERT_TRUE(WaitFor([&] { return out.total() == 1; }));
    Settle();
    // One original and three resends make 4. Settle has given a fifth request or a second failure
    // the time to show.
    EXPECT_EQ(server.RequestsTo("/vr/user/info").size(), 4u);
    EXPECT_THAT(out.failures, ElementsAre("NetWork Error: HTTP 500"));
    // every resend is the same request: same query, same headers
    auto requests = server.RequestsTo("/vr/user/info");
    EXPECT_EQ(requests[0].target, requests[3].target);
    EXPECT_EQ(requests[0].Header("VR_M_TS"), requests[3].Header("VR_M_TS"));
    // The network is up, so the call ends as a failure and is not offered for a retry.
    EXPECT_EQ(waitUi->popupsOpened, 0);
}

TEST_F(DispatchTest, TimeOutsAreResentThenFail) {
    server.On("/vr/user/info", [](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply = FakeApiServer::Reply::Json({{"code", "0"}});
        // Has to be longer than the configured time-out. If it were shorter, the first answer
        // would arrive in time and nothing would be resent.
        reply.delaySeconds = 0.5;
        return reply;
    });
    Outcome out;
    GetUser(out);
    ASSERT_TRUE(WaitFor([&] { return out.total() == 1; }));
    EXPECT_EQ(server.RequestsTo("/vr/user/info").size(), 4u);
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_THAT(out.failures[0], HasSubstr("NetWork Error"));
}

TEST_F(DispatchTest, OfflineFailuresGatherInOnePopupAndRetryAsFreshCalls) {
    auto drop = [](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.fault = FakeApiServer::Fault::Drop;
        return reply;
    };
    for (const char* path : {"/vr/a", "/vr/b", "/vr/c"})
        server.On(path, drop);
    // From here on a dropped connection counts as being offline, and the call is parked in the
    // pop-up instead of being resent. That is why /vr/a sees one request now and one after the
    // retry, 2 in all.
    world.network().Set(engine::NetworkReachability::NotReachable);
    Outcome a, b, c;
    GetUser(a, false, "/vr/a");
    // The calls fail one after another, each wait making sure of one failure before the next call
    // is sent. Sent together they could fail in any order, and the order checked after the retry
    // would mean nothing.
    ASSERT_TRUE(WaitFor([&] { return RequestFailurePopPanel::IsCollecting(); }));
    PostEmpty(b, Json{{"n", 2}}, "/vr/b");
    ASSERT_TRUE(WaitFor([&] { return world.log().Matching("网络异常：").size() == 2; }));
    GetUser(c, false, "/vr/c");
    ASSERT_TRUE(WaitFor([&] { return world.log().Matching("网络异常：").size() == 3; }));
    Settle();
    EXPECT_EQ(waitUi->popupsOpened, 1);
    // Parked calls have neither succeeded nor failed; their callers are still waiting.
    EXPECT_EQ(a.total() + b.total() + c.total(), 0);
    auto before = server.RequestsTo("/vr/a");

    // Answers and network are put right before the button is pressed. Otherwise the calls would
    // fail and be parked once more.
    OkUser("/vr/a");
    OkUser("/vr/c");
    server.OnJson("/vr/b", {{"code", "0"}});
    world.network().Set(engine::NetworkReachability::ViaLocalAreaNetwork);
    world.Advance(2); // a new second: the resent calls carry a new time stamp
    world.log().Clear();
    // The sent lines are read right after the press with no wait between, so all three calls must
    // go out within PressRetry. The log was cleared just before and holds their lines alone.
    waitUi->PressRetry();
    // sent again at once, in the order they failed
    auto sent = world.log().Matching("url:");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_THAT(sent[0], HasSubstr("/vr/a?"));
    EXPECT_THAT(sent[1], HasSubstr("/vr/b?"));
    EXPECT_THAT(sent[2], HasSubstr("/vr/c?"));
    ASSERT_TRUE(WaitFor([&] { return a.total() + b.total() + c.total() == 3; }));
    EXPECT_EQ(a.successes + b.successes + c.successes, 3);
    auto after = server.RequestsTo("/vr/a");
    ASSERT_EQ(after.size(), 2u);
    // A retry from the pop-up is a new call, unlike a resend after an error status: it takes a new
    // time stamp, and since ts is part of the query the target changes with it.
    EXPECT_NE(after[1].Header("VR_M_TS"), before[0].Header("VR_M_TS"));
    EXPECT_NE(after[1].target, before[0].target);
    EXPECT_FALSE(RequestFailurePopPanel::IsCollecting());
}

TEST_F(DispatchTest, CallsParkedInAPopupThatGoesAwayUnpressedFail) {
    auto drop = [](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.fault = FakeApiServer::Fault::Drop;
        return reply;
    };
    server.On("/vr/a", drop);
    server.On("/vr/b", drop);
    world.network().Set(engine::NetworkReachability::NotReachable);
    Outcome a, b;
    GetUser(a, false, "/vr/a");
    PostEmpty(b, Json{{"n", 1}}, "/vr/b");
    ASSERT_TRUE(WaitFor([&] { return world.log().Matching("网络异常：").size() == 2; }));
    EXPECT_EQ(a.total() + b.total(), 0);
    // Ends the parked calls on the spot, as no wait follows. Each caller gets one failure with the
    // same text; without it a caller would wait for an answer that cannot come any more.
    waitUi->Dismiss();
    ASSERT_EQ(a.failures.size(), 1u);
    EXPECT_THAT(a.failures[0], HasSubstr(QHHTTPTexts::NetWorkError));
    EXPECT_EQ(b.failures, a.failures);
    EXPECT_EQ(a.successes + b.successes, 0);
    EXPECT_FALSE(RequestFailurePopPanel::IsCollecting());
}

TEST_F(DispatchTest, AnswerThatArrivedWhileOfflineIsHandled) {
    server.On("/vr/user/info", [this](const FakeApiServer::Request&) {
        // The network is reported as lost while the answer is still to be sent. An answer that
        // gets through counts whatever the reachability says, and the pop-up is left for calls
        // that failed.
        world.network().Set(engine::NetworkReachability::NotReachable);
        return FakeApiServer::Reply::Json({{"code", "0"}, {"body", {{"user", {{"userId", "202"}}}}}});
    });
    Outcome out;
    GetUser(out);
    ASSERT_TRUE(WaitFor([&] { return out.total() == 1; }));
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(waitUi->popupsOpened, 0);
}

TEST_F(DispatchTest, CarrierNetworkOpensNoPopupAndEndsInFailure) {
    world.network().Set(engine::NetworkReachability::ViaCarrierDataNetwork);
    // Asks the pop-up directly, without a request: on a carrier network Open returns false and
    // shows nothing.
    EXPECT_FALSE(RequestFailurePopPanel::Open([] {}, [] {}));
    EXPECT_EQ(waitUi->popupsOpened, 0);
}

TEST_F(DispatchTest, AnswerCodes) {
    struct Case {
        Json answer;
        int successes;
        std::string failure;
        bool loggedIn;
    };
    // The code 0 means success both as text and as a number. Codes 10003 and 20111 also end the
    // session, while 500 leaves it alone; all three hand msg to the caller. In the last row the
    // code is 0 but the body has the wrong shape, which makes the call fail without touching the
    // login.
    const Case cases[] = {
        {{{"code", "0"}, {"body", {{"user", {{"userId", "202"}}}}}}, 1, "", true},
        {{{"code", 0}, {"body", {{"user", {{"userId", "202"}}}}}}, 1, "", true},
        {{{"code", "500"}, {"msg", "busy"}}, 0, "busy", true},
        {{{"code", "10003"}, {"msg", "ended"}}, 0, "ended", false},
        {{{"code", "20111"}, {"msg", "deleted"}}, 0, "deleted", false},
        {{{"code", "0"}, {"body", "not a record"}}, 0, "expected an object", true},
    };
    for (const auto& c : cases) {
        // Two of the rows log the user out, so each round starts with a new login. Otherwise a
        // later row that expects to be logged in would fail because of the one before it.
        LogIn();
        server.OnJson("/vr/user/info", c.answer);
        Outcome out;
        GetUser(out);
        ASSERT_TRUE(WaitFor([&] { return out.total() == 1; })) << c.answer.dump();
        EXPECT_EQ(out.successes, c.successes) << c.answer.dump();
        if (!c.failure.empty()) {
            ASSERT_EQ(out.failures.size(), 1u);
            EXPECT_THAT(out.failures[0], HasSubstr(c.failure));
        }
        EXPECT_EQ(ZAVUserSessionManager::IsLogin(), c.loggedIn) << c.answer.dump();
    }
    // A body that cannot be parsed ends as one failure even though the status is 200.
    server.On("/vr/user/info", [](const FakeApiServer::Request&) { return Raw(200, "{not json"); });
    Outcome garbage;
    GetUser(garbage);
    ASSERT_TRUE(WaitFor([&] { return garbage.total() == 1; }));
    EXPECT_EQ(garbage.failures.size(), 1u);
}

TEST_F(DispatchTest, ThrowingSuccessIsLoggedAndNotFailed) {
    OkUser();
    int failures = 0;
    bool called = false;
    QHHTTP::GET<UserResult>(
        Url("/vr/user/info"), Json(),
        [&](const UserResult&) {
            // Once this callback is entered the call has been answered. What it throws is caught
            // and logged; handing it to the failure callback would give the caller two answers to
            // one call.
            called = true;
            throw std::runtime_error("screen broke");
        },
        [&](const std::string&) { ++failures; });
    ASSERT_TRUE(WaitFor([&] { return called; }));
    Settle();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(world.log().Contains("screen broke"));
}

TEST_F(DispatchTest, ExpiredTokenRefreshesOnceAndResendsTheSameQuery) {
    LogIn();
    std::atomic<int> refreshes{0};
    server.On("/vr/user/refreshToken", [&](const FakeApiServer::Request&) {
        ++refreshes;
        FakeApiServer::Reply reply = FakeApiServer::Reply::Json(
            {{"code", "0"}, {"body", {{"accessToken", "tok-2"}, {"refreshToken", "r-2"}}}});
        // Keeps the refresh under way while the second call receives its own 10002, so that this
        // call has to join the running refresh instead of starting another.
        reply.delaySeconds = 0.1;
        return reply;
    });
    server.On("/vr/user/info", [](const FakeApiServer::Request& r) {
        if (r.Header("VR_M_TK") == "tok-2")
            return FakeApiServer::Reply::Json({{"code", "0"}, {"body", {{"user", {{"userId", "202"}}}}}});
        return FakeApiServer::Reply::Json({{"code", "10002"}, {"msg", "expired"}});
    });
    Outcome a, b;
    GetUser(a);
    GetUser(b);
    ASSERT_TRUE(WaitFor([&] { return a.total() + b.total() == 2; }));
    EXPECT_EQ(refreshes.load(), 1);
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(b.successes, 1);
    auto requests = server.RequestsTo("/vr/user/info");
    // Two originals and two resends. The originals come first, since no resend can go out before
    // the delayed refresh is answered. The resends may follow in either order, hence the unordered
    // comparison.
    ASSERT_EQ(requests.size(), 4u);
    // the resent requests are the old ones: same query and VR_M_TS, only the token changed
    std::vector<std::string> firstTargets{requests[0].target, requests[1].target};
    EXPECT_THAT(firstTargets, ::testing::UnorderedElementsAre(requests[2].target, requests[3].target));
    EXPECT_EQ(requests[2].Header("VR_M_TK"), "tok-2");
    EXPECT_EQ(ZAVUserSessionManager::GetToken(), "tok-2");
    auto refresh = server.RequestsTo("/vr/user/refreshToken");
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0].body, R"({"refreshToken":"refresh-1"})");
    // The refresh itself travels with the old token, which is still the one in the session at that
    // moment.
    EXPECT_EQ(refresh[0].Header("VR_M_TK"), "tok-1");
}

TEST_F(DispatchTest, AServerThatAnswers10002ForEverGetsOneRefreshPerCall) {
    LogIn();
    server.OnJson("/vr/user/info", {{"code", "10002"}, {"msg", "expired"}});
    auto pairs = std::make_shared<std::atomic<int>>(0);
    server.On("/vr/user/refreshToken", [pairs](const FakeApiServer::Request&) {
        // Each refresh hands out a new pair, tok-r1 and r-1 first, so the refresh succeeds and it
        // is the call that keeps being refused. It is sent once more, meets 10002 again and then
        // ends: 2 requests, 1 refresh. Without this limit refresh and resend would follow each
        // other for ever.
        std::string n = std::to_string(++*pairs);
        return FakeApiServer::Reply::Json(
            {{"code", "0"}, {"body", {{"accessToken", "tok-r" + n}, {"refreshToken", "r-" + n}}}});
    });
    Outcome out;
    GetUser(out);
    ASSERT_TRUE(WaitFor([&] { return out.total() == 1; }));
    Settle();
    EXPECT_THAT(out.failures, ElementsAre(QHHTTPTexts::RefreshFailed));
    EXPECT_EQ(pairs->load(), 1);
    EXPECT_EQ(server.RequestsTo("/vr/user/info").size(), 2u);
}

TEST_F(DispatchTest, FailedRefreshEndsTheWaitingCall) {
    LogIn();
    server.OnJson("/vr/user/info", {{"code", "10002"}, {"msg", "expired"}});
    // an expired answer to the refresh itself must not start another refresh
    server.OnJson("/vr/user/refreshToken", {{"code", "10002"}, {"msg", "expired"}});
    Outcome out;
    GetUser(out);
    ASSERT_TRUE(WaitFor([&] { return out.total() == 1; }));
    Settle();
    // The caller hears that the refresh failed, not the server's "expired".
    EXPECT_THAT(out.failures, ElementsAre(QHHTTPTexts::RefreshFailed));
    EXPECT_EQ(server.RequestsTo("/vr/user/refreshToken").size(), 1u);
}

// A screen that calls the server: its callbacks are owned by it and write into it, so a callback that
// reached it after it was freed would be a use-after-free.
struct Screen final : engine::Object {
    explicit Screen(bool cancelsOnClose) : cancelsOnClose(cancelsOnClose) {}
    // A screen can leave in two ways. With the flag it cancels its call; without it the call is
    // left running, and the owner given along with the callbacks has to keep them from being run.
    ~Screen() override {
        if (cancelsOnClose && call)
            call->Cancel();
    }
    bool cancelsOnClose;
    QHRequestHandle call;
    int answers{0};
};

TEST_F(DispatchTest, ACallWhoseCallerIsGoneEndsWhereverItWaits) {
    // answers held by the test arrive when it lets them, not after a time-out
    NetConfig::Current().timeoutSeconds = 5;
    std::unique_ptr<Gate> gate;
    // Wait() is taken when held is called, not when the request arrives, so each round has to
    // create its Gate before serve runs. The handler then keeps its answer back until that gate is
    // opened.
    auto held = [&](FakeApiServer::Reply reply) {
        return [wait = gate->Wait(), reply](const FakeApiServer::Request&) {
            wait();
            return reply;
        };
    };
    FakeApiServer::Reply dropped;
    dropped.fault = FakeApiServer::Fault::Drop;
    auto expired = FakeApiServer::Reply::Json({{"code", "10002"}, {"msg", "expired"}});
    auto refreshed = FakeApiServer::Reply::Json(
        {{"code", "0"}, {"body", {{"accessToken", "tok-2"}, {"refreshToken", "r-2"}}}});
    std::size_t sentBefore = 0, refreshesBefore = 0;
    // The server remembers its requests across the rounds, so each round notes the number at its
    // start and counts from there.
    auto sent = [&] { return server.RequestsTo("/vr/w").size() - sentBefore; };
    auto refreshing = [&] {
        return server.RequestsTo("/vr/user/refreshToken").size() - refreshesBefore == 1;
    };
    auto offline = [&] {
        server.On("/vr/w", [dropped](const FakeApiServer::Request&) { return dropped; });
        world.network().Set(engine::NetworkReachability::NotReachable);
    };
    auto parked = [] { return RequestFailurePopPanel::IsCollecting(); };
    // serve prepares the server and the network, and reached tells that the call has come to the
    // place under test. An ASSERT that fails inside one of these lambdas leaves the lambda, not
    // the test.
    struct Point {
        const char* name;
        std::function<void()> serve;
        // the call waits there now
        std::function<bool()> reached;
        // what would move the call on, done once its caller has gone
        std::function<void()> goOn;
    };
    const Point points[] = {
        {"in flight",
         [&] {
             server.On("/vr/w", held(FakeApiServer::Reply::Json({{"code", "0"}})));
         },
         [&] { return sent() == 1; }, [] {}},
        {"between resends", [&] { server.On("/vr/w", held(Raw(500, "busy"))); }, [&] { return sent() == 1; },
         [] {}},
        {"waiting for its token refresh",
         [&] {
             server.On("/vr/w", [expired](const FakeApiServer::Request&) { return expired; });
             // The held answer keeps the call waiting for its refresh until the gate opens. The
             // token turning into tok-2 afterwards shows that the refresh runs to its end although
             // the call that started it has lost its caller.
             server.On("/vr/user/refreshToken", held(refreshed));
         },
         refreshing,
         [&] { ASSERT_TRUE(WaitFor([] { return ZAVUserSessionManager::GetToken() == "tok-2"; })); }},
        {"waiting for a token refresh that fails",
         [&] {
             server.On("/vr/w", [expired](const FakeApiServer::Request&) { return expired; });
             server.On("/vr/user/refreshToken",
                       held(FakeApiServer::Reply::Json({{"code", "500"}, {"msg", "no"}})));
         },
         refreshing,
         [&] {
             // the refresh's answer has been read
             ASSERT_TRUE(WaitFor([&] {
                 // A failed refresh brings no new token to wait for, so its end is looked for in
                 // the log. The line has to name the refresh path, so that a line about another
                 // request does not count.
                 auto read = world.log().Matching("req uri: ");
                 return std::any_of(read.begin(), read.end(), [](const std::string& line) {
                     return line.find("/vr/user/refreshToken") != std::string::npos;
                 });
             }));
         }},
        {"parked in the retry pop-up, then pressed", offline, parked,
         [&] {
             // The network is back before the press, so a call that was wrongly sent again would
             // reach the server and be counted.
             world.network().Set(engine::NetworkReachability::ViaLocalAreaNetwork);
             waitUi->PressRetry();
         }},
        {"parked in the retry pop-up, which goes away", offline, parked, [&] { waitUi->Dismiss(); }},
    };
    server.OnJson("/vr/fence", {{"code", "0"}});
    for (bool cancels : {true, false}) {
        // Two ways of leaving and six places to wait make 12 rounds.
        for (const auto& point : points) {
            SCOPED_TRACE(std::string(point.name) +
                         (cancels ? ": cancelled as its screen closes" : ": screen freed"));
            LogIn();
            world.log().Clear();
            gate = std::make_unique<Gate>();
            sentBefore = server.RequestsTo("/vr/w").size();
            refreshesBefore = server.RequestsTo("/vr/user/refreshToken").size();
            point.serve();
            // Kept outside the screen, so that it can still be read after the screen has been
            // freed.
            int answered = 0;
            auto screen = std::make_unique<Screen>(cancels);
            Screen* s = screen.get();
            // The lambdas hold s as a plain pointer and cannot notice its end themselves. The
            // owner passed beside each of them is what lets the call find out before running them.
            s->call = QHHTTP::GET<QHEmptyBody>(Url("/vr/w"), Json(),
                                               {s,
                                                [s, &answered](const QHEmptyBody&) {
                                                    ++answered;
                                                    ++s->answers;
                                                }},
                                               {s, [s, &answered](const std::string&) {
                                                    ++answered;
                                                    ++s->answers;
                                                }});
            ASSERT_TRUE(WaitFor(point.reached));
            // Taken while the screen still exists, because the handle goes with it. Afterwards
            // this is the test's way to see whether the request is still running.
            auto request = s->call->originRequest;
            auto sentBeforeLeaving = sent();
            // The screen goes before the gate opens and before goOn, so the answer or the press of
            // the button meets a call whose caller has already left.
            screen.reset();
            gate->Open();
            point.goOn();
            // What was still under way for the call arrives; a request sent after that shows that nothing was
            // sent again for the call meanwhile.
            ASSERT_TRUE(WaitFor([&] { return !request->inFlight(); }));
            bool fenced = false;
            QHHTTP::GET<QHEmptyBody>(
                Url("/vr/fence"), Json(), [&](const QHEmptyBody&) { fenced = true; },
                [&](const std::string&) { fenced = true; });
            ASSERT_TRUE(WaitFor([&] { return fenced; }));
            Settle();
            EXPECT_EQ(answered, 0);
            // In the round between resends, for example, a call with a living caller would have
            // come to 4 requests; this one stays at the 1 it had.
            EXPECT_EQ(sent(), sentBeforeLeaving);
            EXPECT_FALSE(RequestFailurePopPanel::IsCollecting());
            // The offline rounds leave the network down, and the next round needs it up for its
            // own start.
            world.network().Set(engine::NetworkReachability::ViaLocalAreaNetwork);
            ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
        }
    }
}

TEST_F(DispatchTest, UntypedAnswers) {
    struct Case {
        Json answer;
        std::string failure; // empty: success
    };
    const Case cases[] = {
        {{{"code", "0"}, {"body", {1, 2}}}, ""},
        {{{"code", "7"}}, "NetWork Error"},
        {{{"code", "7"}, {"msg", "nope"}}, "nope"},
        {{{"msg", "no code"}}, QHHTTPTexts::NoCode},
    };
    for (const auto& c : cases) {
        server.OnJson("/vr/feed/plus", c.answer);
        Outcome out;
        // GETPLUS hands over the whole answer with its code, not just the body. A code other than
        // 0 fails with msg, or with a general text when there is none, and an answer without a
        // code has a text of its own.
        QHHTTP::GETPLUS(
            Url("/vr/feed/plus"), Json(),
            [&](const Json& tree) {
                ++out.successes;
                out.tree = tree;
            },
            [&](const std::string& m) { out.failures.push_back(m); });
        ASSERT_TRUE(WaitFor([&] { return out.total() == 1; })) << c.answer.dump();
        // Both trees are parsed again as plain nlohmann::json, which sorts its keys, so a
        // different key order does not count as a difference.
        if (c.failure.empty())
            EXPECT_EQ(nlohmann::json::parse(out.tree.dump()), nlohmann::json::parse(c.answer.dump()));
        else
            EXPECT_THAT(out.failures, ElementsAre(c.failure));
    }
}

TEST_F(DispatchTest, WaitViewFollowsTheCallThatShowedItLast) {
    // the slow call's answer comes when the test lets it, long before its time-out
    NetConfig::Current().timeoutSeconds = 5;
    OkUser("/vr/a");
    Gate gate;
    server.On("/vr/b", [wait = gate.Wait()](const FakeApiServer::Request&) {
        wait();
        return FakeApiServer::Reply::Json({{"code", "0"}, {"body", {{"user", nullptr}}}});
    });
    Outcome quiet;
    GetUser(quiet, false, "/vr/a");
    ASSERT_TRUE(WaitFor([&] { return quiet.total() == 1; }));
    EXPECT_EQ(waitUi->shows, 0);

    Outcome slow, fast;
    GetUser(slow, true, "/vr/b");
    EXPECT_TRUE(waitUi->showing);
    GetUser(fast, true, "/vr/a");
    // The view is showing already, so the second call does not show it again but puts its own
    // address in place of the first. From then on the view follows the later call.
    EXPECT_EQ(waitUi->shows, 1);
    EXPECT_EQ(QHHTTP::NetWaitUrl(), Url("/vr/a"));
    ASSERT_TRUE(WaitFor([&] { return fast.total() == 1; }));
    EXPECT_FALSE(waitUi->showing);
    // the first call's answer finds the view hidden already and leaves it alone
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return slow.total() == 1; }));
    EXPECT_EQ(slow.successes, 1);
    // The fast call's answer made this 1, and the slow call's answer added nothing.
    EXPECT_EQ(waitUi->hides, 1);

    // the answer of the call that showed the view first leaves it showing for the later one
    Gate second;
    server.On("/vr/b", [wait = second.Wait()](const FakeApiServer::Request&) {
        wait();
        return FakeApiServer::Reply::Json({{"code", "0"}, {"body", {{"user", nullptr}}}});
    });
    // The same two paths the other way round: the held call now asks last, so the view has to wait
    // for it.
    Outcome first, last;
    GetUser(first, true, "/vr/a");
    GetUser(last, true, "/vr/b");
    ASSERT_TRUE(WaitFor([&] { return first.total() == 1; }));
    EXPECT_TRUE(waitUi->showing);
    second.Open();
    ASSERT_TRUE(WaitFor([&] { return last.total() == 1; }));
    EXPECT_EQ(last.successes, 1);
    EXPECT_FALSE(waitUi->showing);
    // One request in each half of the test. Had a held answer run into the time-out, /vr/b would
    // have been resent and the count would be higher.
    EXPECT_EQ(server.RequestsTo("/vr/b").size(), 2u);
}

TEST_F(DispatchTest, UploadOfflineFailsWithoutPopupAndInvalidUrlSendsNothing) {
    world.network().Set(engine::NetworkReachability::NotReachable);
    server.On("/vr/up", [](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.fault = FakeApiServer::Fault::Drop;
        return reply;
    });
    Outcome up;
    QHHTTP::Upload<QHEmptyBody>(
        Url("/vr/up"), "headphoto", "PNGDATA", nullptr, Json(), [&](const QHEmptyBody&) { ++up.successes; },
        [&](const std::string& m) { up.failures.push_back(m); });
    ASSERT_TRUE(WaitFor([&] { return up.total() == 1; }));
    EXPECT_EQ(waitUi->popupsOpened, 0);
    // An upload is neither parked nor resent: the dropped connection ends it as a failure after a
    // single request.
    ASSERT_EQ(server.RequestsTo("/vr/up").size(), 1u);
    ASSERT_EQ(server.RequestsTo("/vr/up")[0].parts.size(), 1u);
    EXPECT_EQ(server.RequestsTo("/vr/up")[0].parts[0].name, "headphoto");

    Outcome none;
    // The failure is there by the time GET returns, as no wait follows. With no call under way
    // there is nothing to cancel, and the handle is null.
    auto handle = QHHTTP::GET<UserResult>(
        "", Json(), [&](const UserResult&) { ++none.successes; },
        [&](const std::string& m) { none.failures.push_back(m); });
    EXPECT_EQ(handle, nullptr);
    EXPECT_THAT(none.failures, ElementsAre(QHHTTPTexts::InvalidUrl));
}

TEST_F(DispatchTest, UploadProgressReachesACallerThatKeepsNoHandle) {
    server.OnJson("/vr/up", {{"code", "0"}});
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    Outcome out;
    // The handle is dropped right here, so the progress callback has to be kept alive by the
    // running upload and not by the caller.
    QHHTTP::Upload<QHEmptyBody>(
        Url("/vr/up"), "headphoto", std::string(20000, 'p'),
        [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); }, Json(),
        [&](const QHEmptyBody&) { ++out.successes; },
        [&](const std::string& m) { out.failures.push_back(m); });
    ASSERT_TRUE(WaitFor([&] { return out.total() == 1; }));
    Settle();
    EXPECT_EQ(out.successes, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second);
    // The total covers the whole request body with its multipart framing, hence more than the
    // 20000 bytes of the file itself.
    EXPECT_GT(progress.back().second, 20000);
}

TEST_F(DispatchTest, LogsMaskTokensAndPersonalValues) {
    LogIn(MakeLogin("101", "secret-access"));
    // The quote inside the access token is escaped in the JSON text. Masking that stopped at the
    // first quote character would leave quoted-tail in the log, which is why the list below looks
    // for that piece on its own.
    server.OnJson("/vr/user/login", {{"code", "0"},
                                     {"body",
                                      {{"accessToken", "new-access\"quoted-tail"},
                                       {"refreshToken", "new-refresh"},
                                       {"securityToken", "sts"},
                                       {"user", {{"email", "lin@mail.example"}}}}}});
    Outcome out;
    QHHTTP::GET<LoginResult>(
        Url("/vr/user/login"),
        Json{{"phone", "13800138000"}, {"verificationCode", "123456"}, {"address", "wu@mail.example"}},
        [&](const LoginResult&) { ++out.successes; },
        [&](const std::string& m) { out.failures.push_back(m); });
    ASSERT_TRUE(WaitFor([&] { return out.total() == 1; }));
    std::string text = world.log().Text();
    // Shows that the answer was logged at all. Without this an empty log would pass the checks
    // below.
    EXPECT_TRUE(world.log().Contains("req resp: "));
    // Values from the query may be logged in escaped form, so mail addresses are also looked for
    // with %40 in place of the @. The short value sts is looked for with its quotes, since the
    // three letters alone could turn up in other text.
    for (const char* secret :
         {"secret-access", "new-access", "quoted-tail", "new-refresh", "\"sts\"", "13800138000", "123456",
          "lin@mail.example", "lin%40mail.example", "wu%40mail.example"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

} // namespace
} // namespace vr::testing
