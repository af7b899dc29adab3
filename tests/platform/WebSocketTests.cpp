/*
 * Runs the platform's WebSocket against a local fake server and checks the events an owner sees:
 * one open, frames in order, and a single close or error at the end. The fixture's Open creates a
 * socket, attaches handlers that write each event as a line, and connects; the tests then act on
 * the server or the socket and run frames until enough lines are there. After the expected last
 * event they run some more frames, so that a surplus event would show up in the comparison.
 */
#include "engine/core/MainThread.h"
#include "platform/Services.h"
#include "support/FakeWsServer.h"
#include "support/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using platform::WebSocket;
using platform::testing::FakeWsServer;

// Every event as one line, in arrival order.
struct Events {
    std::vector<std::string> lines;
    // Counts closes and errors together, since a connection may end in only one of them, and only
    // once.
    int terminal{0};
    bool offMainThread{false};
};

class WebSocketTest : public ::testing::Test {
protected:
    // Declared before the world, so it is destroyed after it and is still there while the world
    // shuts down.
    FakeWsServer server;
    engine::testing::World world;

    // Creates, wires and connects a socket. The caller's pointer is replaced by a new record, so
    // each socket writes to its own.
    std::unique_ptr<WebSocket> Open(const std::string& url, std::shared_ptr<Events>& events,
                                    platform::WebSocketOptions options = {}) {
        events = std::make_shared<Events>();
        auto socket = platform::Services::CreateWebSocket(url, options);
        // A copy of the pointer goes into the handlers, not the caller's reference, so the record
        // lives as long as any handler that writes to it.
        auto e = events;
        auto note = [e](std::string line) {
            e->offMainThread |= !engine::MainThread::IsMainThread();
            e->lines.push_back(std::move(line));
        };
        socket->onOpen = [note] { note("open"); };
        socket->onText = [note](const std::string& t) { note("text:" + t); };
        // Only the size is noted, so three bytes give "binary:3"; a test that cares about content
        // sets its own handler.
        socket->onBinary = [note](const std::string& b) { note("binary:" + std::to_string(b.size())); };
        socket->onClose = [note, e](int code, const std::string& reason) {
            ++e->terminal;
            note("close:" + std::to_string(code) + ":" + reason);
        };
        // The error's text is left out, so no test depends on its wording.
        socket->onError = [note, e](const std::string&) {
            ++e->terminal;
            note("error");
        };
        // Last, so that every handler is in place before the first event can come.
        socket->Connect();
        return socket;
    }

    // True once at least that many lines are there, false if the wait gives up. Surplus lines pass
    // here, so the tests compare the whole list afterwards.
    bool WaitFor(const std::shared_ptr<Events>& e, size_t count) {
        return world.RunUntil([&] { return e->lines.size() >= count; });
    }
};

TEST_F(WebSocketTest, ServerFramesArriveInOrderThenOneClose) {
    std::shared_ptr<Events> events;
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    std::string bytes("\x00\xff\x01{\"a\"", 7);
    std::string got;
    auto socket = Open(server.Url("/chat?room=1"), events);
    // Replaces the handler from Open to keep the bytes themselves. No binary frame has been pushed
    // yet, so none can reach the old one.
    socket->onBinary = [&, events](const std::string& b) {
        got = b;
        events->lines.push_back("binary");
    };
    ASSERT_TRUE(WaitFor(events, 1));
    EXPECT_EQ(socket->state(), platform::WebSocketState::Open);
    server.PushText(R"({"type":1})");
    server.PushBinary(bytes);
    server.PushText("second");
    server.Close(4001, "room closed");
    // Five lines: the open, two texts, one binary and the close.
    ASSERT_TRUE(WaitFor(events, 5));
    world.RunFrames(5);

    EXPECT_THAT(events->lines, ::testing::ElementsAre("open", R"(text:{"type":1})", "binary", "text:second",
                                                      "close:4001:room closed"));
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(server.lastTarget(), "/chat?room=1");
    EXPECT_EQ(socket->state(), platform::WebSocketState::Closed);
    EXPECT_FALSE(events->offMainThread);
}

TEST_F(WebSocketTest, ClientFramesReachTheServerAndItsCloseEndsWithOneClose) {
    std::shared_ptr<Events> events;
    auto socket = Open(server.Url(), events);
    // Before the connection is open a send is refused with false, and the server's list below
    // shows that it was not queued for later either.
    EXPECT_FALSE(socket->SendText("too early"));
    ASSERT_TRUE(WaitFor(events, 1));
    EXPECT_TRUE(socket->SendText(R"({"data":{"status":0}})"));
    EXPECT_TRUE(socket->SendBinary(std::string("\x01\x00\x02", 3)));
    // Both frames must have arrived before the close starts, as the checks below index them.
    ASSERT_TRUE(server.WaitForReceived(2));
    socket->Close(1000, "done");
    ASSERT_TRUE(WaitFor(events, 2));
    world.RunFrames(5);

    auto received = server.received();
    // The first of the pair is true for a text frame and false for a binary one.
    EXPECT_EQ(received[0], std::make_pair(true, std::string(R"({"data":{"status":0}})")));
    EXPECT_EQ(received[1], std::make_pair(false, std::string("\x01\x00\x02", 3)));
    EXPECT_THAT(events->lines, ::testing::ElementsAre("open", "close:1000:done"));
    EXPECT_FALSE(socket->SendText("after close"));
}

TEST_F(WebSocketTest, FailuresEndWithExactlyOneErrorAndNothingAfterIt) {
    struct Case {
        const char* name;
        FakeWsServer::Mode mode;
        std::string url;
        bool opens; // the failure comes after the socket opened
        // Called only when opens is true; the other cases leave it empty, and calling an empty
        // std::function throws.
        std::function<void()> breakIt;
    };
    // The first five fail before the socket opens, the last two after it. In the last one 0xC3
    // begins a two-byte UTF-8 character, but 0x28 cannot continue it, so the text is invalid.
    const Case cases[] = {
        {"refused upgrade", FakeWsServer::Mode::Refuse, server.Url(), false, {}},
        {"connection closed at once", FakeWsServer::Mode::Error, server.Url(), false, {}},
        {"nobody listening", FakeWsServer::Mode::Accept, "ws://127.0.0.1:1/", false, {}},
        {"not a ws address", FakeWsServer::Mode::Accept, "http://127.0.0.1/", false, {}},
        {"tls to a plain server",
         FakeWsServer::Mode::Accept,
         "wss://127.0.0.1:" + std::to_string(server.port()) + "/",
         false,
         {}},
        {"dropped after open", FakeWsServer::Mode::Accept, server.Url(), true, [this] { server.Drop(); }},
        {"text frame not UTF-8", FakeWsServer::Mode::Accept, server.Url(), true,
         [this] { server.PushRawText(std::string("\xc3\x28 bad", 6)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetMode(c.mode);
        std::shared_ptr<Events> events;
        auto socket = Open(c.url, events);
        if (c.opens) {
            ASSERT_TRUE(WaitFor(events, 1));
            c.breakIt();
        }
        // Waits for the end itself and not for a number of lines, which differs between the cases.
        ASSERT_TRUE(world.RunUntil([&] { return events->terminal > 0; }));
        world.RunFrames(10);
        EXPECT_EQ(events->terminal, 1);
        EXPECT_EQ(events->lines.back(), "error");
        // A socket that had opened gives "open" and "error", any other just "error".
        EXPECT_EQ(events->lines.size(), c.opens ? 2u : 1u);
        EXPECT_EQ(socket->state(), platform::WebSocketState::Closed);
    }
}

TEST_F(WebSocketTest, ADetachedOrDestroyedSocketReportsNothing) {
    std::shared_ptr<Events> events;
    auto socket = Open(server.Url(), events);
    ASSERT_TRUE(WaitFor(events, 1));
    server.PushText("queued before detach");
    ASSERT_TRUE(server.WaitForClient());
    // The test runs no frame between the push and this call, so the text cannot have been handed
    // to a handler yet.
    socket->DetachHandlers();
    socket->Close(1000, "");
    world.RunFrames(30);
    EXPECT_THAT(events->lines, ::testing::ElementsAre("open"));

    std::shared_ptr<Events> second;
    auto other = Open(server.Url(), second);
    other.reset(); // events already queued for it must not reach a destroyed socket
    world.RunFrames(30);
    // The record outlives the socket, because the test holds a pointer to it too.
    EXPECT_TRUE(second->lines.empty());
}

TEST_F(WebSocketTest, KeepAlivePingsGoOutWhileTheLineIsQuiet) {
    std::shared_ptr<Events> events;
    platform::WebSocketOptions options;
    options.pingInterval = 0.1;
    auto socket = Open(server.Url(), events, options);
    ASSERT_TRUE(WaitFor(events, 1));
    // Two pings show that the timer repeats and does not fire just once.
    ASSERT_TRUE(server.WaitForPings(2));
    world.RunFrames(2);
    // Pings stay below the handlers: they add no line.
    EXPECT_THAT(events->lines, ::testing::ElementsAre("open"));
}

} // namespace
