// The live socket's frames: the envelope and the typed message of each of the ten commands, defaults of
// absent keys, and frames that are not messages at all.
#include "live/socket/IWebSocket.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

using namespace WebSocketProtocol;

// Each frame is tested twice: parsed straight into its typed message, then sent through Dispatch
// to see that only the listener of its own command hears it.
TEST(LiveFrames, EachCommandReadsAsItsTypedMessage) {
    // A null frame stands for one built later from cmd, which is how the commands with a common
    // body share one text.
    struct Case {
        const char* frame;
        WSCMD cmd;
        std::function<void(const std::string&)> check;
    };
    std::vector<Case> cases = {
        {R"({"roomId":"L1","msgBody":{"type":0,"body":{"userId":"7","nickname":"Ann","avatar":"a.png"}}})",
         WSCMD::Enter,
         [](const std::string& t) {
             auto m = ParseTyped<WSEnter>(t);
             // A failed ASSERT leaves only this lambda, so the null message is not read, while the
             // loop still goes on to Dispatch.
             ASSERT_TRUE(m);
             EXPECT_EQ(m->msgBody.body, (Member{"7", "Ann", "a.png", 2})); // isFollowing absent: not followed
         }},
        {R"({"msgBody":{"type":1,"body":{"userId":"7"}}})", WSCMD::Exit,
         [](const std::string& t) { EXPECT_EQ(ParseTyped<WSExit>(t)->msgBody.body.userId, "7"); }},
        {R"({"msgBody":{"type":2,"body":{"userId":"7","nickname":"Ann","msg":"hello"}}})", WSCMD::Chat,
         [](const std::string& t) {
             EXPECT_EQ(ParseTyped<WSChat>(t)->msgBody.body, (ChatMsg{"7", "Ann", "hello"}));
         }},
        {R"({"msgBody":{"type":3,"body":{"sender":"7","target":"5","giftType":2,"total":3,"senderNickname":"Ann","giftsId":12}}})",
         WSCMD::Gift,
         [](const std::string& t) {
             // The fields are compared in order: sender 7, target 5, gift type 2, total 3, the
             // sender's nickname and gift id 12.
             EXPECT_EQ(ParseTyped<WSGift>(t)->msgBody.body, (GiftData{"7", "5", 2, 3, "Ann", 12}));
         }},
        {R"({"msgBody":{"type":4,"body":{"follower":"7"}}})", WSCMD::Like,
         [](const std::string& t) {
             auto m = ParseTyped<WSLike>(t);
             EXPECT_EQ(m->msgBody.body.follower, "7");
             EXPECT_EQ(m->msgBody.body.nickname, ""); // absent: empty, not missing
         }},
        {R"({"msgBody":{"type":5,"body":{"action":3}}})", WSCMD::RoomState,
         [](const std::string& t) {
             auto m = ParseTyped<WSRoomState>(t);
             EXPECT_EQ(m->msgBody.body.action, 3);
             EXPECT_EQ(m->msgBody.body.msg, "");
         }},
    };
    // These four commands share one message type and differ only in the number. Type 6 is left out
    // because it is no command.
    for (int type : {7, 8, 9, 10})
        cases.push_back({nullptr, static_cast<WSCMD>(type), [](const std::string& t) {
                             auto m = ParseTyped<WSUserManage>(t);
                             EXPECT_EQ(m->msgBody.body.userId, "9");
                             EXPECT_EQ(m->msgBody.body.nickname, "Bo");
                         }});

    engine::testing::World world;
    int owner = 0;
    std::vector<int> seen;
    // Listeners are added for all numbers from 0 to 10, the unused 6 included, so a frame sent to
    // the wrong command would show up in seen. The address of owner only marks whose listeners
    // they are.
    for (int type = 0; type <= 10; ++type)
        IWebSocket::AddTextListener(static_cast<WSCMD>(type), &owner,
                                    [&seen, type](const std::string&) { seen.push_back(type); });
    for (const auto& c : cases) {
        // For command 7 this gives {"msgBody":{"type":7,"body":{"userId":"9","nickname":"Bo"}}}.
        std::string frame = c.frame ? c.frame
                                    : R"({"msgBody":{"type":)" + std::to_string(int(c.cmd)) +
                                          R"(,"body":{"userId":"9","nickname":"Bo"}}})";
        SCOPED_TRACE(frame);
        auto envelope = ParseEnvelope(frame);
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->msgBody.type, int(c.cmd));
        c.check(frame);
        // Emptied for each frame, so the expectation below covers this dispatch alone: the gift
        // frame must leave exactly {3}.
        seen.clear();
        IWebSocket::Dispatch(frame);
        EXPECT_EQ(seen, std::vector<int>{int(c.cmd)});
    }
    // The listeners refer to the local seen, so the shared socket state is torn down before the
    // test returns.
    IWebSocket::DestroyWebSocket();
}

// The frames fail at different depths: text that is not JSON, an array, a missing or wrongly typed
// msgBody, a missing type, unknown types, one frame that is too long and one that is cut off.
TEST(LiveFrames, FramesThatAreNoMessageAreDroppedWithALogLine) {
    engine::testing::World world;
    int owner = 0, calls = 0;
    // Type 6 has a listener here as well, so zero calls show that the frame itself was refused and
    // not that nobody was listening.
    for (int type = 0; type <= 10; ++type)
        IWebSocket::AddTextListener(static_cast<WSCMD>(type), &owner,
                                    [&calls](const std::string&) { ++calls; });
    // Only the size is wrong: it is a proper chat frame whose text has 70000 characters, so it
    // must be dropped before a listener sees it.
    const std::string huge = R"({"msgBody":{"type":2,"body":{"msg":")" + std::string(70000, 'x') + R"("}}})";
    for (std::string frame :
         {std::string("not json"), std::string("[1,2]"), std::string(R"({"roomId":"L1"})"),
          std::string(R"({"msgBody":{"body":{}}})"), std::string(R"({"msgBody":7})"),
          std::string(R"({"msgBody":{"type":6,"body":{}}})"),
          std::string(R"({"msgBody":{"type":11,"body":{}}})"),
          std::string(R"({"msgBody":{"type":-1,"body":{}}})"), huge,
          std::string("{\"msgBody\":{\"type\":2,")}) {
        // The first 60 characters name the frame without filling a failure report with the huge
        // one.
        SCOPED_TRACE(frame.substr(0, 60));
        IWebSocket::Dispatch(frame);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(world.log().Contains("[LiveSocket]: "));
        // Cleared each time, or the line logged for an earlier frame would satisfy the check for
        // the next.
        world.log().Clear();
    }
    IWebSocket::DestroyWebSocket();
}

TEST(LiveFrames, ListenersOfOneCommandRunInOrderAndGoSeparately) {
    engine::testing::World world;
    // Only the addresses of a and b matter: they are the owners by which listeners are told apart
    // on removal.
    int a = 0, b = 0;
    std::vector<std::string> order;
    IWebSocket::AddMsgListener<WSChat>(WSCMD::Chat, &a,
                                       [&](const WSChat& m) { order.push_back("a:" + m.msgBody.body.msg); });
    IWebSocket::AddMsgListener<WSChat>(WSCMD::Chat, &b,
                                       [&](const WSChat& m) { order.push_back("b:" + m.msgBody.body.msg); });
    IWebSocket::Dispatch(R"({"msgBody":{"type":2,"body":{"msg":"1"}}})");
    // Removal goes by command and owner, so b's listener for the same command stays.
    IWebSocket::RemoveMsgListener(WSCMD::Chat, &a);
    IWebSocket::Dispatch(R"({"msgBody":{"type":2,"body":{"msg":"2"}}})");
    // The first message reaches a and then b, in the order they were added; the second reaches b
    // alone.
    EXPECT_EQ(order, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
    IWebSocket::DestroyWebSocket();
}

} // namespace
} // namespace vr
