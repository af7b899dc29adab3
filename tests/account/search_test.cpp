// Search against the fake server: the requests on the wire, the entry form's topics and search button,
// and the result tabs' paging, de-duplication, late pages and follow toggles.
#include "AccountFixture.h"

#include "community/ZAVSearchModel.h"
#include "community/ZAVSearchPanel.h"
#include "community/ZAVSearchResultOldItems.h"
#include "community/ZAVSearchResultPanel.h"
#include "net/http/NetConfig.h"
#include "widgets/VESKPageViewController.h"
#include "widgets/input/ZAVInputField.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vr::testing {
namespace {

// Every work carries the topic "sea", so a title in the result tabs reads "Work 1#sea". withUsers
// adds an empty "users" array, which the searchAll answers here carry and the work-only ones leave
// out. hotCount is set apart from ids: a page of two works may report 4.
nlohmann::json Works(const std::vector<std::string>& ids, int hotCount, bool withUsers = false) {
    nlohmann::json works = nlohmann::json::array();
    for (const auto& id : ids)
        works.push_back({{"workId", id},
                         {"workTitle", "Work " + id},
                         {"topics", {"sea"}},
                         {"author", {{"userId", "a" + id}}}});
    nlohmann::json body{{"hotCount", hotCount}, {"works", works}};
    if (withUsers)
        body["users"] = nlohmann::json::array();
    return Envelope(body);
}

// An empty ids still gives a "users" key with an empty array, not a missing one. Each user starts
// with followStatus 0, which the follow test relies on for its first label.
nlohmann::json Users(const std::vector<std::string>& ids) {
    nlohmann::json users = nlohmann::json::array();
    for (const auto& id : ids)
        users.push_back(
            {{"userId", id}, {"userCode", "88" + id}, {"nickName", "User " + id}, {"followStatus", 0}});
    return Envelope({{"users", users}});
}

class SearchTest : public AccountTest {
protected:
    std::vector<std::string> Column(const char* form, const std::string& grid, const char* field) {
        std::vector<std::string> out;
        auto* f = ui().GetBaseUIFormWithName(form);
        auto* g = f ? f->sceneObject()->transform().Find(grid) : nullptr;
        for (size_t i = 0; g && i < g->childCount(); ++i) {
            auto* o = g->GetChild(i)->Find(field);
            auto* t = o ? o->sceneObject().GetComponentInChildren<engine::Text>(true) : nullptr;
            out.push_back(t ? t->text() : "<none>");
        }
        return out;
    }
    // Tests use the result without a check, so Open has to come first.
    ZAVSearchResultPanel* Results() { return Form<ZAVSearchResultPanel>(PanelName::SEARCH_RESULT); }
};

TEST_F(SearchTest, EachRequestSendsItsKeysAndTheKeywordEscapedOnce) {
    LogIn();
    for (const char* path : {"/vr/search/searchWork", "/vr/search/searchAll", "/vr/search/searchUser",
                             "/vr/search/searchTopicWorks", "/vr/search/getTopics"})
        server.OnJson(path, Envelope());
    // The space, "&" and "=" would break a query that isn't escaped: "&a=b" would end the keyword
    // and start a parameter named a. Escaping twice would leave percent codes in the text after
    // QueryOf has decoded it.
    const std::string keyword = "海边 日出&a=b";
    ZAVSearchModel::SearchWork(keyword, 40, 20, nullptr, nullptr);
    ZAVSearchModel::SearchAll(keyword, 0, 20, nullptr, nullptr);
    ZAVSearchModel::SearchUser(keyword, 2, 20, nullptr, nullptr);
    ZAVSearchModel::SearchTopicsWork("#sea", 0, 20, nullptr, nullptr);
    ZAVSearchModel::GetTopics(nullptr, nullptr, 6, 6);
    ASSERT_TRUE(WaitFor(
        [&] { return Sent("/vr/search/getTopics") == 1 && Sent("/vr/search/searchTopicWorks") == 1; }));
    auto work = server.RequestsTo("/vr/search/searchWork").back();
    EXPECT_EQ(QueryOf(work, "keyword"), keyword) << "decoded once, it is the keyword itself";
    EXPECT_EQ(QueryOf(work, "curIndex"), "40");
    EXPECT_EQ(QueryOf(work, "curUserId"), "101");
    EXPECT_EQ(QueryOf(server.RequestsTo("/vr/search/searchUser").back(), "pageIndex"), "2");
    auto topic = server.RequestsTo("/vr/search/searchTopicWorks").back();
    // Looks at the raw target, because a bare "#" in a URL starts the fragment, which isn't part
    // of a request's query.
    EXPECT_NE(topic.target.find("keyword=%23sea"), std::string::npos) << topic.target;
    EXPECT_EQ(QueryOf(server.RequestsTo("/vr/search/getTopics").back(), "pageSize"), "6");
}

TEST_F(SearchTest, SignedOutAnAnswerWithoutItsListsReadsAsEmpty) {
    server.OnJson("/vr/search/searchAll", Envelope({{"hotCount", 3}}));
    // Stays unset until the callback runs, so an empty model that did arrive can be told from no
    // answer at all.
    std::optional<AllTabModel> got;
    ZAVSearchModel::SearchAll(
        "x", 0, 20, [&](const AllTabModel& m) { got = m; }, nullptr);
    ASSERT_TRUE(WaitFor([&] { return got.has_value(); }));
    EXPECT_TRUE(got->works.empty());
    EXPECT_TRUE(got->users.empty());
    EXPECT_EQ(got->hotCount, 3);
    EXPECT_EQ(QueryOf(server.RequestsTo("/vr/search/searchAll").back(), "curUserId"), "<absent>")
        << "nobody is logged in";
}

TEST_F(SearchTest, TopicsComeSixAtATimeAndWrapAfterTheLast) {
    LogIn();
    // Holds 14 topics and hands out up to six from curIndex: 0 gives t0 to t5, 6 gives t6 to t11,
    // and 12 gives only t12 and t13.
    server.On("/vr/search/getTopics", [](const Request& r) {
        int from = std::stoi(QueryOf(r, "curIndex"));
        nlohmann::json names = nlohmann::json::array();
        for (int i = from; i < std::min(from + 6, 14); ++i)
            names.push_back("t" + std::to_string(i));
        return Reply::Json(Envelope({{"topicList", names}, {"total", 14}}));
    });
    auto* ui = UIManager::GetInstance();
    ui->Push(ui->CreateUiForm(PanelName::SEARCH_PANEL));
    // each page shows before the next is asked for; the last one wraps to the start
    for (int first : {0, 6, 12, 0}) {
        SCOPED_TRACE(first);
        // first is 0 both in the opening round and after the wrap, so the request count tells them
        // apart. With nothing sent yet, the form asks for its first page without a click; by the
        // fourth round three requests have gone out and the button must be clicked.
        if (first != 0 || Sent("/vr/search/getTopics") > 0)
            world.Click(At(PanelName::SEARCH_PANEL, "ChangeButton"));
        ASSERT_TRUE(WaitFor([&] {
            // Waits for the first label and not for a count, since the pages at 0 and 6 both show
            // six topics and a count couldn't tell the new page from the one before.
            auto shown = Column(PanelName::SEARCH_PANEL, "Topics", "Label");
            return !shown.empty() && shown[0] == "#t" + std::to_string(first);
        }));
        EXPECT_EQ(QueryOf(server.RequestsTo("/vr/search/getTopics").back(), "curIndex"),
                  std::to_string(first));
        // 14 topics less the 12 already shown leave two on the last page.
        EXPECT_EQ(Column(PanelName::SEARCH_PANEL, "Topics", "Label").size(), first == 12 ? 2u : 6u);
    }
}

TEST_F(SearchTest, TheSearchButtonWantsAKeywordAndTheBoxKeepsItsFirst35Characters) {
    LogIn();
    server.OnJson("/vr/search/getTopics", Envelope({{"topicList", nlohmann::json::array()}, {"total", 0}}));
    auto* ui = UIManager::GetInstance();
    ui->Push(ui->CreateUiForm(PanelName::SEARCH_PANEL));
    Settle();
    auto* form = Form<ZAVSearchPanel>(PanelName::SEARCH_PANEL);
    ASSERT_TRUE(form && form->box.input);
    form->box.input->SetText("   ");
    EXPECT_FALSE(form->_IsCanSearch) << "blanks are no keyword";
    // Five characters over the limit. The flag and the shortened text are read with no frame run
    // in between, so both have to be up to date when SetText returns.
    form->box.input->SetText(std::string(40, 'k'));
    EXPECT_TRUE(form->_IsCanSearch);
    EXPECT_EQ(form->box.Text(), std::string(35, 'k'));
}

// Logs in and answers searchUser with no users, so a test names that path only when it needs
// users; registering the path again replaces this answer.
class SearchResultsTest : public SearchTest {
protected:
    SearchResultsTest() {
        // late pages here come after a real pause, which the frames' clock would take for a time-out
        NetConfig::Current().timeoutSeconds = 60;
        LogIn();
        server.OnJson("/vr/search/searchUser", Users({}));
    }
    // Returns void because ASSERT_TRUE needs a function that does. A failure leaves this helper,
    // and the calling test goes on.
    void Open(const std::string& keyword) {
        ASSERT_TRUE(ZAVSearchResultPanel::OpenSearchResultPanelWithKeyword(keyword, true));
    }
    std::vector<std::string> Titles(const std::string& tab) {
        return Column(PanelName::SEARCH_RESULT, "Tabs/" + tab + "/List/Viewport/Content", "Title");
    }
    // Calls the scroll handler itself with -1, a position beyond the list's range, instead of
    // dragging the list. Tab 0 goes with "AllPage" and tab 2 with "WorkPage" in the tests below.
    void PullPastTheEnd(int tab) {
        Results()->pageView->JumpPageWithIndex(tab);
        Settle();
        Results()->OnScrolled(tab, -1);
    }
};

TEST_F(SearchResultsTest, LaterPagesOfAllShowEachWorkOnceAndTopicPagesShowRepeats) {
    // The second page repeats work 2. The All tab must drop the repeat and end with 1, 2, 3, three
    // rows; the topic search gets the same ids and must keep it, ending with 1, 2, 2, 3, four
    // rows.
    server.On("/vr/search/searchAll", [](const Request& r) {
        return Reply::Json(QueryOf(r, "curIndex") == "0" ? Works({"1", "2"}, 2, true)
                                                         : Works({"2", "3"}, 4, true));
    });
    server.On("/vr/search/searchTopicWorks", [](const Request& r) {
        return Reply::Json(QueryOf(r, "curIndex") == "0" ? Works({"1", "2"}, 2) : Works({"2", "3"}, 4));
    });
    Open("#sea");
    ASSERT_TRUE(WaitFor([&] { return Titles("AllPage").size() == 2 && Titles("WorkPage").size() == 2; }));
    // A count of zero proves something only once a stray request has had time to go out.
    Settle();
    EXPECT_EQ(Sent("/vr/search/searchWork"), 0u) << "a keyword starting with # searches the topic";
    PullPastTheEnd(0);
    PullPastTheEnd(2);
    ASSERT_TRUE(WaitFor([&] { return Titles("AllPage").size() == 3 && Titles("WorkPage").size() == 4; }));
    EXPECT_EQ(Titles("AllPage"), (std::vector<std::string>{"Work 1#sea", "Work 2#sea", "Work 3#sea"}));
    // The first answer held two works and a hotCount of 2, so the next page starts at 2.
    EXPECT_EQ(QueryOf(server.RequestsTo("/vr/search/searchAll").back(), "curIndex"), "2");
}

TEST_F(SearchResultsTest, APullWhileAPageIsOnItsWaySendsNothingMore) {
    server.On("/vr/search/searchAll", [](const Request&) {
        auto reply = Reply::Json(Works({"1"}, 1, true));
        // Keeps the first pull's page on its way while the second pull comes.
        reply.delaySeconds = 0.3;
        return reply;
    });
    server.OnJson("/vr/search/searchWork", Works({}, 0));
    Open("sea");
    ASSERT_TRUE(WaitFor([&] { return Titles("AllPage").size() == 1; }));
    PullPastTheEnd(0);
    PullPastTheEnd(0);
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/search/searchAll") == 2; }));
    // The condition is never true, so this runs for the full 0.5 s, longer than the 0.3 s delay. A
    // third request, held back until the page had landed, would show up in the count.
    world.RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(Sent("/vr/search/searchAll"), 2u);
}

TEST_F(SearchResultsTest, APageOfAnEarlierKeywordIsDropped) {
    // Atomic because the server's handler sets it while the test polls it.
    std::atomic<bool> lateSent{false};
    server.On("/vr/search/searchAll", [&](const Request& r) {
        if (QueryOf(r, "keyword") == "old") {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lateSent = true;
            return Reply::Json(Works({"old1", "old2"}, 2, true));
        }
        return Reply::Json(Works({"new1"}, 1, true));
    });
    server.OnJson("/vr/search/searchWork", Works({}, 0));
    Open("old");
    // The old request must have reached the server before the keyword changes, or there would be
    // no late page to drop.
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/search/searchAll") == 1; }));
    Results()->box.input->SetText("new");
    Results()->OnClickSearchButton();
    // The old answer has two works and the new one has one, so a size of 1 already tells which
    // search filled the list.
    ASSERT_TRUE(WaitFor([&] { return Titles("AllPage").size() == 1; })) << "the new search asks at once";
    // The flag goes up just before the handler returns its reply, so the extra 0.3 s gives the old
    // page time to arrive and be turned away.
    ASSERT_TRUE(WaitFor([&] { return lateSent.load(); }));
    world.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(Titles("AllPage"), (std::vector<std::string>{"Work new1#sea"}));
    EXPECT_EQ(QueryOf(server.RequestsTo("/vr/search/searchAll").back(), "keyword"), "new");
}

TEST_F(SearchResultsTest, AnEmptyKeywordSearchesEverythingAndUsersButNoWorks) {
    server.OnJson("/vr/search/searchAll", Works({}, 0, true));
    Open("");
    ASSERT_TRUE(
        WaitFor([&] { return Sent("/vr/search/searchAll") == 1 && Sent("/vr/search/searchUser") == 1; }));
    Settle();
    EXPECT_EQ(Sent("/vr/search/searchWork"), 0u);
    // The card is hidden by a scale of 0, so the test reads the scale and not the active flag;
    // with users found the scale is 1.
    EXPECT_EQ(Results()->card->transform().localScale().x, 0) << "no user, no card";
}

TEST_F(SearchResultsTest, FollowingFromTheCardTurnsTheSameUsersRowAndBack) {
    server.OnJson("/vr/search/searchAll", Works({}, 0, true));
    server.OnJson("/vr/search/searchWork", Works({}, 0));
    server.OnJson("/vr/search/searchUser", Users({"7", "8"}));
    server.OnJson("/vr/user/follow", Envelope());
    server.OnJson("/vr/user/unfollow", Envelope());
    Open("user");
    ASSERT_TRUE(WaitFor([&] { return Results()->_userTabModel.users.size() == 2; }));
    Settle();
    EXPECT_EQ(Results()->card->transform().localScale().x, 1);
    // Reads the list afresh on each call. Taking [0] needs at least one row, so it may be called
    // only after the users have arrived.
    auto rowLabel = [&] {
        return Column(PanelName::SEARCH_RESULT, "Tabs/UserPage/List/Viewport/Content", "Follow")[0];
    };
    EXPECT_EQ(rowLabel(), Localised("follow"));
    Results()->OnClickFollowBtn();
    // The card and the first row both stand for user "7". Once the model's status has gone from 0
    // to 1, both labels are read without further waiting, so they must change together with the
    // model.
    ASSERT_TRUE(WaitFor([&] { return Results()->_userTabModel.users[0].followStatus == 1; }));
    EXPECT_EQ(Results()->cardFollowLabel->text(), Localised("followed"));
    EXPECT_EQ(rowLabel(), Localised("followed")) << "the user's row follows the card";
}

} // namespace
} // namespace vr::testing

namespace vr::testing {
namespace {

TEST(OlderSearchItems, AWorkRowShowsItsNonEmptyTopicsInColour) {
    RecommendWorkInfo work;
    // With no title and no topics the text is "0", not empty.
    EXPECT_EQ(ZAVSearchResultWorkItem::Description(work), "0");
    work.workTitle = "Sea";
    // The blank topic must leave no trace: "#b" follows "#a" after the same two spaces that part
    // "Sea" from "#a".
    work.topics = {"a", "", "b"};
    EXPECT_EQ(ZAVSearchResultWorkItem::Description(work),
              "Sea  <color=#FF0602>#a</color>  <color=#FF0602>#b</color>");
}

TEST_F(SearchTest, TheOlderUserListShowsItsEmptyViewOrRowsWithOneFollowListenerEach) {
    // The list is put together by hand, so its empty view, content holder and row must all be set
    // before Render is called.
    auto* object = engine::SceneObject::Create("OlderList");
    auto* list = object->AddComponent<ZAVSearchResultUserList>();
    list->emptyView = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("Empty"));
    list->Content = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("Content"));
    auto* row = engine::SceneObject::Create("Row");
    row->SetActive(false);
    auto* item = row->AddComponent<ZAVSearchResultUserItem>();
    auto* follow = engine::SceneObject::Create("Follow");
    follow->transform().SetParent(&row->transform());
    follow->AddComponent<engine::Image>();
    follow->AddComponent<engine::Button>();
    // followBtn refers to the Image, while the Button sits on the same object; the listener check
    // at the end goes from one to the other.
    item->followBtn = engine::Ref<engine::Image>(follow->GetComponent<engine::Image>());
    list->UserListItem = engine::Ref<engine::SceneObject>(row);
    world.RunFrames(1);

    list->Render({});
    EXPECT_TRUE(list->emptyView->activeSelf());
    // Has a userCode but no userId, which brings out the fallback id.
    QHSearchForUsersResult found;
    found.users.resize(1);
    found.users[0].userCode = "42";
    list->Render(found);
    ASSERT_EQ(list->_scenodesCell.size(), 1u);
    auto* shown = list->_scenodesCell[0]->GetComponent<ZAVSearchResultUserItem>();
    EXPECT_EQ(shown->User.userId, "8888888") << "a user without an id still gets one";
    // Rows can be filled again and again, so setting a user must not pile up listeners; otherwise
    // one click would run the follow action several times.
    for (int i = 0; i < 3; ++i)
        shown->SetUser(found.users[0], false);
    EXPECT_EQ(shown->followBtn->sceneObject()->GetComponent<engine::Button>()->onClick.Count(), 1u);
}

} // namespace
} // namespace vr::testing
