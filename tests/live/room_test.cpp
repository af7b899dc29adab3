// The room session against the fake API and WebSocket servers: joining, one heart-beat per room, the
// socket with its standing check, answers applied only to the room that asked, leaving, and the
// room's messages for this room only.
#include "live/LiveFixture.h"

#include <set>

namespace vr::testing {
namespace {

using WebSocketProtocol::RoomState;

TEST_F(LiveTest, AJoinReportsTheStateStartsTheHeartBeatAndConnectsTheSocket) {
    int ready = 0;
    ctrl->onWebSocketReady.Add(nullptr, [&] { ++ready; });
    Enter("L1");
    // The socket's address comes with the join answer, so a ready socket also shows that the
    // answer has been applied.
    ASSERT_TRUE(WaitFor([&] { return ready == 1; }));
    EXPECT_EQ(states, std::vector<std::string>{"Working:rtmp://media/L1"});
    // The whole parameter object is compared, so an extra key fails as well as a missing one.
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/join")[0]),
              (nlohmann::json{{"liveId", "L1"}, {"refer", 1}}));
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/online_report")[0]),
              (nlohmann::json{{"liveId", "L1"}, {"channel", 1}}));
    EXPECT_EQ(ws.lastTarget(), "/room?liveId=L1");
    EXPECT_EQ(ctrl->TotalOnlineCount(), 40);
    // The first audience page and the gift catalogue are expected to be in place by the time the
    // socket is ready.
    ASSERT_NE(ctrl->GetFirstPageMemberInfo("7"), nullptr);
    ASSERT_NE(ctrl->GetGift(3), nullptr);
    EXPECT_EQ(ctrl->GetGift(3)->Name, "Rose");
    EXPECT_EQ(ctrl->LiveUserId(), "502");
}

TEST_F(LiveTest, RejoiningKeepsOneHeartBeat) {
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return Count("/vr/live/online_report") == 1; }));
    for (int i = 0; i < 3; ++i) {
        Enter("L1");
        // Each join reports at once, so the count goes 2, 3, 4. Waiting here lets one join finish
        // before the next begins.
        ASSERT_TRUE(WaitFor([&, i] { return Count("/vr/live/online_report") == 2 + i; }));
    }
    int before = Count("/vr/live/online_report");
    // The beats fall at about 10, 20 and 30 s. If each of the four joins had left its own timer
    // running, there would be twelve.
    Spin(31);
    Settle();
    // 10 s apart: three in 31 s, however often the room was joined
    EXPECT_EQ(Count("/vr/live/online_report") - before, 3);
}

TEST_F(LiveTest, AnEndedRoomStartsNeitherHeartBeatNorSocket) {
    // Status 2 marks a live that has ended.
    Join("L1", 2);
    std::vector<std::string> joined;
    // EnterRoom is called directly to get hold of the join callback, since an ended room never
    // raises the ready event that other tests wait for.
    ctrl->EnterRoom(
        "L1", 1, [&](const LiveCommunicationCtrl::LiveEnterRoom& r) { joined.push_back(r.pullUrl); },
        [&](RoomState s, const std::string&) { states.push_back(std::string(RoomStateName(s))); });
    // The callback comes for an ended room too. Without this wait the zero counts below would also
    // hold before any answer had arrived.
    ASSERT_TRUE(WaitFor([&] { return !joined.empty(); }));
    Settle();
    EXPECT_EQ(states, std::vector<std::string>{"End"});
    EXPECT_EQ(Count("/vr/live/online_report"), 0);
    EXPECT_EQ(ws.connections(), 0);
}

TEST_F(LiveTest, APausedLiveReportsPauseAndStillConnects) {
    // The status is that of a running live; the third argument is what makes it paused.
    Join("L1", 1, 1);
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return ws.connections() == 1; }));
    EXPECT_EQ(states, std::vector<std::string>{"Pause:rtmp://media/L1"});
}

TEST_F(LiveTest, AJoinAnswerReachesOnlyTheRoomThatAskedForIt) {
    // L1's answer comes late, after the viewer has moved on to L2
    server.On("/vr/live/join", [this](const auto& r) {
        std::string id = Params(r).value("liveId", std::string());
        // L1's answer says that the live has ended, so if it were applied to L2 an extra End would
        // appear in states. The id in wsUrl lets lastTarget tell whose socket was opened.
        auto reply =
            platform::testing::FakeApiServer::Reply::Json(Envelope({{"pullUrl", "rtmp://media/" + id},
                                                                    {"liveStatus", id == "L1" ? 2 : 1},
                                                                    {"wsUrl", ws.Url("/" + id)},
                                                                    {"anchor", {{"userId", "502"}}}}));
        reply.delaySeconds = id == "L1" ? 0.4 : 0;
        return reply;
    });
    Enter("L1");
    // L1's request must have reached the server before L2 is entered, or there would be no late
    // answer to ignore.
    WaitFor([&] { return Count("/vr/live/join") == 1; });
    Enter("L2");
    ASSERT_TRUE(WaitFor([&] { return ws.connections() == 1; }));
    // The server's delay is real time, so a real sleep of 0.6 s outlasts the 0.4 s; the frames run
    // afterwards let the late answer reach the app.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Settle();
    EXPECT_EQ(states, std::vector<std::string>{"Working:rtmp://media/L2"});
    EXPECT_EQ(ctrl->CurrentLiveId(), "L2");
    EXPECT_EQ(ws.lastTarget(), "/L2");
    // Entering L2 leaves L1 by itself: the test never calls ExitRoom.
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/leave").at(0)), (nlohmann::json{{"liveId", "L1"}}));
}

TEST_F(LiveTest, AnAudiencePageOfARoomLeftSinceChangesNothing) {
    // L1's later page comes back after the viewer has moved on to L2, whose own first page counts 5
    server.On("/vr/live/audiences", [](const auto& r) {
        auto p = Params(r);
        bool first = p.value("liveId", std::string()) == "L1";
        auto reply = platform::testing::FakeApiServer::Reply::Json(
            Envelope({{"list", {{{"userId", first ? "8" : "9"}, {"nickname", first ? "Bo" : "Chen"}}}},
                      {"total", first ? 99 : 5}}));
        // Only L1's second page is delayed. The page is sent as a string, and reading a number
        // with a string default would throw.
        reply.delaySeconds = first && p.value("page", std::string()) == "2" ? 0.4 : 0;
        return reply;
    });
    int ready = 0;
    ctrl->onWebSocketReady.Add(nullptr, [&] { ++ready; });
    Enter("L1");
    // The socket and the audience list come from separate requests, so both are waited for.
    ASSERT_TRUE(WaitFor([&] { return ready == 1 && ctrl->TotalOnlineCount() == 99; }));
    int pages = 0;
    ctrl->RequestMemberList(2, [&](const std::vector<LiveCommunicationCtrl::Member>*) { ++pages; });
    // One request for the first page and one for the second: from here on the late page is under
    // way, and the room can be left.
    ASSERT_TRUE(WaitFor([&] { return Count("/vr/live/audiences") == 2; }));
    ctrl->ExitRoom();
    Enter("L2");
    ASSERT_TRUE(WaitFor([&] { return ready == 2 && ctrl->TotalOnlineCount() == 5; }));
    // the late page comes within the next second and a half, whenever frames run
    bool stale = false;
    for (int i = 0; i < 30; ++i) {
        world.RunFrames(1);
        // Looked at in every step, because a wrong 99 might be overwritten again before the loop
        // ends.
        stale = stale || ctrl->TotalOnlineCount() == 99;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The callback could be given a null list, but for a room that was left it is not called at
    // all.
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(stale);
    EXPECT_NE(ctrl->GetFirstPageMemberInfo("9"), nullptr);
}

TEST_F(LiveTest, AFailedJoinIsAskedAgainEverySecond) {
    // The failure is stated by the code in the answer's body.
    server.On("/vr/live/join", [](const auto&) {
        return platform::testing::FakeApiServer::Reply::Json(
            {{"code", "500"}, {"msg", "busy"}, {"body", {}}});
    });
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return Count("/vr/live/join") == 1; }));
    // Just past the one-second retry, so one more request falls due and not two.
    world.Advance(1.1);
    EXPECT_TRUE(WaitFor([&] { return Count("/vr/live/join") == 2; }));
    // A failed join reports no state to the page; the room simply keeps asking.
    EXPECT_TRUE(states.empty());
}

TEST_F(LiveTest, MessagesOfAnotherRoomAreIgnored) {
    int ready = 0;
    ctrl->onWebSocketReady.Add(nullptr, [&] { ++ready; });
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return ready == 1; }));
    // The foreign messages go first. A WebSocket keeps the order, so once L1's own pause has
    // arrived they have been handled too.
    ws.PushText(R"({"roomId":"L9","msgBody":{"type":5,"body":{"action":3}}})");
    ws.PushText(R"({"roomId":"L9","msgBody":{"type":2,"body":{"msg":"elsewhere"}}})");
    // An empty roomId counts as meant for the current room.
    ws.PushText(R"({"roomId":"","msgBody":{"type":2,"body":{"msg":"any room"}}})");
    ws.PushText(R"({"roomId":"L1","msgBody":{"type":5,"body":{"action":3}}})");
    // The first state is Working from the join, the second the pause sent for L1.
    ASSERT_TRUE(WaitFor([&] { return states.size() == 2; }));
    EXPECT_EQ(states.back(), "Pause:");
    ASSERT_EQ(ctrl->GetChatMsgLen(), 1);
    EXPECT_EQ(ctrl->GetChatMsg(0)->msg, "any room");
    EXPECT_TRUE(world.log().Contains("a message for room L9 ignored"));
}

TEST_F(LiveTest, RoomStateActionsMapToStates) {
    int ready = 0;
    ctrl->onWebSocketReady.Add(nullptr, [&] { ++ready; });
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return ready == 1; }));
    // Drops the Working that came from the join, so only the pushed actions are counted.
    states.clear();
    // Six actions lead to only four states, so some are passed over in silence. Action 2 is kept
    // for last because it ends the room, and the frames name no room, which is accepted like an
    // empty id.
    for (int action : {0, 1, 3, 4, 5, 6})
        ws.PushText(R"({"msgBody":{"type":5,"body":{"action":)" + std::to_string(action) +
                    R"(,"msg":"m"}}})");
    ASSERT_TRUE(WaitFor([&] { return states.size() == 4; }));
    // Gives a surplus fifth state the chance to show up before the list is compared.
    Settle();
    // The text "m" was sent with each action but is passed on only with Reset.
    EXPECT_EQ(states, (std::vector<std::string>{"Working:", "Pause:", "Working:", "Reset:m"}));
    ws.PushText(R"({"msgBody":{"type":5,"body":{"action":2}}})");
    EXPECT_TRUE(
        WaitFor([&] { return LiveCommunicationCtrl::Instance() == nullptr; })); // a viewer's ends itself
    // The controller has ended itself, so the fixture's reference to the room is cleared and
    // cannot be used after it.
    room = nullptr;
    EXPECT_EQ(states.back(), "End:");
}

TEST_F(LiveTest, ADroppedSocketComesBackThroughOneRetry) {
    int ready = 0;
    ctrl->onWebSocketReady.Add(nullptr, [&] { ++ready; });
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return ready == 1; }));
    // The counter belongs to the socket class and not to this room, so only its growth is
    // compared.
    int attempts = IWebSocket::attempts();
    ws.Drop();
    ASSERT_TRUE(WaitFor([&] { return ready == 2; }));
    EXPECT_EQ(IWebSocket::attempts() - attempts, 1);
    // One connection from the join and one from the single retry.
    EXPECT_EQ(ws.connections(), 2);
}

TEST_F(LiveTest, ASocketThatNeverOpensGetsFreshAddressesThenIsGivenUp) {
    ws.SetMode(platform::testing::FakeWsServer::Mode::Refuse);
    int gaveUp = 0;
    ctrl->onWebSocketGiveUp.Add(nullptr, [&] { ++gaveUp; });
    Enter("L1");
    // The 400 s are only an upper limit: the spin stops as soon as the socket is given up.
    Spin(400, [&] { return gaveUp > 0; });
    EXPECT_EQ(gaveUp, 1);
    EXPECT_TRUE(ctrl->SocketGivenUp());
    // Each reset asks the server for a fresh address, and their number is bounded by
    // kMaxSocketResets.
    EXPECT_EQ(Count("/vr/live/chat/wsUrl"), LiveCommunicationCtrl::kMaxSocketResets);
    int attempts = IWebSocket::attempts();
    // Another minute without a new attempt shows that giving up also stops the retries.
    Spin(60);
    EXPECT_EQ(IWebSocket::attempts(), attempts);
}

TEST_F(LiveTest, ASecureRoomRefusesAPlainFreshAddress) {
    // the room's socket is wss (it cannot open here); the fresh address offered is plain ws
    server.On("/vr/live/join", [](const auto&) {
        // Nothing normally listens on port 1, so the secure address fails and the controller comes
        // to ask for a fresh one.
        return platform::testing::FakeApiServer::Reply::Json(Envelope(
            {{"liveStatus", 1}, {"wsUrl", "wss://127.0.0.1:1/room"}, {"anchor", {{"userId", "502"}}}}));
    });
    Enter("L1");
    Spin(60, [&] { return Count("/vr/live/chat/wsUrl") > 0; });
    ASSERT_GE(Count("/vr/live/chat/wsUrl"), 1);
    // the answer reaches the app a little after the server counted the request
    Spin(60, [&] { return world.log().Contains("the room's socket is secure"); });
    // The fake server never sees a connection: a room that began with wss is not moved to an
    // unencrypted address, even when its own server offers one.
    EXPECT_EQ(ws.connections(), 0);
    EXPECT_TRUE(world.log().Contains("the room's socket is secure"));
}

TEST_F(LiveTest, LeavingEmptiesTheRoomButKeepsTheGiftCatalogue) {
    int ready = 0, closed = 0;
    ctrl->onWebSocketReady.Add(nullptr, [&] { ++ready; });
    int closing = ctrl->onCloseView.Add(nullptr, [&] { ++closed; });
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return ready == 1; }));
    ws.PushText(R"({"msgBody":{"type":2,"body":{"msg":"hi"}}})");
    ASSERT_TRUE(WaitFor([&] { return ctrl->GetChatMsgLen() == 1; }));
    // The checks that follow run without a frame in between, so the room must be emptied inside
    // the call itself. Only the leave request needs waiting for.
    ctrl->ExitRoom();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ctrl->GetChatMsgLen(), 0);
    EXPECT_EQ(ctrl->GetFirstPageMemberCount(), 0);
    EXPECT_EQ(ctrl->TotalOnlineCount(), 0);
    // Gifts do not belong to a single room, so they outlast it.
    EXPECT_NE(ctrl->GetGift(3), nullptr);
    EXPECT_FALSE(IWebSocket::IsConnected());
    ASSERT_TRUE(WaitFor([&] { return Count("/vr/live/leave") == 1; }));
    int reports = Count("/vr/live/online_report");
    // At 10 s apart, 25 s would have brought two more reports from a heart-beat still running.
    Spin(25);
    EXPECT_EQ(Count("/vr/live/online_report"), reports); // the heart-beat ended with the room
    // The listener writes to the local closed, so it must be gone before the test returns in case
    // the view is closed again later.
    ctrl->onCloseView.Remove(closing);
}

TEST_F(LiveTest, PanelRequestsSendTheirParameters) {
    int ready = 0;
    ctrl->onWebSocketReady.Add(nullptr, [&] { ++ready; });
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return ready == 1; }));
    for (const char* path : {"/vr/live/chat/send", "/vr/live/user/giftLive", "/vr/live/user/unBlockUser",
                             "/vr/live/user/follow", "/vr/live/user/unFollow"})
        server.OnJson(path, Envelope(nlohmann::json::object()));
    std::vector<bool> ends;
    ctrl->RequsetSendChatMsg("hello", [&](bool ok) { ends.push_back(ok); });
    // A gift id of 0 is sent like any other value, and the anchor's id is added from the room's
    // data.
    ctrl->RequsetSendGift(
        1, 5, [&](bool ok) { ends.push_back(ok); }, 0);
    // These requests take a null callback when the caller does not care about the result.
    ctrl->RequestUnBlockUser("9", nullptr);
    // User 502 is the room's anchor, so this follow goes out with isLiverUser 1, while the one for
    // user 9 carries 0.
    ctrl->RequestChangeFollowState("502", true, nullptr);
    ctrl->RequestChangeFollowState("9", true, nullptr);
    ctrl->RequestChangeFollowState("9", false, nullptr);
    // The requests run side by side, so the wait covers both callbacks, the anchor's new follow
    // state and the unfollow.
    ASSERT_TRUE(WaitFor([&] {
        return ends.size() == 2 && ctrl->RoomData()->anchor.isFollowing == 1 &&
               Count("/vr/live/user/unFollow") == 1;
    }));
    EXPECT_EQ(ends, (std::vector<bool>{true, true}));
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/chat/send")[0]),
              (nlohmann::json{{"liveId", "L1"}, {"message", "hello"}}));
    EXPECT_EQ(
        Params(server.RequestsTo("/vr/live/user/giftLive")[0]),
        (nlohmann::json{{"liveId", "L1"}, {"type", 1}, {"num", 5}, {"liveUserId", "502"}, {"giftsId", 0}}));
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/user/unBlockUser")[0]), (nlohmann::json{{"userId", "9"}}));
    auto follows = server.RequestsTo("/vr/live/user/follow");
    // The two follow requests may reach the server in either order, so their flags are compared as
    // a set.
    std::set<int> liver;
    for (const auto& f : follows)
        liver.insert(Params(f).value("isLiverUser", -1));
    EXPECT_EQ(liver, (std::set<int>{0, 1}));
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/user/unFollow")[0]), (nlohmann::json{{"userId", "9"}}));
    // Unfollowing user 9 must not touch the anchor's follow state.
    EXPECT_EQ(ctrl->RoomData()->anchor.isFollowing, 1);
}

TEST_F(LiveTest, AGiftToOnesOwnRoomIsRefusedWithoutARequest) {
    server.On("/vr/live/join", [](const auto&) {
        // The anchor is the logged-in user. Status 2 keeps the heart-beat and the socket out of
        // this test.
        return platform::testing::FakeApiServer::Reply::Json(
            Envelope({{"liveStatus", 2}, {"anchor", {{"userId", "101"}}}}));
    });
    Enter("L1");
    ASSERT_TRUE(WaitFor([&] { return ctrl->RoomData().has_value(); }));
    std::vector<bool> ends;
    ctrl->RequsetSendGift(
        2, 1, [&](bool ok) { ends.push_back(ok); }, 3);
    // No frame has run since the call, so the refusal must come back before RequsetSendGift
    // returns.
    EXPECT_EQ(ends, std::vector<bool>{false});
    // A request sent by mistake would be counted only after some frames, so the zero is checked
    // after settling.
    Settle();
    EXPECT_EQ(Count("/vr/live/user/giftLive"), 0);
}

} // namespace
} // namespace vr::testing
