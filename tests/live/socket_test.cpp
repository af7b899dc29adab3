// The live socket client against a real WebSocket server on loopback: frames reach their listeners, a
// failure ends an attempt once, a bounded retry makes exactly its attempts with growing spacing, and a
// plain address is refused where the room's socket is secure.
#include "live/socket/IWebSocket.h"
#include "support/FakeWsServer.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

using namespace WebSocketProtocol;
using platform::testing::FakeWsServer;

class LiveSocket : public ::testing::Test {
protected:
    engine::testing::World world;
    FakeWsServer server;
    ~LiveSocket() override {
        IWebSocket::DestroyWebSocket();
        IWebSocket::SetRequireSecure(false);
        IWebSocket::AutoReconnect = false;
    }
    // Runs frames (virtual time goes on with them) until done or the real-time limit.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        return world.RunUntil(done, seconds);
    }
    std::optional<bool> ConnectNow(const std::string& url) {
        std::optional<bool> result;
        IWebSocket::Connect(url, [&result](bool ok) { result = ok; });
        Until([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(LiveSocket, TextAndBinaryFramesReachTheCommandsListeners) {
    std::vector<std::string> lines;
    int owner = 0;
    IWebSocket::AddMsgListener<WSChat>(WSCMD::Chat, &owner,
                                       [&](const WSChat& m) { lines.push_back(m.msgBody.body.msg); });
    ASSERT_EQ(ConnectNow(server.Url("/live?room=L1")), true);
    EXPECT_TRUE(IWebSocket::IsConnected());
    server.PushText(R"({"msgBody":{"type":2,"body":{"msg":"text"}}})");
    server.PushBinary(R"({"msgBody":{"type":2,"body":{"msg":"binary"}}})");
    server.PushText(R"({"msgBody":{"type":4,"body":{}}})"); // no listener: logged and dropped
    EXPECT_TRUE(Until([&] { return lines.size() == 2; }));
    EXPECT_EQ(lines, (std::vector<std::string>{"text", "binary"}));
    EXPECT_TRUE(Until([&] { return world.log().Contains("no listener for command 4"); }));
}

TEST_F(LiveSocket, ConnectingAgainDropsTheOldSocketSilently) {
    int notWork = 0;
    int id = IWebSocket::AddOnWebSocketNotWorkEvent([&] { ++notWork; });
    ASSERT_EQ(ConnectNow(server.Url()), true);
    ASSERT_EQ(ConnectNow(server.Url()), true);
    EXPECT_TRUE(server.WaitForEnded(1));
    world.RunFrames(20);
    EXPECT_EQ(notWork, 0);
    IWebSocket::RemoveOnWebSocketNotWorkEvent(id);
}

TEST_F(LiveSocket, AFailedAttemptReportsFalseOnce) {
    server.SetMode(FakeWsServer::Mode::Error);
    int results = 0;
    IWebSocket::Connect(server.Url(), [&](bool ok) {
        EXPECT_FALSE(ok);
        ++results;
    });
    EXPECT_TRUE(Until([&] { return results > 0; }));
    world.RunFrames(30);
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(IWebSocket::IsConnected());
}

TEST_F(LiveSocket, BoundedRetryMakesItsAttemptsWithGrowingSpacingThenGivesUp) {
    server.SetMode(FakeWsServer::Mode::Refuse);
    ASSERT_EQ(ConnectNow(server.Url()), false);
    int before = IWebSocket::attempts();
    std::vector<bool> ends;
    double started = engine::Time::time();
    IWebSocket::TryReconnect([&](bool ok) { ends.push_back(ok); }, 4);
    EXPECT_TRUE(Until([&] { return !ends.empty(); }, 30));
    double took = engine::Time::time() - started;
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(IWebSocket::attempts() - before, 4);
    // spacings of 1, 2 and 4 s, each within +-25%
    EXPECT_GE(took, 7 * 0.75);
    EXPECT_LE(took, 7 * 1.25 + 1);
    EXPECT_FALSE(IWebSocket::IsRetrying());
    world.Advance(20);
    EXPECT_EQ(IWebSocket::attempts() - before, 4); // nothing after the give-up
}

TEST_F(LiveSocket, ARetryEndsWithTrueWhenTheServerComesBack) {
    server.SetMode(FakeWsServer::Mode::Refuse);
    ASSERT_EQ(ConnectNow(server.Url()), false);
    std::vector<bool> ends;
    int before = IWebSocket::attempts();
    IWebSocket::TryReconnect([&](bool ok) { ends.push_back(ok); }, 5);
    EXPECT_TRUE(Until([&] { return IWebSocket::attempts() - before >= 2; }, 10));
    server.SetMode(FakeWsServer::Mode::Accept);
    EXPECT_TRUE(Until([&] { return !ends.empty(); }, 30));
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_TRUE(IWebSocket::IsConnected());
    EXPECT_FALSE(IWebSocket::IsRetrying());
}

TEST_F(LiveSocket, ADroppedSocketRaisesNotWorkingOnceAndReconnectsWithoutAStorm) {
    int notWork = 0;
    std::vector<bool> ends;
    int id = IWebSocket::AddOnWebSocketNotWorkEvent([&] {
        ++notWork;
        IWebSocket::TryReconnect([&](bool ok) { ends.push_back(ok); }, 5);
    });
    IWebSocket::AutoReconnect = true; // the client's own retry stays out while the room's runs
    ASSERT_EQ(ConnectNow(server.Url()), true);
    int before = IWebSocket::attempts();
    server.Drop();
    EXPECT_TRUE(Until([&] { return !ends.empty(); }));
    // the server counts a connection once its side of the upgrade is done, which may be after the client
    // saw the open
    EXPECT_TRUE(Until([&] { return server.connections() >= 2; }));
    world.RunFrames(30);
    EXPECT_EQ(notWork, 1);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(IWebSocket::attempts() - before, 1);
    EXPECT_EQ(server.connections(), 2);
    IWebSocket::RemoveOnWebSocketNotWorkEvent(id);
}

TEST_F(LiveSocket, APlainAddressIsRefusedWhereTheRoomIsSecure) {
    IWebSocket::SetRequireSecure(true);
    EXPECT_EQ(ConnectNow(server.Url()), false);
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(world.log().Contains("the room's socket is secure"));
    std::optional<bool> other;
    IWebSocket::Connect("http://127.0.0.1:1/", [&](bool ok) { other = ok; });
    EXPECT_EQ(other, false);
    // a retry finds nothing to retry: it ends at once
    std::vector<bool> ends;
    IWebSocket::TryReconnect([&](bool ok) { ends.push_back(ok); }, 5);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST_F(LiveSocket, AHugeFrameEndsTheConnectionAndReachesNoListener) {
    int calls = 0, owner = 0, notWork = 0;
    IWebSocket::AddMsgListener<WSChat>(WSCMD::Chat, &owner, [&](const WSChat&) { ++calls; });
    int id = IWebSocket::AddOnWebSocketNotWorkEvent([&] { ++notWork; });
    ASSERT_EQ(ConnectNow(server.Url()), true);
    server.PushText(R"({"msgBody":{"type":2,"body":{"msg":")" + std::string(200000, 'x') + R"("}}})");
    server.PushText(R"({"msgBody":{"type":2,"body":{"msg":"after"}}})");
    EXPECT_TRUE(Until([&] { return notWork == 1; }));
    world.RunFrames(10);
    EXPECT_EQ(calls, 0);
    IWebSocket::RemoveOnWebSocketNotWorkEvent(id);
}

} // namespace
} // namespace vr
