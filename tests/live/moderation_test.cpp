// The anchor's menu, the member lists and the moderation forms against the fake server and the fake room
// socket: likes, pause, the end question and chat; the audience list in pages with newcomers in between;
// the muted and blocked lists; the user card and the moderation sheet.
#include "engine/ui/ScrollRect.h"
#include "live/AnchorFixture.h"
#include "live/anchor/LiveAnchorMainMenuPanel.h"
#include "live/ui/LiveMemberPanels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace vr {
namespace {

using nlohmann::json;
using platform::testing::FakeApiServer;
using testing::Envelope;
using testing::Members;
using testing::Params;

using testing::kCardForm;
using testing::kLimitForm;
using testing::kMenuForm;
using testing::kOnlineForm;
using testing::kSheetForm;
using testing::RoomFrame;

// Plays the anchor through clicks on the live forms and checks what the forms show, what the
// controller and facade hold, and which requests the fake server received. The fixture brings a
// test to a joined room with a connected socket, so pushed frames and clicks work from its first
// line. Answers are swapped on a path in mid-test to go from refusal to success, and gates hold an
// answer back to fix the order in which replies land. Requests on a path add up during a test, so
// the expected counts include earlier steps.
class Moderation : public testing::AnchorTest {
protected:
    void SetUp() override {
        // a registration that never shows a picture keeps the scene on its code
        OpenScene(Registration(0, "rtmp://127.0.0.1:1/live/A1?key=k", "rtmp://127.0.0.1:1/live/A1"));
        // The order matters: the registration has to be stored before the anchor joins, and the
        // socket has to be connected before a test pushes a frame, or the frame would have no
        // receiver.
        ASSERT_TRUE(WaitFor([&] { return facade() && facade()->registerInfo.has_value(); }));
        UIManager::GetInstance()->CloseUIForms(testing::kQRForm); // as the first picture would
        ASSERT_TRUE(JoinAsAnchor());
        ASSERT_TRUE(WaitFor([&] { return ws.connections() > 0; }));
    }
    // Row user ids of a list form, in order.
    std::vector<std::string> Rows(const std::string& form) {
        // Rows are named by user id, so the children's names give both membership and order. A
        // form without a Content item gives an empty list as well, the same as a list with no
        // rows.
        std::vector<std::string> out;
        if (auto* content = Item(form, "Content"))
            for (const auto& row : content->children())
                out.push_back(row->name());
        return out;
    }
    // Looked up afresh on each call; null when the form is absent or of another type.
    LiveMemberListPanel* Online() { return dynamic_cast<LiveMemberListPanel*>(Form(kOnlineForm)); }
};

TEST_F(Moderation, MenuLikesOnlyGrowPauseTogglesAndEndingAsksFirst) {
    // The starting count of 5 has to arrive first, because the sums below build on it.
    ASSERT_TRUE(WaitFor([&] { return ItemText(kMenuForm, "LikeNum").find('5') != std::string::npos; }));
    auto* menu = dynamic_cast<LiveAnchorMainMenuPanel*>(Form(kMenuForm));
    // Type 3 with giftType 1 is a like event and adds its total: 5 + 7 = 12.
    ws.PushText(RoomFrame(3, {{"sender", "a1"}, {"giftType", 1}, {"total", 7}, {"senderNickname", "V"}}));
    ASSERT_TRUE(WaitFor([&] { return menu->totaLikeCount == 12; })) << "a like event of 7 at once";
    // With giftType 2 the total of 3 must not be added; counted as likes it would give 15.
    ws.PushText(RoomFrame(3, {{"sender", "a1"}, {"giftType", 2}, {"total", 3}, {"giftsId", 1}}));
    menu->UpdateLikeNum(); // the server still says 5
    Settle();
    // The second request is the one UpdateLikeNum makes. Its answer of 5 has to be in before the
    // check, otherwise 12 would prove nothing about a lower answer.
    WaitFor([&] { return server.RequestsTo("/vr/live/user/getGiftNum").size() >= 2; });
    Settle();
    EXPECT_EQ(menu->totaLikeCount, 12) << "gifts are not likes; a lower answer is old";
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/user/getGiftNum")[0]).value("channel", ""), "0");

    // One button does both: the first click pauses and the second resumes. The tag must be seen in
    // between, so that the second click meets the paused state.
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Pause")));
    ASSERT_TRUE(
        WaitFor([&] { return ItemShown(kMenuForm, "PauseTag") && ItemShown(kMenuForm, "PauseMask"); }));
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Pause")));
    ASSERT_TRUE(WaitFor([&] { return !ItemShown(kMenuForm, "PauseTag"); }));
    EXPECT_EQ(server.RequestsTo("/vr/live/pause").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/vr/live/resume").size(), 1u);

    // chat: an empty line sends nothing, a line is sent and the input emptied
    ASSERT_TRUE(world.Type(PathOf(kMenuForm, "ChatInput"), ""));
    // The empty line went first, so a single request that carries this text shows that the empty
    // one was not sent.
    ASSERT_TRUE(world.Type(PathOf(kMenuForm, "ChatInput"), "Hello room"));
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/live/chat/send").size() == 1; }));
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/chat/send")[0]).value("message", ""), "Hello room");
    // The whole chat text is compared, so a line added once at sending and once more from the
    // socket would fail.
    ws.PushText(RoomFrame(2, {{"userId", "101"}, {"nickname", "Me"}, {"msg", "Hello room"}}));
    ASSERT_TRUE(WaitFor([&] { return ItemText(kMenuForm, "ChatLines") == "Me: Hello room"; }));

    // the end question: cancel sends nothing; a refused stop leaves it open and the live running
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Close")));
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "ExitAsk/Cancel")));
    EXPECT_FALSE(ItemShown(kMenuForm, "ExitAsk"));
    // A refusal is an answer whose code is 50000 and whose body is null; the request itself still
    // gets through.
    server.OnJson("/vr/live/stop", json{{"code", "50000"}, {"msg", "busy"}, {"body", nullptr}});
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Close")));
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "ExitAsk/Sure")));
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/live/stop").size() == 1; }));
    // Lets the refusal be handled before the checks that nothing changed; they would also hold if
    // the answer were still on its way.
    Settle();
    EXPECT_TRUE(ItemShown(kMenuForm, "ExitAsk"));
    EXPECT_NE(facade()->broadcastState, BroadcastStates::LiveEnded);
    server.OnJson("/vr/live/stop", Envelope({{"isFirstValidToday", false}}));
    // Pressed without opening the question again, since the refusal left it on screen.
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "ExitAsk/Sure")));
    ASSERT_TRUE(WaitFor([&] { return facade()->broadcastState == BroadcastStates::LiveEnded; }));
}

TEST_F(Moderation, AudiencePagesAndNewcomersKeepEveryMemberOnceInOrder) {
    // 20 in the room: page 1 holds 15, page 2 the rest and comes late; the first page comes again, and a
    // newcomer and a known member arrive over the socket in between
    testing::Gate page2;
    // Page 2 has six records for five new members: a16 to a20, and a3 once more under a new
    // nickname.
    json later = Members(16, 20);
    later.push_back({{"userId", "a3"}, {"nickname", "Viewer 3 again"}});
    // Read by the server's handler while the test writes it, hence atomic. It is shared so that it
    // lives as long as the handler that holds it.
    auto renamed = std::make_shared<std::atomic<bool>>(false);
    // Page 2 blocks in the handler until the gate opens, while page 1 is answered at once. That
    // lets a second first page overtake it.
    server.On("/vr/live/audiences", [wait = page2.Wait(), later, renamed](const FakeApiServer::Request& r) {
        int page = std::stoi(Params(r).value("page", "1"));
        if (page == 2)
            wait();
        json first = Members(1, 15);
        if (*renamed)
            first[0]["nickname"] = "Viewer 1 renamed";
        return FakeApiServer::Reply::Json(Envelope({{"list", page == 1 ? first : later}, {"total", 20}}));
    });
    ctrl()->RequestFirstPageMembers();
    ASSERT_TRUE(WaitFor([&] { return ctrl()->GetFirstPageMemberCount() == 15; }));
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Online")));
    ASSERT_TRUE(WaitFor([&] { return Rows(kOnlineForm).size() == 15; }));
    // The title has to begin with the total of 20 from the answer, not with the 15 rows loaded so
    // far.
    EXPECT_EQ(ItemText(kOnlineForm, "Title").find("20"), 0u);
    // the end of the list in view asks for page 2
    if (auto* scroll = Item(kOnlineForm, "List")->GetComponent<engine::ScrollRect>())
        scroll->SetVerticalNormalizedPosition(0);
    // Page 2 must be under way before the first page is asked again, or the overlap this test is
    // about would not occur.
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : server.RequestsTo("/vr/live/audiences"))
            if (Params(r).value("page", "") == "2")
                return true;
        return false;
    }));
    // the list rebuilt from a first page while page 2 is on its way: that page is not asked again
    *renamed = true;
    ctrl()->RequestFirstPageMembers();
    // The new nickname is the sign that the second first page has been taken in; the row count
    // stays at 15 and would show nothing. The lookup is checked against end() because a1 may be
    // absent while the map is refilled.
    ASSERT_TRUE(WaitFor([&] {
        auto a1 = Online()->memberDataMap.find("a1");
        return a1 != Online()->memberDataMap.end() && a1->second.nickname == "Viewer 1 renamed";
    }));
    // Arrives while 15 of 20 members are loaded. A row added now would stand before a16 and break
    // the order of the pages.
    ws.PushText(RoomFrame(0, {{"userId", "n1"}, {"nickname", "New"}}));
    Settle();
    page2.Open();
    // 15 rows and 6 records make 20, because a3 is known already and is updated where it stands.
    ASSERT_TRUE(WaitFor([&] { return Rows(kOnlineForm).size() == 20; }));
    Settle();
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; ++i)
        expected.push_back("a" + std::to_string(i));
    EXPECT_EQ(Rows(kOnlineForm), expected) << "the newcomer is not added to a full page; each member once";
    EXPECT_EQ(Online()->memberDataMap.at("a3").nickname, "Viewer 3 again")
        << "a page's newer record, in place";
    // a page asked once, however often the end was in view
    int asked = 0;
    // Adds 1 for each request whose page is 2; the rebuilt list must not have asked a second time.
    for (const auto& r : server.RequestsTo("/vr/live/audiences"))
        asked += Params(r).value("page", "") == "2";
    EXPECT_EQ(asked, 1);

    // a short list takes newcomers, each once
    server.OnJson("/vr/live/audiences", Envelope({{"list", Members(1, 2)}, {"total", 2}}));
    ctrl()->RequestFirstPageMembers();
    ASSERT_TRUE(WaitFor([&] { return Rows(kOnlineForm).size() == 2; }));
    // Both members of this room are loaded, so a newcomer goes to the end. The second identical
    // frame must not add another row: 2 + 1 = 3.
    ws.PushText(RoomFrame(0, {{"userId", "n1"}, {"nickname", "New"}}));
    ws.PushText(RoomFrame(0, {{"userId", "n1"}, {"nickname", "New"}}));
    ASSERT_TRUE(WaitFor([&] { return Rows(kOnlineForm).size() == 3; }));
    Settle();
    EXPECT_EQ(Rows(kOnlineForm), (std::vector<std::string>{"a1", "a2", "n1"}));
}

// Both tabs share one content list, so a late answer for one tab could fill the other. The ids are
// kept apart, a1 to a3 muted and a7 and a8 blocked, so that a row shows which list it came from.
TEST_F(Moderation, MutedAndBlockedListsKeepTheirOwnRowsAndLiftedOnesGo) {
    testing::Gate muted;
    server.On("/vr/live/user/getSilenceUserList", [wait = muted.Wait()](const FakeApiServer::Request&) {
        wait();
        return FakeApiServer::Reply::Json(Envelope({{"list", Members(1, 3)}, {"total", 3}}));
    });
    server.OnJson("/vr/live/user/getBlockUserList", Envelope({{"list", Members(7, 8)}, {"total", 2}}));
    server.OnJson("/vr/live/user/remSilenceUser", Envelope(json::object()));
    server.OnJson("/vr/live/user/unBlockUser", Envelope(json::object()));
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Manage")));
    ASSERT_TRUE(WaitFor([&] { return Showing(kLimitForm); }));
    EXPECT_TRUE(ItemShown(kLimitForm, "Empty")) << "no list yet";
    // the blocked tab is chosen while the muted answer is still on its way
    ASSERT_TRUE(world.Click(PathOf(kLimitForm, "Tabs/Block")));
    ASSERT_TRUE(WaitFor([&] { return Rows(kLimitForm) == std::vector<std::string>{"a7", "a8"}; }));
    // Now the muted answer lands with the blocked tab in front. Settle gives it time to do harm
    // before the rows are compared.
    muted.Open();
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/live/user/getSilenceUserList").size() == 1; }));
    Settle();
    EXPECT_EQ(Rows(kLimitForm), (std::vector<std::string>{"a7", "a8"}))
        << "the muted answer stays off this tab";
    EXPECT_TRUE(ItemShown(kLimitForm, "Content/a7/CancelBlock"));
    EXPECT_FALSE(ItemShown(kLimitForm, "Content/a7/CancelSilence"));

    // lifting a block drops that row only
    Settle();
    ASSERT_TRUE(world.Click(PathOf(kLimitForm, "List/Viewport/Content/a7/CancelBlock")));
    ASSERT_TRUE(WaitFor([&] { return Rows(kLimitForm) == std::vector<std::string>{"a8"}; }));
    // Compared as a whole: lifting a block sends the user id and nothing else, whereas lifting a
    // mute further down sends the live id too.
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/user/unBlockUser")[0]), (json{{"userId", "a7"}}));

    // back on the muted tab its stored list shows, then its fresh answer
    ASSERT_TRUE(world.Click(PathOf(kLimitForm, "Tabs/Silence")));
    ASSERT_TRUE(WaitFor([&] { return Rows(kLimitForm).size() == 3; }));
    // The fresh muted answer has to land before a row is lifted. The server still lists a1 to a3,
    // so an answer that came after the lift would bring a2 back.
    Settle();
    ASSERT_TRUE(world.Click(PathOf(kLimitForm, "List/Viewport/Content/a2/CancelSilence")));
    ASSERT_TRUE(WaitFor([&] { return Rows(kLimitForm) == std::vector<std::string>{"a1", "a3"}; }));
    auto lifted = Params(server.RequestsTo("/vr/live/user/remSilenceUser")[0]);
    EXPECT_EQ(lifted.value("userId", ""), "a2");
    EXPECT_EQ(lifted.value("liveId", ""), "A1");
    // a failed lift keeps the row
    server.OnJson("/vr/live/user/remSilenceUser", json{{"code", "50000"}, {"msg", "no"}, {"body", nullptr}});
    Settle();
    ASSERT_TRUE(world.Click(PathOf(kLimitForm, "List/Viewport/Content/a1/CancelSilence")));
    // Two requests: the successful one for a2 and the refused one for a1.
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/live/user/remSilenceUser").size() == 2; }));
    Settle();
    EXPECT_EQ(Rows(kLimitForm), (std::vector<std::string>{"a1", "a3"}));
    // the last one lifted shows "Empty"
    server.OnJson("/vr/live/user/remSilenceUser", Envelope(json::object()));
    Settle();
    ASSERT_TRUE(world.Click(PathOf(kLimitForm, "List/Viewport/Content/a1/CancelSilence")));
    // The two remaining rows go one at a time, so that "Empty" is checked after the last has gone.
    ASSERT_TRUE(WaitFor([&] { return Rows(kLimitForm).size() == 1; }));
    Settle();
    ASSERT_TRUE(world.Click(PathOf(kLimitForm, "List/Viewport/Content/a3/CancelSilence")));
    ASSERT_TRUE(WaitFor([&] { return Rows(kLimitForm).empty(); }));
    EXPECT_TRUE(ItemShown(kLimitForm, "Empty"));
}

TEST_F(Moderation, TheUserCardMutesKicksAndBlocksThroughItsSheet) {
    // Returns the id that was asked for, so the card is filled for whichever row was clicked.
    server.On("/vr/live/user/getPersonalInfoGuest", [](const FakeApiServer::Request& r) {
        return FakeApiServer::Reply::Json(Envelope({{"user",
                                                     {{"userId", Params(r).value("userId", "")},
                                                      {"nickName", "Viewer 2"},
                                                      {"gender", 3},
                                                      {"intro", ""},
                                                      {"fansNum", 4},
                                                      {"followStatus", 0}}}}));
    });
    server.OnJson("/vr/live/user/getPersonalInfoHost",
                  Envelope({{"user", {{"userId", "101"}, {"nickName", "Me"}, {"fansNum", 5}}}}));
    server.OnJson("/vr/live/user/follow", Envelope(json::object()));
    for (const char* path :
         {"/vr/live/user/setSilenceUser", "/vr/live/user/kickOut", "/vr/live/user/blockUser"})
        server.OnJson(path, Envelope(json::object()));
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "Online")));
    ASSERT_TRUE(WaitFor([&] { return Rows(kOnlineForm).size() == 3; }));
    Settle();
    ASSERT_TRUE(world.Click(PathOf(kOnlineForm, "List/Viewport/Content/a2/Icon")));
    ASSERT_TRUE(WaitFor([&] { return Showing(kCardForm); }));
    EXPECT_EQ(ItemText(kCardForm, "Name"), "Viewer 2");
    // The gender of 3 in the answer selects this mark, and the empty intro hides the signature
    // line.
    EXPECT_TRUE(ItemShown(kCardForm, "Women"));
    EXPECT_FALSE(ItemShown(kCardForm, "Signature"));
    EXPECT_TRUE(ItemShown(kCardForm, "More"));
    ASSERT_TRUE(world.Click(PathOf(kCardForm, "FollowRoot/Follow")));
    // The answer to the follow request has an empty body, so the card itself raises the count: 4 +
    // 1 = 5.
    ASSERT_TRUE(WaitFor([&] { return ItemText(kCardForm, "Fans") == "5"; }));
    EXPECT_TRUE(ItemShown(kCardForm, "FollowRoot/CancelFollow"));
    // The default of -1 tells a missing field from a real 0.
    EXPECT_EQ(Params(server.RequestsTo("/vr/live/user/follow")[0]).value("isLiverUser", -1), 0);

    // One opening of the sheet: the standing the server reports, the item that must show and its
    // counterpart that must not, then the button to press and the path it has to call.
    struct Case {
        json standing;
        const char* shown;
        const char* hidden;
        const char* press;
        const char* request;
    };
    // A user already kicked out gets the state label in place of the button, so the second case
    // presses Block instead. The third reports 0 and has the button back.
    const Case cases[] = {
        {{{"isSilenceStatus", 0}}, "Silence", "UnSilence", "Silence", "/vr/live/user/setSilenceUser"},
        {{{"isKickOutStatus", 1}}, "KickOutState", "KickOut", "Block", "/vr/live/user/blockUser"},
        {{{"isKickOutStatus", 0}}, "KickOut", "KickOutState", "KickOut", "/vr/live/user/kickOut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        // Set before "More" is pressed, so that the sheet opens on this case's standing and not on
        // the one before.
        server.OnJson("/vr/live/user/getLiveSocialConnections", Envelope(c.standing));
        ASSERT_TRUE(world.Click(PathOf(kCardForm, "More")));
        ASSERT_TRUE(WaitFor([&] { return Showing(kSheetForm); }));
        EXPECT_TRUE(ItemShown(kSheetForm, c.shown));
        EXPECT_FALSE(ItemShown(kSheetForm, c.hidden));
        ASSERT_TRUE(world.Click(PathOf(kSheetForm, c.press)));
        ASSERT_TRUE(WaitFor([&] { return !Showing(kSheetForm); })) << "the sheet closes on success";
        // Takes the latest request on the path.
        auto sent = Params(server.RequestsTo(c.request).back());
        EXPECT_EQ(sent.value("userId", ""), "a2");
        EXPECT_EQ(sent.value("liveId", ""), "A1");
    }
    // a refused block leaves the sheet open
    server.OnJson("/vr/live/user/blockUser", json{{"code", "50000"}, {"msg", "no"}, {"body", nullptr}});
    server.OnJson("/vr/live/user/getLiveSocialConnections", Envelope(json::object()));
    ASSERT_TRUE(world.Click(PathOf(kCardForm, "More")));
    ASSERT_TRUE(WaitFor([&] { return Showing(kSheetForm); }));
    ASSERT_TRUE(world.Click(PathOf(kSheetForm, "Block")));
    // One block came from the table above and this refused one makes two.
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/live/user/blockUser").size() == 2; }));
    Settle();
    EXPECT_TRUE(Showing(kSheetForm));
    // The forms lie on top of each other, so they are closed from the top down: the sheet, the
    // card, then the list.
    ASSERT_TRUE(world.Click(PathOf(kSheetForm, "Close")));
    ASSERT_TRUE(world.Click(PathOf(kCardForm, "Close")));
    ASSERT_TRUE(WaitFor([&] { return Showing(kOnlineForm); })) << "the list again, under the card";
    ASSERT_TRUE(world.Click(PathOf(kOnlineForm, "Close")));

    // the anchor's own card: the host path, no follow buttons, no "More"
    ASSERT_TRUE(world.Click(PathOf(kMenuForm, "AnchorInfo")));
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/vr/live/user/getPersonalInfoHost").size() == 1; }));
    // Waits for the name because the card was used before and may still hold "Viewer 2" until the
    // host answer is in.
    ASSERT_TRUE(WaitFor([&] { return ItemText(kCardForm, "Name") == "Me"; }));
    EXPECT_FALSE(ItemShown(kCardForm, "FollowRoot"));
    EXPECT_FALSE(ItemShown(kCardForm, "More"));
}

// The role flag on the controller decides: with isViewerClient set, the call has to end before any
// request for the guest's card. Settle leaves time for a request to go out, so the count of 0
// means something.
TEST_F(Moderation, AViewersControllerOpensNoUserCard) {
    ctrl()->isViewerClient = true;
    ctrl()->OpenLiveUserInfoPanel("a2");
    Settle();
    EXPECT_EQ(server.RequestsTo("/vr/live/user/getPersonalInfoGuest").size(), 0u);
    // Puts the anchor's role back before the fixture is taken down.
    ctrl()->isViewerClient = false;
}

} // namespace
} // namespace vr
