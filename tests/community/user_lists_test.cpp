// The fans, follows and likers lists with their follow toggles; the system messages; the block list.
#include "PersonFixture.h"

#include "community/ZAVLikeListPanelScript.h"
#include "community/ZAVPersonSettingBlockListController.h"
#include "community/person/ZAVPersonPageMessageListController.h"
#include "player/lists/MainVideoPlayListController.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>

namespace vr::testing {
namespace {

// Drives the people and message lists of the person pages against scripted server answers. Apart
// from the language-table test, each test logs in, registers replies by path, opens a form and
// runs the world until rows, texts or flags reach the expected state. It then checks what the
// server was asked. The paths here serve both to register a reply and to count or read the
// requests. Counts add up within a test, and a reply registered again for a path takes over from
// the earlier one.
constexpr const char* kFans = "/vr/user/getFansList";
constexpr const char* kFollows = "/vr/user/getFollowList";
constexpr const char* kLikers = "/vr/resource/works/like/ulist";
constexpr const char* kMessages = PanelName::ZAV_PERSON_PAGE_MESSAGE_LIST;

// The helpers reach a list row by its index, since the grid's children under Viewport/Content are
// named "0", "1" and so on.
class UserListsTest : public PersonTest {
protected:
    // The form is pushed only when CreateUiForm returns true. The two frames let it come up before
    // a test looks at it.
    void OpenList(std::any message) {
        auto model = std::make_shared<NavigationModel>(kUserList, std::move(message));
        if (ui().CreateUiForm(model))
            ui().Push(model);
        world.RunFrames(2);
    }
    // Only the list type and user id vary. The nickname is fixed, so titles built from this
    // message begin with "Lin" for whichever id is passed.
    static std::map<std::string, std::any> Message(int listType, const std::string& userId = "501") {
        User user;
        user.userId = userId;
        user.nickName = "Lin";
        return {{"ListType", listType}, {"UserInfo", user}};
    }
    // Gives the path that world.Click takes: Row(0, "FollowButton") ends in
    // /Viewport/Content/0/FollowButton, and an empty part names the row itself.
    std::string Row(int index, const std::string& part = "") {
        return At(kUserList, "GridView") + "/Viewport/Content/" + std::to_string(index) +
               (part.empty() ? "" : "/" + part);
    }
    // Yields null when the grid or the part is not there, so a caller that dereferences the result
    // must first have waited for the row to exist.
    engine::SceneObject* RowObj(int index, const std::string& part) {
        auto* grid = Find(kUserList, "GridView");
        auto* o =
            grid ? grid->transform().Find("Viewport/Content/" + std::to_string(index) + "/" + part) : nullptr;
        return o ? &o->sceneObject() : nullptr;
    }
    std::string RowText(int index, const std::string& part) {
        auto* o = RowObj(index, part);
        auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text() : "<none>";
    }
};

TEST_F(UserListsTest, EachModeAsksItsListAndTitlesIt) {
    struct Case {
        const char* name;
        std::any message;
        const char* path;
        std::string title;
    };
    LogIn();
    server.OnJson(kFans, UsersPage(0, 2, 2));
    server.OnJson(kFollows, UsersPage(0, 3, 3));
    server.OnJson(kLikers, UsersPage(0, 4, 4));
    // Keeps the user but leaves out the ListType key altogether, which is a different case from
    // ListType 0. Both are expected to list fans.
    std::map<std::string, std::any> noType{
        {"UserInfo", std::any_cast<std::map<std::string, std::any>>(Message(0))["UserInfo"]}};
    const std::vector<Case> cases = {
        {"fans", Message(0), kFans, "Lin " + Localised("who_fans")},
        {"follows", Message(1), kFollows, "Lin " + Localised("who_follow")},
        {"no list type lists fans", noType, kFans, "Lin " + Localised("who_fans")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fans path is asked by two of the cases, so the count is compared with its value
        // before opening: 0 to 1 for the first, 1 to 2 for the last.
        size_t before = Sent(c.path);
        OpenList(c.message);
        // The request goes out before its answer fills the grid, so both are awaited. Exactly one
        // request per opening is allowed.
        ASSERT_TRUE(WaitFor([&] { return Sent(c.path) == before + 1 && Cells(kUserList, "GridView") > 0; }));
        EXPECT_EQ(LastQuery(c.path, "userId"), "501");
        EXPECT_EQ(LastQuery(c.path, "pageIndex"), "1");
        EXPECT_EQ(LastQuery(c.path, "pageSize"), "20");
        EXPECT_EQ(TextOf(kUserList, "titleText"), c.title);
        // Closing the form makes the next case open it afresh with its own message.
        ui().CloseUIForms(kUserList);
        world.RunFrames(1);
    }

    // Likers: of the work named, or of the work playing; none playing asks nothing.
    ZAVPersonPageUserListController::OpenLikersList("");
    Settle();
    // With no work id and nothing playing there is nothing to wait for, so the test settles first
    // and then checks that no request was made.
    EXPECT_EQ(Sent(kLikers), 0u);
    // The zero is joined to the tag without a space, while the filled list below reads "4 " with
    // one. Both forms are pinned here.
    EXPECT_EQ(TextOf(kUserList, "titleText"), "0" + Localised("liketag"));
    ui().CloseUIForms(kUserList);
    ZAVPersonPageUserListController::OpenLikersList("9001");
    ASSERT_TRUE(WaitFor([&] { return Cells(kUserList, "GridView") == 4; }));
    EXPECT_EQ(LastQuery(kLikers, "workId"), "9001");
    EXPECT_EQ(TextOf(kUserList, "titleText"), "4 " + Localised("liketag"));
}

TEST_F(UserListsTest, PagesFollowThePullAndALatePageOfAListLeftIsDropped) {
    LogIn();
    // The answer depends on the page asked for: page 1 holds users 0 to 19 and any other page
    // users 20 to 24, both with a total of 25.
    server.On(kFans, [](const Request& r) {
        int page = 1;
        for (auto& [k, v] : r.query)
            if (k == "pageIndex")
                page = std::stoi(v);
        return Reply::Json(page == 1 ? UsersPage(0, 20, 25) : UsersPage(20, 5, 25));
    });
    OpenList(Message(0));
    ASSERT_TRUE(WaitFor([&] { return Cells(kUserList, "GridView") == 20; }));
    // 20 of 25 users are loaded, so pulling past the end must ask for page 2. Its five rows are
    // appended, which makes row 24 the last one.
    PullPastEnd(kUserList, "GridView");
    ASSERT_TRUE(WaitFor([&] { return Cells(kUserList, "GridView") == 25; }));
    EXPECT_EQ(LastQuery(kFans, "pageIndex"), "2");
    EXPECT_EQ(RowText(24, "UserName"), "Fan 24");
    // Loaded rows now equal the total, so a further pull must not send a third request.
    PullPastEnd(kUserList, "GridView");
    Settle();
    EXPECT_EQ(Sent(kFans), 2u) << "all 25 are there";

    // The fans of Lin are on their way when the list is shown again for Ravi's follows.
    Gate gate;
    // This answer is held until the gate opens. Its 20 users start at 100, so if they leaked into
    // the other list both the row count and the first name would give them away.
    server.On(kFans, [wait = gate.Wait()](const Request&) {
        wait();
        return Reply::Json(UsersPage(100, 20, 20));
    });
    server.OnJson(kFollows, UsersPage(0, 3, 3));
    ui().CloseUIForms(kUserList);
    OpenList(Message(0));
    ui().CloseUIForms(kUserList);
    OpenList(Message(1, "503"));
    ASSERT_TRUE(WaitFor([&] { return Cells(kUserList, "GridView") == 3; }));
    // Opened only once the three follows are on screen, which guarantees that the fans answer
    // arrives after the list has changed its purpose.
    gate.Open();
    // Two fans requests came from the paging part, so the held one is the third. The half second
    // that follows gives its answer time to be applied, as otherwise the unchanged count would
    // prove little.
    ASSERT_TRUE(WaitFor([&] { return Sent(kFans) == 3; }));
    world.Advance(0.5);
    EXPECT_EQ(Cells(kUserList, "GridView"), 3) << "Lin's fans stay out of Ravi's follows";
    EXPECT_EQ(RowText(0, "UserName"), "Fan 0");
}

TEST_F(UserListsTest, FollowTogglesRoundTripAndAFailureKeepsTheLook) {
    LogIn();
    // Three rows for three cases: row 0 followed through status 2, row 1 left not followed, and
    // row 2 given the logged-in user's id.
    nlohmann::json page = UsersPage(0, 3, 3);
    page["body"]["list"][0]["followStatus"] = 2; // counts as followed
    page["body"]["list"][2]["userId"] = "101";   // the logged-in user
    server.OnJson(kFans, page);
    OpenList(Message(0));
    ASSERT_TRUE(WaitFor([&] { return Cells(kUserList, "GridView") == 3; }));
    // The label names what a click will do, not the present state: a followed user shows
    // "unfollow".
    EXPECT_EQ(RowText(0, "FollowButton"), Localised("unfollow"));
    EXPECT_EQ(RowText(1, "FollowButton"), Localised("follow"));
    EXPECT_FALSE(RowObj(2, "FollowButton")->activeInHierarchy()) << "no button on the own row";

    server.OnJson("/vr/user/unfollow", Envelope({{"fanNum", 1}}));
    world.Click(Row(0, "FollowButton"));
    ASSERT_TRUE(WaitFor([&] { return RowText(0, "FollowButton") == Localised("follow"); }));
    // The generated ids start at 700, so row 0 is user 700 and row 1 is user 701.
    EXPECT_EQ(LastBody("/vr/user/unfollow")["userId"], "700");

    // The refusal comes back as an answer with a code and a message. The toast is awaited first,
    // so the label is checked after the failure was handled.
    server.OnJson("/vr/user/follow", Refusal("30001", "slow down"));
    world.Click(Row(1, "FollowButton"));
    ASSERT_TRUE(WaitFor([&] { return ToastView() == "slow down"; }));
    EXPECT_EQ(RowText(1, "FollowButton"), Localised("follow")) << "a failure keeps the look";
    ui().CloseUIForms(PanelName::ZAV_COMMON_TOAST_VIEW);
    world.RunFrames(2);
    server.OnJson("/vr/user/follow", Envelope({{"fanNum", 2}}));
    world.Click(Row(1, "FollowButton"));
    ASSERT_TRUE(WaitFor([&] { return RowText(1, "FollowButton") == Localised("unfollow"); }));
    EXPECT_EQ(LastBody("/vr/user/follow")["userId"], "701");

    // Refilled rows agree with the toggles made.
    auto* form = Form<ZAVPersonPageUserListController>(kUserList);
    // Filling the rows again takes the labels from the list's data. A toggle that had changed only
    // the button's text would fall back to its old look here.
    form->GridView->RefreshAllShownItem();
    EXPECT_EQ(RowText(0, "FollowButton"), Localised("follow"));
    EXPECT_EQ(RowText(1, "FollowButton"), Localised("unfollow"));

    // A row opens that user's page.
    world.Click(Row(1, "Content"));
    world.RunFrames(2);
    EXPECT_TRUE(Shown(kPersonPage));
    EXPECT_EQ(Header().UserId, "701");
}

TEST_F(UserListsTest, TheNewestTwentySystemMessagesWithSenderAndLocalTime) {
    // The value is copied into a string because setenv may invalidate the pointer that getenv
    // returned. After that the pointer is only tested for null.
    const char* tz = std::getenv("TZ");
    std::string saved = tz ? tz : "";
    // POSIX zone strings count westward, so CST-8 lies eight hours east of UTC and second 0 reads
    // as 08:00:00. tzset makes the C library take up the change.
    setenv("TZ", "CST-8", 1);
    tzset();
    // An EXPECT rather than an ASSERT, so that the zone below is restored even when this check
    // fails.
    EXPECT_EQ(ZAVPersonPageMessageListController::TimeText(0), "1970/01/01 08:00:00");
    // A variable that was not set before is removed again, not left behind as an empty string,
    // which could mean something else to the C library.
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    LogIn();
    // Send times fall by one second per message, so note 0 is the newest. Row 1 has no sender and
    // row 2 has a picture, one special case each.
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 20; ++i)
        list.push_back({{"sendTime", 1700000000 - i},
                        {"content", "note " + std::to_string(i)},
                        {"sendUser", i == 1 ? "" : "Vidro"},
                        {"img", i == 2 ? "x" : ""},
                        {"avatar", ""}});
    // The total of 25 says that five more messages exist, so the pull at the end has something it
    // could ask for.
    server.OnJson("/vr/business/message/getSysMsgList", Envelope({{"total", 25}, {"list", list}}));
    ui().ShowUIForms(kMessages);
    ASSERT_TRUE(WaitFor([&] { return Cells(kMessages, "GridView") == 20; }));
    EXPECT_EQ(LastQuery("/vr/business/message/getSysMsgList", "pageSize"), "20");
    EXPECT_EQ(LastQuery("/vr/business/message/getSysMsgList", "type"), "1");
    auto* content = Find(kMessages, "GridView")->transform().Find("Viewport/Content");
    auto text = [&](int i, const char* part) {
        auto* t = content->Find(std::to_string(i) + "/" + part);
        return t ? t->sceneObject().GetComponent<engine::Text>()->text() : std::string("<none>");
    };
    EXPECT_EQ(text(0, "MessageText"), "note 0");
    EXPECT_EQ(text(0, "TitleText"), "Vidro | " + ZAVPersonPageMessageListController::TimeText(1700000000));
    // A result of 0 from rfind with start 0 means the title begins with the bar.
    EXPECT_EQ(text(1, "TitleText").rfind(" | ", 0), 0u) << "an empty sender leaves the bar first";
    EXPECT_NE(content->Find("2/MessageImage"), nullptr) << "a message with a picture takes the other row";
    EXPECT_EQ(content->Find("3/MessageImage"), nullptr);
    // Scrolls beyond the end of the 0 to 1 range, the movement that would load another page in a
    // paged list.
    Form<ZAVPersonPageMessageListController>(kMessages)->mGridView->scrollRect->SetVerticalNormalizedPosition(
        -0.5f);
    Settle();
    EXPECT_EQ(Sent("/vr/business/message/getSysMsgList"), 1u) << "only the newest page";
}

TEST_F(UserListsTest, TheBlockListUnblocksAndReloadsTillItIsEmpty) {
    LogIn();
    // The handlers share this list by reference: unblock removes from it and the next getBlockList
    // answer shows the result.
    std::vector<std::string> blocked = {"301", "302"};
    server.On("/vr/user/getBlockList", [&blocked](const Request&) {
        nlohmann::json list = nlohmann::json::array();
        for (auto& id : blocked)
            list.push_back(UserJson(id, "Block " + id));
        return Reply::Json(Envelope({{"total", list.size()}, {"list", list}}));
    });
    // Lets exactly one unblock fail. The first call sees 1 and is refused, the second sees 0 and
    // goes through.
    auto refusals = std::make_shared<std::atomic<int>>(1);
    server.On("/vr/user/unblock", [&blocked, refusals](const Request& r) {
        // Parsing does not throw. A body that is no JSON object leaves the id empty, and nothing
        // in the list matches that.
        auto body = nlohmann::json::parse(r.body, nullptr, false);
        std::string id = body.is_object() ? body.value("userId", "") : "";
        if ((*refusals)-- > 0)
            return Reply::Json(Refusal("30003", "try later"));
        std::erase(blocked, id);
        return Reply::Json(Envelope());
    });
    ui().ShowUIForms(PanelName::ZAV_PERSON_SETTING_PAGE_PANEL);
    world.RunFrames(2);
    const char* page = PanelName::ZAV_PERSON_SETTING_PAGE_PANEL;
    world.Click(At(page, "BlockListButton"));
    auto* content = Find(page, "BlockPage")->transform().Find("List/Viewport/Content");
    // Only active children count as rows, so a hidden one left under the content does not disturb
    // the numbers.
    auto rows = [&] {
        int n = 0;
        for (auto& c : content->sceneObject().children())
            n += c->activeSelf() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(WaitFor([&] { return rows() == 2; }));
    world.Advance(1.2); // the page slides in
    EXPECT_EQ(
        content->GetChild(0)->sceneObject().FindDescendant("NameText")->GetComponent<engine::Text>()->text(),
        "Block 301");
    world.Click(content->GetChild(0)->sceneObject().FindDescendant("BlockBtn")->Path());
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/unblock") == 1; }));
    ASSERT_TRUE(WaitFor([&] { return Tip() == "try later"; }));
    EXPECT_EQ(rows(), 2) << "the row stays";
    world.Advance(4);
    world.Click(content->GetChild(0)->sceneObject().FindDescendant("BlockBtn")->Path());
    // The second click is accepted: 301 leaves the list, the page asks for it again and one row
    // remains. Both conditions matter, since the row count changes only after the reload.
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/getBlockList") == 2 && rows() == 1; }));
    // Emptied beforehand so that the reload after the next click surely finds nobody. Erasing an
    // id that is already gone does nothing.
    blocked.clear();
    world.Click(content->GetChild(0)->sceneObject().FindDescendant("BlockBtn")->Path());
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/getBlockList") == 3; }));
    Settle();
    EXPECT_EQ(rows(), 0) << "the last one unblocked leaves the list empty";
}

TEST_F(UserListsTest, TheOlderLikeListTogglesFollowsByTheAnswerAndHidesTheOwnRow) {
    LogIn();
    ui().ShowUIForms(PanelName::ZAV_LIKE_LIST_PANEL);
    world.RunFrames(2);
    auto* list = Form<ZAVLikeListPanelScript>(PanelName::ZAV_LIKE_LIST_PANEL);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->kitformList.empty()) << "no rows until users are given";
    // The statuses cover followed as 2, not followed as -1 and the own user, whose status does not
    // matter because the button is hidden.
    std::vector<User> users(3);
    users[0].userId = "701";
    users[0].nickName = "<b>Ann</b>";
    users[0].followStatus = 2; // counts as followed
    users[1].userId = "702";
    users[1].nickName = "Bo";
    users[1].followStatus = -1;
    users[2].userId = "101"; // the logged-in user
    list->InitView(users);
    world.RunFrames(1);
    ASSERT_EQ(list->kitformList.size(), 3u);
    auto part = [&](int row, const char* name) { return list->kitformList[row]->FindDescendant(name); };
    EXPECT_EQ(part(0, "NickNameTMP")->GetComponent<engine::Text>()->text(), "<b>Ann</b>");
    // With rich text off, the tags in a nickname show as typed and cannot style the row.
    EXPECT_FALSE(part(0, "NickNameTMP")->GetComponent<engine::Text>()->supportRichText);
    EXPECT_EQ(part(0, "TitleTMP")->GetComponent<engine::Text>()->text(), Localised("unfollow"));
    EXPECT_EQ(part(1, "TitleTMP")->GetComponent<engine::Text>()->text(), Localised("follow"));
    EXPECT_FALSE(part(2, "FollowButton")->activeSelf()) << "no follow button on one's own row";
    server.OnJson("/vr/user/unfollow", Envelope({{"fanNum", 1}}));
    server.OnJson("/vr/user/follow", Envelope({{"fanNum", 2}}));
    world.Click(part(0, "FollowButton")->Path());
    // Waits on the stored status, not the label: unfollowing takes 2 to 0, and following below
    // takes -1 to 1.
    ASSERT_TRUE(WaitFor([&] { return list->likeYous[0].followStatus == 0; }));
    EXPECT_EQ(part(0, "TitleTMP")->GetComponent<engine::Text>()->text(), Localised("follow"));
    world.Click(part(1, "FollowButton")->Path());
    ASSERT_TRUE(WaitFor([&] { return list->likeYous[1].followStatus == 1; })) << "followed, whatever it was";
    EXPECT_EQ(part(1, "TitleTMP")->GetComponent<engine::Text>()->text(), Localised("unfollow"));
    EXPECT_EQ(LastBody("/vr/user/follow")["userId"], "702");
    // Row 1 is followed by now, so its click sends an unfollow. The refusal must leave the status
    // at 1.
    server.OnJson("/vr/user/unfollow", Refusal("30004", "not now"));
    world.Click(part(1, "FollowButton")->Path());
    Settle();
    EXPECT_EQ(list->likeYous[1].followStatus, 1) << "a refusal changes nothing";
}

TEST_F(UserListsTest, TheOlderBlockListUnblocksAndBlocksAgainRowByRow) {
    LogIn();
    server.OnJson(
        "/vr/user/getBlockList",
        Envelope({{"total", 2}, {"list", {UserJson("301", "Block 301"), UserJson("302", "Block 302")}}}));
    server.OnJson("/vr/user/unblock", Envelope());
    server.OnJson("/vr/user/block", Envelope());
    const char* form = PanelName::ZAV_PERSON_SETTING_BLOCK_LIST_PANEL;
    ui().ShowUIForms(form);
    world.RunFrames(2);
    ASSERT_TRUE(WaitFor([&] { return Cells(form, "List") == 2; }));
    world.RunFrames(2);
    // Looks the cell up anew on each call, so no pointer is kept while the list may refill its
    // rows.
    auto cell = [&](int i) {
        return Find(form, "List")
            ->transform()
            .Find("Viewport/Content/" + std::to_string(i))
            ->sceneObject()
            .GetComponent<ZAVBlockListCellController>();
    };
    ASSERT_TRUE(cell(0) && cell(1));
    EXPECT_EQ(cell(0)->UserName->text(), "Block 301");
    EXPECT_EQ(cell(0)->blockButtonTitle->text(), Localised("unblock"));
    world.Click(cell(0)->blockButtonBg->sceneObject()->Path());
    // The row stays after unblocking and only flips its flag and label, unlike the newer page,
    // which reloads the list.
    ASSERT_TRUE(WaitFor([&] { return !cell(0)->isBlock; }));
    EXPECT_EQ(cell(0)->blockButtonTitle->text(), Localised("block"));
    EXPECT_EQ(LastBody("/vr/user/unblock")["userId"], "301");
    world.Click(cell(0)->blockButtonBg->sceneObject()->Path());
    ASSERT_TRUE(WaitFor([&] { return cell(0)->isBlock; })) << "the older row blocks again";
    EXPECT_EQ(LastBody("/vr/user/block")["userId"], "301");
    // Row 1 was never clicked, so it shows that a toggle reaches only its own row.
    EXPECT_TRUE(cell(1)->isBlock);
    world.Click(At(form, "CancelButton"));
    world.RunFrames(2);
    EXPECT_FALSE(Shown(form));
}

// Every text id the person pages' templates and code use has a text in all six tables.
TEST_F(UserListsTest, EveryTextOfThePersonPagesIsInAllSixLanguages) {
    // Ids that the code uses are listed by hand. Those set in the templates are added by the walk
    // below, and the set drops duplicates.
    std::set<std::string> ids = {"person_page_work_tab",
                                 "person_page_like_tab",
                                 "person_page_collect_tab",
                                 "person_page_album_tab",
                                 "follow",
                                 "unfollow",
                                 "person_page_block",
                                 "unblock",
                                 "vesk_person_intro_gust_default",
                                 "vesk_person_intro_host_default",
                                 "who_fans",
                                 "who_follow",
                                 "liketag",
                                 "dele_work_title",
                                 "dele_success",
                                 "dele_failure",
                                 "Under_Review",
                                 "Timed_Release",
                                 "Transcoding",
                                 "Person_page_work_state"};
    // A std::function, because the lambda has to call itself by name to reach every depth of the
    // template.
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            // A localisation node without a KeyValue adds the empty id, which then counts as one
            // more text to be found in each table.
            if (node.value("type", "") == "ZAVLocalization")
                ids.insert(node.value("KeyValue", ""));
            for (const auto& [k, v] : node.items())
                collect(v);
        } else if (node.is_array()) {
            for (const auto& v : node)
                collect(v);
        }
    };
    for (const char* file : {"PersonPage/ZAVPersonPagePanel", "PersonPage/ZAVPersonPageUserListPanel",
                             "PersonPage/ZAVPersonPageMessageListPanel",
                             "PersonPage/ZAVPersonPageEditorPanel", "Person/ZAVPersonBlockListCell"}) {
        std::ifstream in(std::string(VIDRO_RESOURCES) + "/" + file + ".json");
        // An absent or malformed template gives a discarded value instead of an exception, and the
        // assertion names the file.
        auto form = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(form.is_discarded()) << file;
        collect(form);
    }
    for (const char* code : {"zh_CN", "en_US", "de_DE", "es_ES", "ja_JP", "ko_KR"}) {
        std::ifstream in(std::string(VIDRO_RESOURCES) + "/Localization/" + code + ".json");
        auto table = nlohmann::json::parse(in, nullptr, false);
        // Only keys with a non-empty text are collected, so an entry left blank counts as missing.
        std::set<std::string> have;
        for (const auto& e : table["ConfigInfo"])
            if (!e.value("Value", "").empty())
                have.insert(e.value("Key", ""));
        // EXPECT keeps going after a failure, so one run reports each missing id together with its
        // language.
        for (const auto& id : ids)
            EXPECT_TRUE(have.contains(id)) << id << " has no text in " << code;
    }
}

} // namespace
} // namespace vr::testing
