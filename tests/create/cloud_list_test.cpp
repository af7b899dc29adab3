// The cloud resource list: pages of 12 with repeats and late answers, the storage bar, and rename, delete
// and share of the files chosen.
#include "CloudScreensFixture.h"

#include "create/cloud/ZAVCloudGetSharePanel.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "create/cloud/ZAVCloudShareSDKPanel.h"
#include "engine/ui/Image.h"

#include <atomic>

namespace vr::testing {
namespace {

// Drives the list form by clicks and scrolling while a fake server answers, then checks both the
// rows shown and the requests sent. Each test logs in and sets its routes before OpenList, because
// opening the form already sends requests. Answers arrive later than the actions that cause them,
// so the tests wait on a condition, and settle before checking that nothing more has changed.
// Where the order of two answers matters, a Gate holds one of them inside its handler until the
// test opens it. Row indexes count from 0 and file ids from 1, so Row(1) is R2.
constexpr const char* kByUser = ZAVCloudNet::GET_RES_LIST;
constexpr const char* kShareForm = ZAVCloudShareSDKPanel::kPath;

class CloudListTest : public CloudScreenTest {};

TEST_F(CloudListTest, PagesAddOnlyNewFilesAndRepeatsReplaceTheirRowsInPlace) {
    LogIn();
    // 30 files; the first answer for page 2 comes from a moment when two files before it were deleted
    // elsewhere, so it repeats R11 and R12 (R11 renamed meanwhile).
    std::atomic<int> secondPages{0};
    server.On(kByUser, [&](const Request& r) {
        int page = PageOf(r);
        // Only the first request for page 2 gets R11 to R22. R11 and R12 are held already, so 10
        // files are new and 12 + 10 = 22 rows result.
        if (page == 2 && secondPages++ == 0) {
            auto answer = CloudPage(11, 12, 30);
            answer["body"]["list"][0] = CloudFile("R11", "Renamed 11");
            return Reply::Json(answer);
        }
        // Page 3 starts at 25 and its count is cut to 30 - 25 + 1 = 6, so the last page is a short
        // one.
        int first = (page - 1) * 12 + 1;
        return Reply::Json(CloudPage(first, std::min(12, 30 - first + 1), 30));
    });
    OpenList();
    ASSERT_TRUE(ScrollUntil([&] { return RowNames().size() == 30; })) << RowNames().size();
    std::vector<std::string> expected;
    for (int i = 1; i <= 30; ++i)
        expected.push_back("File R" + std::to_string(i));
    EXPECT_EQ(RowNames(), expected);
    // The repeat's record replaced the one held; its row is refilled at the next refill.
    EXPECT_EQ(List()->resMap.at("R11").resourceDetails.name, "Renamed 11");
    // The next page follows from the number of files held, not from the last page asked for. Going
    // straight on to page 3, which starts at R25, would leave out R23 and R24.
    std::vector<int> pages;
    for (auto& r : server.RequestsTo(kByUser)) {
        pages.push_back(PageOf(r));
        EXPECT_EQ(QueryOf(r, "pageCap"), "12");
        EXPECT_EQ(QueryOf(r, "category"), "1");
    }
    // 22 held after the repeat: page 2 again, then 24 held: page 3.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(List()->resTotalCount, 30);
    EXPECT_EQ(StatusOf(kResList, "List"), 1);
    EXPECT_TRUE(ObjShown(kResList, "MoreSelect"));
    EXPECT_EQ(TextOf(kResList, "Size"), "300.0MB/1,000.0MB");
}

TEST_F(CloudListTest, APageOfAnEarlierShowingIsDropped) {
    LogIn();
    Gate gate;
    std::atomic<int> calls{0};
    // The two answers share no id and differ in their total, so anything taken from the held one
    // would show in the names or in the count.
    server.On(kByUser, [&, wait = gate.Wait()](const Request&) {
        if (calls++ == 0) {
            wait();
            return Reply::Json(CloudPage(1, 12, 30));
        }
        return Reply::Json(CloudPage(100, 3, 3));
    });
    OpenList();
    // The first request has to be in its handler before the form closes, or the request of the
    // second showing could be the one held.
    ASSERT_TRUE(WaitFor([&] { return calls == 1; }));
    ui().CloseUIForms(kResList);
    world.RunFrames(1);
    OpenList();
    ASSERT_TRUE(WaitFor([&] { return RowNames().size() == 3; }));
    // The old page is let go only once the new rows stand. The settling below gives it time to
    // arrive, without which the checks could pass before it was handled.
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return Sent(kByUser) == 2; }));
    Settle();
    Settle();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"File R100", "File R101", "File R102"}));
    EXPECT_EQ(List()->resTotalCount, 3);
}

TEST_F(CloudListTest, AnEmptySpaceShowsTheEmptyViewWithoutMultiSelect) {
    LogIn();
    server.OnJson(kByUser, Envelope({{"total", 0}, {"list", nlohmann::json::array()}}));
    OpenList();
    ASSERT_TRUE(WaitFor([&] { return Sent(kByUser) == 1 && Sent(ZAVCloudNet::GET_STORAGE) == 1; }));
    // The wait above counts requests, not answers, so the answers still need time to reach the
    // form.
    Settle();
    EXPECT_EQ(StatusOf(kResList, "List"), 0);
    EXPECT_FALSE(ObjShown(kResList, "MoreSelect"));
}

TEST_F(CloudListTest, RenameActsOnTheChosenFileEvenWhenAPageArrivesMeanwhile) {
    LogIn();
    // every page holds the same three files, as a list whose order shifts would repeat them
    server.OnJson(kByUser, CloudPage(1, 3, 3));
    Gate gate;
    server.On(ZAVCloudNet::RES_RENAME, [wait = gate.Wait()](const Request&) {
        wait();
        return Reply::Json(Envelope());
    });
    OpenList();
    ASSERT_TRUE(WaitFor([&] { return RowNames().size() == 3; }));
    ASSERT_TRUE(world.Click(Row(1, "Edit")));
    EXPECT_TRUE(ObjShown(kResList, "EditPop"));
    EXPECT_TRUE(ObjShown(kResList, "Rename"));
    ASSERT_TRUE(world.Click(At(kResList, "Rename")));
    ASSERT_TRUE(world.Type(At(kResList, "NameInput"), "Harbour at dusk"));
    ASSERT_TRUE(world.Click(In(kResList, "RenamePop/Sure")));
    // A page arrives (and replaces R2's record) before the rename is answered.
    List()->RequestNextPage();
    ASSERT_TRUE(WaitFor([&] { return Sent(kByUser) >= 2; }));
    // The page must be taken in before the rename is answered. Opening the gate sooner would test
    // the other order.
    Settle();
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return !ObjShown(kResList, "RenamePop"); }));
    auto body = LastBody(ZAVCloudNet::RES_RENAME);
    EXPECT_EQ(body["resourceId"], "R2");
    EXPECT_EQ(body["name"], "Harbour at dusk");
    Settle();
    // The list route still answers "File R2", so the new name in the row comes from the rename and
    // not from a page read again.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"File R1", "Harbour at dusk", "File R3"}));
    EXPECT_FALSE(ObjShown(kResList, "EditPop"));
    EXPECT_TRUE(List()->selectMap.empty());
}

TEST_F(CloudListTest, DeleteInMultiSelectRemovesTheChosenRowsAndEndsTheMode) {
    LogIn();
    server.OnJson(kByUser, CloudPage(1, 5, 5));
    server.OnJson(ZAVCloudNet::RES_DELETE, Envelope());
    OpenList();
    ASSERT_TRUE(WaitFor([&] { return RowNames().size() == 5; }));
    ASSERT_TRUE(world.Click(At(kResList, "MoreSelect")));
    EXPECT_EQ(StatusOf(kResList, "MoreSelect"), 1);
    EXPECT_TRUE(ObjShown(kResList, "EditPop"));
    EXPECT_FALSE(ObjShown(kResList, "Rename")) << "rename is for one file";
    EXPECT_FALSE(ObjShown(kResList, "Net"));
    // The row and its toggle both choose.
    ASSERT_TRUE(world.Click(Row(0)));
    ASSERT_TRUE(world.Click(Row(3, "Sel")));
    // Two clicks on R5 choose it and drop it again, which leaves R1 and R4 of the three rows
    // touched.
    ASSERT_TRUE(world.Click(Row(4)));
    ASSERT_TRUE(world.Click(Row(4)));
    EXPECT_EQ(List()->selectMap.size(), 2u);
    // Opening the list asks for the storage too, so the count is taken here and the last check
    // wants exactly one request more after the deletion.
    size_t storageAsked = Sent(ZAVCloudNet::GET_STORAGE);
    ASSERT_TRUE(world.Click(At(kResList, "Delete")));
    ASSERT_TRUE(world.Click(In(kResList, "AskRemove/Sure")));
    ASSERT_TRUE(WaitFor([&] { return RowNames().size() == 3; }));
    EXPECT_EQ(LastBody(ZAVCloudNet::RES_DELETE)["resources"], nlohmann::json({"R1", "R4"}));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"File R2", "File R3", "File R5"}));
    // The list route would still say 5, so the 3 is the held total less the two files deleted.
    EXPECT_EQ(List()->resTotalCount, 3);
    EXPECT_FALSE(List()->openMoreSelect);
    EXPECT_FALSE(ObjShown(kResList, "EditPop"));
    EXPECT_FALSE(ObjShown(kResList, "AskRemove"));
    EXPECT_TRUE(WaitFor([&] { return Sent(ZAVCloudNet::GET_STORAGE) == storageAsked + 1; }));
}

TEST_F(CloudListTest, ShareMakesALinkThroughTheShareSheetWhoseTextTheClipboardCheckReads) {
    LogIn();
    server.OnJson(kByUser, CloudPage(1, 3, 3));
    server.OnJson(ZAVCloudNet::SHARE_GET_LINK,
                  Envelope({{"passcode", "ab12"}, {"url", "http://share.example.test/s/T9x?b=1"}}));
    OpenList();
    ASSERT_TRUE(WaitFor([&] { return RowNames().size() == 3; }));
    ASSERT_TRUE(world.Click(Row(1, "Edit")));
    ASSERT_TRUE(world.Click(At(kResList, "Share")));
    ASSERT_TRUE(WaitFor([&] { return Shown(kShareForm); }));
    EXPECT_EQ(TextOf(kShareForm, "TimeText"),
              LauguageMgr::GetInstance().ShowText("cloud_day_number", {"30"}));
    // Pressing CodeOff turns the passcode on, as needPasscode 1 in the request shows.
    ASSERT_TRUE(world.Click(At(kShareForm, "CodeOff")));
    ASSERT_TRUE(world.Click(At(kShareForm, "Share")));
    ASSERT_TRUE(WaitFor([&] { return world.share().shared().size() == 1; }));
    auto body = LastBody(ZAVCloudNet::SHARE_GET_LINK);
    EXPECT_EQ(body["needPasscode"], 1);
    EXPECT_EQ(body["validDays"], 30);
    EXPECT_EQ(body["resources"], nlohmann::json({"R2"}));
    EXPECT_FALSE(body.contains("sendToDevice"));
    const std::string text = world.share().shared().front();
    EXPECT_NE(text.find("http://share.example.test/s/T9x?b=1"), std::string::npos) << text;
    // The passcode comes from the server's answer, so reading "ab12" back shows that the shared
    // text and GetCode agree on its form. A change to the wording of one has to keep the other
    // able to read it.
    EXPECT_EQ(ZAVCloudGetSharePanel::GetCode(text), "ab12") << text;
    world.RunFrames(1);
    EXPECT_FALSE(Shown(kShareForm));
    EXPECT_FALSE(ObjShown(kResList, "EditPop")) << "the edit ends with the share";
}

} // namespace
} // namespace vr::testing
