// What the socket's messages do to a viewer's room, the chat's memory, and the gift panel's bursts.
#include "live/LiveFixture.h"

#include "live/ui/LiveGiftPanel.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// Plays a viewer's room against fakes: messages pushed into the socket, or calls on the controller
// and the gift panel, go in, and the controller's state or the gift requests that reached the
// server are checked. The constructor lays out the gift list and enters room L1, and a test calls
// Ready() before anything else, because the gifts and the audience arrive only while frames run.
// Everything is asynchronous, so a test waits for the expected state and, where too much could
// also happen, runs on a little and checks again. Cases in a table share one room and build on
// what the earlier ones left.
class ViewerRoom : public LiveTest {
protected:
    // The answers are registered before Enter() so that the room's first requests find them. The
    // count test rests on this data: gift 2 alone has a PurchaseLimit, and the quantities offered
    // are 1 and 10.
    ViewerRoom() {
        server.OnJson("/vr/live/user/getGiftsList",
                      Envelope({{"Gifts",
                                 {{{"GiftsId", 1}, {"Name", "Lantern"}, {"Status", 1}},
                                  {{"GiftsId", 2}, {"Name", "Rocket"}, {"Status", 1}, {"PurchaseLimit", 1}},
                                  {{"GiftsId", 3}, {"Name", "Rose"}, {"Status", 1}}}},
                                {"giftQuantity", {1, 10}}}));
        server.OnJson("/vr/live/user/giftLive", Envelope(nlohmann::json::object()));
        ctrl->onWebSocketReady.Add(nullptr, [this] { ++ready; });
        Enter("L1");
    }
    // Waits for three independent arrivals: the socket's ready event, the gift list (gift 2 stands
    // for all of it) and the audience total of 40. The ASSERT leaves only this helper, so after a
    // timeout the calling test still runs on.
    void Ready() {
        ASSERT_TRUE(
            WaitFor([&] { return ready == 1 && ctrl->GetGift(2) && ctrl->TotalOnlineCount() == 40; }));
    }
    void Push(int type, const nlohmann::json& body) {
        ws.PushText(nlohmann::json{{"roomId", "L1"}, {"msgBody", {{"type", type}, {"body", body}}}}.dump());
    }
    // The gift requests sent, as (gift, count).
    std::vector<std::pair<int, int>> Gifts() {
        // A missing parameter becomes -1, so it shows up as a wrong pair in the comparison.
        std::vector<std::pair<int, int>> out;
        for (const auto& r : server.RequestsTo("/vr/live/user/giftLive")) {
            auto p = Params(r);
            out.emplace_back(p.value("giftsId", -1), p.value("num", -1));
        }
        return out;
    }
    int ready{0};
};

TEST_F(ViewerRoom, SocketMessagesUpdateMembersChatAndTips) {
    Ready();
    // The expected numbers are the room's whole state after the message, not the change it makes.
    // Mo's entering takes 1 of 40 to 2 of 41, entering again leaves that, and the exit brings back
    // 1 of 40, so the order of the cases matters.
    struct Case {
        const char* what;
        int type;
        nlohmann::json body;
        int members, total, chatLines;
        // Text the last tip must contain. In the first case the nickname is itself markup: each of
        // its "<" is expected with a U+2060 behind it, so it shows as text, while the link tag
        // around it stays intact.
        std::string tipHas; // empty: not checked
        bool silenced;
    };
    // The first audience page holds Ann (7) of 40; the logged-in user is 101.
    const Case cases[] = {
        {"enter",
         0,
         {{"userId", "8"}, {"nickname", "<b>Mo</b>"}},
         2,
         41,
         0,
         "<link=@8><\u2060b>Mo<\u2060/b></link>",
         false},
        {"enter again", 0, {{"userId", "8"}, {"nickname", "Mo"}}, 2, 41, 0, "<link=@8>Mo</link>", false},
        {"exit", 1, {{"userId", "8"}}, 1, 40, 0, "", false},
        {"exit of one not listed", 1, {{"userId", "99"}}, 1, 40, 0, "", false},
        {"chat", 2, {{"userId", "9"}, {"nickname", "Lu"}, {"msg", "hi"}}, 1, 40, 1, "", false},
        {"likes",
         3,
         {{"sender", "9"}, {"senderNickname", "Lu"}, {"giftType", 1}, {"total", 5}},
         1,
         40,
         1,
         "<color=#8ce7ff>Lu</color>",
         false},
        {"a gift",
         3,
         {{"sender", "9"}, {"senderNickname", "Lu"}, {"giftType", 2}, {"giftsId", 3}, {"total", 2}},
         1,
         40,
         2,
         "",
         false},
        {"an unknown gift",
         3,
         {{"sender", "9"}, {"giftType", 2}, {"giftsId", 42}, {"total", 1}},
         1,
         40,
         2,
         "",
         false},
        {"like", 4, {{"follower", "9"}, {"nickname", "Lu"}}, 1, 40, 2, "<link=@9>Lu</link>", false},
        {"someone else muted", 9, {{"userId", "9"}}, 1, 40, 2, "", false},
        {"the viewer muted", 9, {{"userId", "101"}}, 1, 40, 2, "", true},
        {"the viewer unmuted", 10, {{"userId", "101"}}, 1, 40, 2, "", false},
        {"someone else kicked out", 7, {{"userId", "7"}, {"nickname", "Ann"}}, 0, 39, 2, "", false},
    };
    for (const Case& c : cases) {
        Push(c.type, c.body);
        // Compares every value in one go, so a message that changes the right count but also a
        // wrong one does not pass.
        auto applied = [&] {
            return ctrl->GetChatMsgLen() == c.chatLines && ctrl->TotalOnlineCount() == c.total &&
                   ctrl->GetFirstPageMemberCount() == c.members && ctrl->BeSilenced() == c.silenced &&
                   (c.tipHas.empty() || ctrl->LastTipContent().find(c.tipHas) != std::string::npos);
        };
        EXPECT_TRUE(WaitFor(applied))
            << c.what << ": " << ctrl->GetFirstPageMemberCount() << " members of " << ctrl->TotalOnlineCount()
            << ", " << ctrl->GetChatMsgLen() << " lines, tip " << ctrl->LastTipContent();
        // Several cases expect no change, such as the exit of user 99 or the unknown gift 42, and
        // the wait above may then succeed before the message was handled. The extra frames let it
        // take effect before the second check, which is an ASSERT because later cases build on
        // this state.
        Settle();
        ASSERT_TRUE(applied()) << c.what;
    }
    EXPECT_NE(ctrl->GetChatMsg(1)->msg.find("Rose"), std::string::npos);
    EXPECT_EQ(ctrl->GetChatMsg(1)->userId, "9");
}

TEST_F(ViewerRoom, TheChatKeepsOnlyTheLastLines) {
    Ready();
    // Seven lines over the limit, so exactly "#0" to "#6" must drop out and "#7" becomes the first
    // one kept.
    const int sent = static_cast<int>(LiveCommunicationCtrl::kMaxChatLines) + 7;
    for (int i = 0; i < sent; ++i)
        Push(2, {{"userId", "9"}, {"msg", "#" + std::to_string(i)}});
    // Waits for the text of the newest line, because the count stops growing once the chat is
    // full. The length is tested first, as an empty chat would give index -1.
    ASSERT_TRUE(WaitFor([&] {
        return ctrl->GetChatMsgLen() > 0 &&
               ctrl->GetChatMsg(ctrl->GetChatMsgLen() - 1)->msg == "#" + std::to_string(sent - 1);
    }));
    EXPECT_EQ(ctrl->GetChatMsgLen(), static_cast<int>(LiveCommunicationCtrl::kMaxChatLines));
    EXPECT_EQ(ctrl->GetChatMsg(0)->msg, "#7");
    EXPECT_EQ(ctrl->ChatMsgDropped(), 7) << "the overlay's rows count the room's lines from its first";
}

TEST_F(ViewerRoom, GiftBurstsCarryTheirOwnGift) {
    Ready();
    struct Tap {
        int gift;
        double after; // seconds before this tap
    };
    // Taps on one gift that follow closely add up to one request: three taps on gift 3 at 0.1 s
    // give (3, 3), while a gap of 0.5 s gives (3, 1) twice. Changing the gift closes the burst, so
    // 3, 1, 3 gives three requests of one and the two taps on gift 3 are not merged.
    struct Case {
        const char* what;
        std::vector<Tap> taps;
        std::vector<std::pair<int, int>> sent;
    };
    const Case cases[] = {
        {"three quick taps", {{3, 0}, {3, 0.1}, {3, 0.1}}, {{3, 3}}},
        {"taps further apart than the wait", {{3, 0}, {3, 0.5}}, {{3, 1}, {3, 1}}},
        {"another gift ends the burst", {{1, 0}, {1, 0.1}, {3, 0.1}, {3, 0.1}, {3, 0.1}}, {{1, 2}, {3, 3}}},
        {"back and forth", {{3, 0}, {1, 0.1}, {3, 0.1}}, {{3, 1}, {1, 1}, {3, 1}}},
    };
    auto* form = engine::SceneObject::Create("GiftPanel");
    auto* panel = form->AddComponent<LiveGiftPanel>();
    // The panel is handed only the tapped object, and its name is the one place where this test
    // puts the gift id.
    std::map<int, engine::SceneObject*> items;
    for (int id : {1, 3})
        items[id] = engine::SceneObject::Create(std::to_string(id), form);
    // The server's list of requests grows over all cases; this marks where the current case's
    // share begins.
    size_t before = 0;
    for (const Case& c : cases) {
        for (const Tap& t : c.taps) {
            if (t.after > 0)
                world.Advance(t.after);
            panel->SendOneGift(items[t.gift]);
        }
        ASSERT_TRUE(WaitFor([&] { return Gifts().size() >= before + c.sent.size(); })) << c.what;
        // The wait above ends as soon as enough requests are in. This leaves time for a surplus
        // one, which the exact size check then catches.
        Spin(0.5);
        auto all = Gifts();
        ASSERT_EQ(all.size(), before + c.sent.size()) << c.what;
        // A burst ended by another gift goes out while the next may already be on its way: the requests
        // are in flight together, so the server may see them in either order.
        std::vector got(all.begin() + static_cast<long>(before), all.end());
        auto want = c.sent;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.what;
        before = all.size();
    }
}

TEST_F(ViewerRoom, GiftCountsOutsideTheAllowedOnesAreRefusedBeforeSending) {
    Ready();
    struct Case {
        int type, gift, count;
        bool sent;
    };
    // Gift 2 has a purchase limit, so 3 is refused but 10, one of the offered quantities, goes
    // out. Gift 3 has none and may be sent 3 at a time. Zero, a negative count and the unlisted
    // gift 42 are refused; type 1 is sent with gift 0 and needs no listed gift.
    const Case cases[] = {{2, 2, 3, false},  {2, 2, 10, true}, {2, 3, 3, true},  {2, 3, 0, false},
                          {2, 42, 1, false}, {1, 0, 7, true},  {1, 0, -1, false}};
    int expected = 0;
    for (const Case& c : cases) {
        std::optional<bool> ended;
        ctrl->RequsetSendGift(
            c.type, c.count, [&](bool ok) { ended = ok; }, c.gift);
        // Adds one only for a case that should be sent, so after a refusal the server's count must
        // stand still. The callback is expected either way, with false for a refusal.
        expected += c.sent;
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }));
        EXPECT_EQ(*ended, c.sent) << "gift " << c.gift << " x" << c.count;
        EXPECT_EQ(Count("/vr/live/user/giftLive"), expected) << "gift " << c.gift << " x" << c.count;
    }
}

} // namespace
} // namespace vr::testing
