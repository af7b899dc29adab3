// The points history and the exchange in the headset against the fake server: paging per history, late
// pages after a tab switch, and redeeming.
#include "AccountFixture.h"

#include "community/VESKSigninDetailWindow.h"
#include "community/VESKSigninExchangeWindow.h"
#include "engine/ui/Image.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vr::testing {
namespace {

// Follows the two windows from request to list. The scripted server supplies pages from History()
// or cards from Products(), Titles() reads back what the grids show, and DailyRequests() and
// Sent() show what was asked for. Checks that no further request goes out first let the world
// settle, because a request still on its way would otherwise be missed.
constexpr const char* kDetail = VESKSigninDetailWindow::kFormPath;
constexpr const char* kExchange = VESKSigninExchangeWindow::kFormPath;
constexpr const char* kDaily = "/vr/points/getPointsDaily";
constexpr const char* kProducts = "/vr/points/getProductList";

// Entries first..first+count-1 of a history of total entries, named by the history.
nlohmann::json History(const std::string& name, int total, int first, int count) {
    nlohmann::json list = nlohmann::json::array();
    // Numbering starts at 0, so a page of 20 holds 0 to 19 and the next begins at 20. The day is 1
    // + i % 9, which keeps it to one digit after the written 0: entry 8 gets 09, entry 9 gets 01
    // again. A count of 0 gives an empty list under the stated total.
    for (int i = first; i < first + count; ++i)
        list.push_back({{"name", name + " " + std::to_string(i)},
                        {"points", "+" + std::to_string(i)},
                        {"createTime", "2026-12-0" + std::to_string(1 + i % 9) + " 09:00"}});
    return Envelope({{"total", total}, {"pointsList", list}});
}

class PointsWindowsTest : public AccountTest {
protected:
    VESKSigninDetailWindow* Detail() {
        // Null while the form is not open, so a test must show the window before it uses the
        // result.
        auto* form = ui().GetBaseUIFormWithName(kDetail);
        return form ? form->sceneObject()->GetComponent<VESKSigninDetailWindow>() : nullptr;
    }
    std::vector<std::string> Titles(const char* form, const char* grid, const char* field) {
        std::vector<std::string> titles;
        auto* g = Find(form, grid);
        for (size_t i = 0; g && i < g->transform().childCount(); ++i) {
            auto* cell = &g->transform().GetChild(i)->sceneObject();
            auto* o = cell->transform().Find(field);
            auto* t = o ? o->sceneObject().GetComponentInChildren<engine::Text>(true) : nullptr;
            titles.push_back(t ? t->text() : "<none>");
        }
        return titles;
    }
    // What the history's paging check does with the list resting at its bottom end.
    void RestAtBottom(const char* area) {
        // The window must already be showing, as neither the area nor Detail() is checked for
        // null. Position 0 is the bottom end.
        auto* scroll = Find(kDetail, area)->GetComponent<engine::ScrollRect>();
        Detail()->OnScrollChanged(scroll, 0);
    }
    std::vector<std::pair<std::string, std::string>> DailyRequests() {
        std::vector<std::pair<std::string, std::string>> sent;
        // Type and page index of each request in the order received, so comparing the whole list
        // also catches repeats and wrong order.
        for (auto& r : server.RequestsTo(kDaily))
            sent.emplace_back(QueryOf(r, "type"), QueryOf(r, "pageIndex"));
        return sent;
    }
};

TEST_F(PointsWindowsTest, TheHistoryPagesAtItsBottomEndUntilItsTotal) {
    LogIn();
    server.On(kDaily, [](const Request& r) {
        int page = std::stoi(QueryOf(r, "pageIndex"));
        // Page 1 starts at 0 with 20 entries and page 2 at (2-1)*20 = 20 with 15, which makes
        // entries 20 to 34 and the full 35.
        return Reply::Json(History("Earned", 35, (page - 1) * 20, page == 1 ? 20 : 15));
    });
    VESKSigninDetailWindow::ShowWindow(false);
    ASSERT_TRUE(WaitFor([&] { return Titles(kDetail, "earningsScrollView", "Title").size() == 20; }));
    using Sent = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(DailyRequests(), (Sent{{"0", "1"}})) << "the first page goes out although nothing is loaded";
    EXPECT_EQ(Titles(kDetail, "earningsScrollView", "Title")[3], "Earned 3");
    EXPECT_EQ(Titles(kDetail, "earningsScrollView", "SigninNumText")[3], "+3")
        << "shown as the server wrote it";
    Settle();
    // With 20 of 35 loaded, reaching the bottom has to ask for page 2.
    RestAtBottom("earningsScrollRect");
    ASSERT_TRUE(WaitFor([&] { return Titles(kDetail, "earningsScrollView", "Title").size() == 35; }));
    EXPECT_EQ(DailyRequests(), (Sent{{"0", "1"}, {"0", "2"}}));
    EXPECT_EQ(Titles(kDetail, "earningsScrollView", "Title")[34], "Earned 34");
    Settle();
    RestAtBottom("earningsScrollRect");
    Settle();
    EXPECT_EQ(DailyRequests().size(), 2u) << "all 35 are loaded";
}

TEST_F(PointsWindowsTest, AnEmptyHistoryAsksForNothingMore) {
    LogIn();
    // The pairs are the total stated and the entries sent: a truly empty history, and one that
    // claims 5 but lists none.
    for (auto [total, listed] : {std::pair{0, 0}, {5, 0}}) {
        SCOPED_TRACE(total);
        server.OnJson(kDaily, History("Earned", total, 0, listed));
        size_t before = Sent(kDaily);
        VESKSigninDetailWindow::ShowWindow(false);
        ASSERT_TRUE(WaitFor([&] { return Sent(kDaily) == before + 1; }));
        Settle();
        // total 0 ends the paging; an answer of no entries leaves the list of height 0, which never pages
        RestAtBottom("earningsScrollRect");
        Settle();
        EXPECT_EQ(Sent(kDaily), before + 1);
        // Closed so that the next case opens the window afresh and asks for its first page again.
        VESKSigninDetailWindow::CloseWindow(false);
        Settle();
    }
}

TEST_F(PointsWindowsTest, APageOfTheTabLeftBehindIsDropped) {
    LogIn();
    // Shared between the server's handler and the test, which must keep running while the handler
    // sleeps.
    std::atomic<int> earningsAsked{0};
    std::atomic<bool> lateSent{false};
    server.On(kDaily, [&](const Request& r) {
        bool earnings = QueryOf(r, "type") == "0";
        auto reply = Reply::Json(History(earnings ? "Earned" : "Spent", 3, 0, 3));
        // only the first earnings page comes late, after the switch to spending
        if (earnings && earningsAsked++ == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lateSent = true;
        }
        return reply;
    });
    VESKSigninDetailWindow::ShowWindow(false);
    // The earnings request must have reached the server before the tab is clicked, or there would
    // be no late page to drop.
    ASSERT_TRUE(WaitFor([&] { return Sent(kDaily) == 1; }));
    world.Click(At(kDetail, "SpendTab"));
    ASSERT_TRUE(WaitFor([&] { return Titles(kDetail, "spendScrollView", "Title").size() == 3; }));
    // the earnings page comes after the switch and belongs to no shown list
    ASSERT_TRUE(WaitFor([&] { return lateSent.load(); }));
    // lateSent is set just before the reply is returned, so the page may still be on its way. The
    // condition is never true, which makes this run the full 0.3 seconds and gives a wrongly
    // accepted page time to show.
    world.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(Titles(kDetail, "spendScrollView", "Title"),
              (std::vector<std::string>{"Spent 0", "Spent 1", "Spent 2"}));
    EXPECT_TRUE(Titles(kDetail, "earningsScrollView", "Title").empty());
    // Had the late page been added to the model, there would be 6 entries.
    EXPECT_EQ(Detail()->viewModel->DailyModel.pointsList.size(), 3u);

    // shown again, the window starts over on the earnings tab
    VESKSigninDetailWindow::CloseWindow(false);
    Settle();
    VESKSigninDetailWindow::ShowWindow(false);
    ASSERT_TRUE(WaitFor([&] { return Titles(kDetail, "earningsScrollView", "Title").size() == 3; }));
    EXPECT_EQ(Detail()->viewModel->Type, 0);
    EXPECT_EQ(QueryOf(server.RequestsTo(kDaily).back(), "pageIndex"), "1");
}

// One product of each kind: card 0 with status 1 can be redeemed, card 1 with status 2 is expected
// to have a faint, disabled button.
nlohmann::json Products() {
    return Envelope({{"productList",
                      {{{"id", 11}, {"name", "Sticker pack"}, {"points", 30}, {"status", 1}, {"cover", ""}},
                       {{"id", 14}, {"name", "Lens cloth"}, {"points", 60}, {"status", 2}, {"cover", ""}}}}});
}

TEST_F(PointsWindowsTest, CardsShowTheirProductsAndRedeemingReloadsOrSaysWhyNot) {
    LogIn();
    server.OnJson(kProducts, Products());
    VESKSigninExchangeWindow::ShowWindow(false);
    ASSERT_TRUE(WaitFor([&] { return Titles(kExchange, "gridView", "CardTitle").size() == 2; }));
    Settle();
    EXPECT_EQ(Titles(kExchange, "gridView", "CardTitle"),
              (std::vector<std::string>{"Sticker pack", "Lens cloth"}));
    EXPECT_EQ(Titles(kExchange, "gridView", "CardSubTitle")[0], "30" + Localised("Points"));
    auto redeem = [&](int card) {
        // Looked up on every call, so no pointer to a card is kept across a reload of the grid.
        return &Find(kExchange, "gridView")->transform().GetChild(card)->Find("RedeemBtn")->sceneObject();
    };
    auto button = [&](int card) { return redeem(card)->Path(); };
    EXPECT_FALSE(redeem(1)->GetComponent<engine::Button>()->IsInteractable());
    EXPECT_FLOAT_EQ(redeem(1)->GetComponent<engine::Image>()->color.a, 0.05f);
    EXPECT_FLOAT_EQ(redeem(0)->GetComponent<engine::Image>()->color.a, 1.f);

    struct Case {
        nlohmann::json answer;
        std::string tip;
        bool reloads;
    };
    // The accepted redemption must fetch the products again; the refused one shows the server's
    // own words and leaves the list alone.
    const Case cases[] = {{Envelope(), Localised("Redeemed"), true},
                          {Refusal("1001", "Not enough points"), "Not enough points", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        server.OnJson("/vr/points/exchangeProduct", c.answer);
        // Counted before the click, so that a quick reload is not already included.
        size_t lists = Sent(kProducts);
        world.Click(button(0));
        // Relies on no tip being up when the case starts, which is why each case ends by letting
        // its tip go.
        ASSERT_TRUE(WaitFor([&] { return Tip() != ""; }));
        EXPECT_EQ(Tip(), c.tip);
        EXPECT_EQ(LastBody("/vr/points/exchangeProduct"),
                  (nlohmann::json{{"appChannel", 0}, {"productId", 11}}));
        // the reload reaches the server a little later; without one nothing more comes
        if (c.reloads)
            EXPECT_TRUE(WaitFor([&] { return Sent(kProducts) > lists; }));
        else {
            Settle();
            EXPECT_EQ(Sent(kProducts), lists);
        }
        world.Advance(3.1); // the tip goes
    }
}

} // namespace
} // namespace vr::testing
