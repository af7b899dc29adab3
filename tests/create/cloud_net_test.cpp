// The cloud requests as the server receives them, their answers and failures, against the demo's cloud.
#include "create/CloudFixture.h"
#include "create/cloud/ZAVCloudNet.h"
#include "platform/ObjectStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vr::testing {
namespace {

using namespace ZAVCloudDataSpace;
namespace fs = std::filesystem;

// Calls the request functions of ZAVCloudNet directly, with no form open, and checks what was sent
// and what the callbacks were given. Some tests put fixed envelopes on the routes through Answer
// before they call; the end-to-end one lets the demo cloud keep its state from one request to the
// next. Callbacks write into locals of the test, which waits for them before it reads the results.
// Body gives the latest request's JSON, or a null value when the path was never asked, and does
// not throw on a malformed body. The last test needs no fixture, since it questions a DemoCloud
// without any request over the network.
class CloudNetTest : public CloudTest {
protected:
    nlohmann::json Body(const std::string& path) {
        auto r = server.RequestsTo(path);
        return r.empty() ? nlohmann::json() : nlohmann::json::parse(r.back().body, nullptr, false);
    }
    // Waits for a reply the fake route answers with a fixed envelope.
    void Answer(const std::string& path, nlohmann::json envelope) {
        server.OnJson(path, std::move(envelope));
    }
};

TEST_F(CloudNetTest, ParametersTravelAsTheServerReadsThem) {
    for (const char* path : {ZAVCloudNet::SHARE_GET_LINK, ZAVCloudNet::GET_SHARE_RES,
                             ZAVCloudNet::GET_SHARE_INFO, ZAVCloudNet::SAVE_SHARE_RES})
        Answer(path, Envelope());
    ZAVCloudNet::GetUploadInfo(2, nullptr);
    // SendShareMsg and GetShareLink use the same path. The first adds sendToDevice and the second
    // leaves that key out, which is how the server can tell them apart.
    ZAVCloudNet::SendShareMsg(1, -1, {"R1", "R2"}, nullptr);
    ZAVCloudNet::GetShareLink(0, 7, {"R3"}, nullptr);
    // No passcode and an empty one are different requests: nullopt leaves the parameter out, while
    // an empty string sends it with no value.
    ZAVCloudNet::GetShareResList("S1", std::nullopt, nullptr);
    ZAVCloudNet::GetShareResList("S2", std::string(), nullptr);
    ZAVCloudNet::GetShareInfo("tiny9", nullptr);
    ASSERT_TRUE(WaitFor([&] {
        return Sent(ZAVCloudNet::GET_UPLOAD_INFO) == 1 && Sent(ZAVCloudNet::SHARE_GET_LINK) == 2 &&
               Sent(ZAVCloudNet::GET_SHARE_RES) == 2 && Sent(ZAVCloudNet::GET_SHARE_INFO) == 1;
    }));
    EXPECT_EQ(LastQuery(ZAVCloudNet::GET_UPLOAD_INFO, "fileType"), "2");
    EXPECT_EQ(LastQuery(ZAVCloudNet::GET_UPLOAD_INFO, "posterStrategy"), "0");
    EXPECT_EQ(LastQuery(ZAVCloudNet::GET_SHARE_INFO, "tinyId"), "tiny9");

    // The requests travel side by side, so they are told apart by what they carry.
    std::vector<nlohmann::json> shares;
    for (const auto& r : server.RequestsTo(ZAVCloudNet::SHARE_GET_LINK))
        shares.push_back(nlohmann::json::parse(r.body));
    // Sorted with the larger needPasscode first, so shares[0] is the message and shares[1] the
    // link, whichever arrived first. This works only while the two calls differ in that value.
    std::sort(shares.begin(), shares.end(),
              [](auto& a, auto& b) { return a["needPasscode"] > b["needPasscode"]; });
    EXPECT_EQ(
        shares[0],
        (nlohmann::json{
            {"needPasscode", 1}, {"validDays", -1}, {"resources", {"R1", "R2"}}, {"sendToDevice", true}}));
    EXPECT_EQ(shares[1], (nlohmann::json{{"needPasscode", 0}, {"validDays", 7}, {"resources", {"R3"}}}));

    std::map<std::string, std::string> passcodes;
    for (const auto& r : server.RequestsTo(ZAVCloudNet::GET_SHARE_RES))
        passcodes[QueryOf(r, "shareId")] = QueryOf(r, "passcode");
    EXPECT_EQ(passcodes, (std::map<std::string, std::string>{{"S1", "<absent>"}, {"S2", ""}}));
}

TEST_F(CloudNetTest, FailuresCallBackWithNothingOnlyWhereTheCallerWaitsForIt) {
    auto refusal = Refusal("500", "busy");
    for (const char* path :
         {ZAVCloudNet::GET_RES_LIST, ZAVCloudNet::GET_UPLOAD_INFO, ZAVCloudNet::UPLOAD_END,
          ZAVCloudNet::GET_DOWNLOAD_INFO, ZAVCloudNet::GET_CONFIG, ZAVCloudNet::GET_SHARE_RES})
        Answer(path, refusal);
    int lists = 0, uploads = 0, downloads = 0, configs = 0, shared = 0;
    bool reportedNull = false;
    auto task = std::make_shared<CloudTaskData>();
    task->state = kTaskStored;
    ZAVCloudNet::GetResList(1, [&](const CloudResList&) { ++lists; });
    // A callback with null adds 1 and one with a record adds 100. The sum of 3 below therefore
    // means that each of the three was called exactly once, and with nothing.
    ZAVCloudNet::GetUploadInfo(1, [&](const CloudUploadInfo* info) { uploads += info ? 100 : 1; });
    ZAVCloudNet::GetDownloadInfo("R1", [&](const CloudNetInfo* info) { downloads += info ? 100 : 1; });
    ZAVCloudNet::RequestConfig([&](const std::vector<int>* days) { configs += days ? 100 : 1; });
    // The callback gets a null task on failure, so the outcome has to be read from the task the
    // test keeps, whose state goes from kTaskStored to kTaskFailed.
    ZAVCloudNet::AddUploadInfo(task, [&](const CloudTaskPtr& t) { reportedNull = !t; });
    ZAVCloudNet::GetShareResList("S1", std::nullopt, [&](const CloudShareRes&) { ++shared; });
    ASSERT_TRUE(WaitFor([&] { return uploads && downloads && configs && reportedNull && !Tip().empty(); }));
    // The wait cannot cover the two callbacks that must not come, so the list and share answers
    // get extra time before their counters are checked.
    Settle();
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(uploads + downloads + configs, 3);
    EXPECT_EQ(task->state.load(), kTaskFailed);
    // Only the shared list's failure is told to the user, in the server's own words.
    EXPECT_EQ(Tip(), "busy");
}

TEST_F(CloudNetTest, AnswersAreReadIntoTheirRecords) {
    // The size is sent as a string and is larger than 32 bits can hold (5000000000 against
    // 4294967295), so it has to be both converted and kept in a 64-bit field.
    Answer(ZAVCloudNet::GET_SHARE_RES,
           Envelope(
               {{"owner", {{"userId", "7"}, {"nickname", "Ann"}, {"isFollowing", 1}}},
                {"origin", 2},
                {"total", 1},
                {"resourceList",
                 {{{"fileType", 1}, {"resourceDetails", {{"resourceId", "R9"}, {"size", "5000000000"}}}}}}}));
    Answer(ZAVCloudNet::GET_CONFIG, Envelope({{"shareDays", {1, 7, -1}}}));
    std::optional<CloudShareRes> content;
    std::vector<int> days;
    ZAVCloudNet::GetShareResList("S1", std::string("1234"), [&](const CloudShareRes& r) { content = r; });
    ZAVCloudNet::RequestConfig([&](const std::vector<int>* d) { days = *d; });
    ASSERT_TRUE(WaitFor([&] { return content && !days.empty(); }));
    EXPECT_EQ(content->owner.nickname, "Ann");
    ASSERT_EQ(content->resourceList.size(), 1u);
    // The answer carries no such field: a shared file starts out chosen when it is read.
    EXPECT_TRUE(content->resourceList[0].select);
    EXPECT_EQ(content->resourceList[0].resourceDetails.size, 5000000000LL);
    EXPECT_EQ(days, (std::vector<int>{1, 7, -1}));
}

// The demo's cloud space end to end: credentials that its store accepts, a report that makes one file
// however often it is repeated, the space used, a rename and a deletion.
TEST_F(CloudNetTest, TheDemoCloudKeepsReportedUploadsRenamesAndDeletes) {
    std::optional<CloudUploadInfo> info;
    ZAVCloudNet::GetUploadInfo(1, [&](const CloudUploadInfo* i) { info = *i; });
    ASSERT_TRUE(WaitFor([&] { return info.has_value(); }));
    ASSERT_FALSE(info->accessKeyId.empty());
    ASSERT_FALSE(info->taskId.empty());

    // The store is reached with the endpoint, keys, token and region just handed out, so a
    // successful put shows that they belong together.
    auto client = platform::CreateS3ObjectStorage(
        {info->endpoint, info->accessKeyId, info->accessKeySecret, info->sessionToken, info->region});
    std::istringstream bytes(std::string(1000, 'x'));
    ASSERT_TRUE(client->PutObject(info->bucket, info->objectKey, bytes).ok());

    auto task = std::make_shared<CloudTaskData>();
    // Copy takes over the details of the upload that was granted. The name, size and duration are
    // set by hand, as they describe the file itself.
    task->Copy(*info);
    task->name = "trip.mp4";
    task->size = 1000;
    task->duration = 4;
    // The same task is reported twice. A success adds 1 and a failure 100, so 2 means both were
    // accepted, and the total of 1 further down shows that they made a single file.
    int reported = 0;
    for (int i = 0; i < 2; ++i)
        ZAVCloudNet::AddUploadInfo(task, [&](const CloudTaskPtr& t) { reported += t ? 1 : 100; });
    ASSERT_TRUE(WaitFor([&] { return reported >= 2; }));
    EXPECT_EQ(reported, 2);

    std::optional<CloudResList> page;
    std::optional<CloudStorage> space;
    auto refresh = [&] {
        // Both results are cleared first. Otherwise the wait would end at once on the values of
        // the previous refresh.
        page.reset();
        space.reset();
        ZAVCloudNet::GetResList(1, [&](const CloudResList& l) { page = l; });
        ZAVCloudNet::GetStorage([&](const CloudStorage& s) { space = s; });
        return WaitFor([&] { return page && space; });
    };
    ASSERT_TRUE(refresh());
    ASSERT_EQ(page->total, 1);
    // This refers into page, so it is valid only until the next refresh clears it.
    const CloudResItem& file = page->list[0].resourceDetails;
    EXPECT_EQ(file.name, "trip.mp4");
    EXPECT_EQ(file.size, 1000);
    EXPECT_EQ(file.duration, 4);
    EXPECT_EQ(page->list[0].fileType, 1);
    EXPECT_EQ(space->storage, 1000);
    EXPECT_GT(space->cap, space->storage);
    EXPECT_EQ(LastQuery(ZAVCloudNet::GET_RES_LIST, "category"), "1");
    EXPECT_EQ(LastQuery(ZAVCloudNet::GET_RES_LIST, "pageCap"), "12");

    std::optional<CloudNetInfo> access;
    ZAVCloudNet::GetDownloadInfo(file.resourceId, [&](const CloudNetInfo* i) { access = *i; });
    ASSERT_TRUE(WaitFor([&] { return access.has_value(); }));
    // The download has to lead to the very object that was put into the store above.
    EXPECT_EQ(access->objectKey, info->objectKey);

    // Copied because the refresh after the rename destroys the record that file refers to, and the
    // deletion still needs the id.
    std::string id = file.resourceId;
    // One counter serves both steps: 1 after the rename, 2 after the deletion. Each step is waited
    // for before the list is read again.
    int done = 0;
    ZAVCloudNet::RequestRenemeRes(id, "beach.mp4", [&] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 1; }));
    ASSERT_TRUE(refresh());
    EXPECT_EQ(page->list[0].resourceDetails.name, "beach.mp4");
    EXPECT_EQ(Body(ZAVCloudNet::RES_RENAME), (nlohmann::json{{"resourceId", id}, {"name", "beach.mp4"}}));

    ZAVCloudNet::RequestDeleteRes({id}, [&] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 2; }));
    ASSERT_TRUE(refresh());
    EXPECT_EQ(page->total, 0);
    EXPECT_EQ(space->storage, 0);
}

TEST(DemoCloudTest, EveryUserStartsWithMoreThanAPageOfDemoFiles) {
    engine::testing::World world;
    fs::path media = world.root() / "media";
    fs::create_directories(media);
    // Each seed file holds just its own name, since this test looks at the listing and never at
    // the media.
    for (const char* f : {"work1.mp4", "work2.mp4", "cover1_poster_large_.png"})
        std::ofstream(media / f) << f;
    vidro::server::DemoCloud cloud(media, world.root() / "store");
    auto page = [&](const std::string& user, int n) {
        vidro::server::DemoCloud::Query q{
            {"curUserId", user}, {"page", std::to_string(n)}, {"pageCap", "12"}};
        return nlohmann::json::parse(
            *cloud.Answer("/vr/cloudisk/resource/by_user", q, "", "http://demo"))["body"];
    };
    // Fifteen files at 12 a page give 12 and then 3, so a new user's list already has a second
    // page to load.
    auto first = page("7", 1), second = page("7", 2);
    EXPECT_EQ(first["total"], 15);
    EXPECT_EQ(first["list"].size(), 12u);
    EXPECT_EQ(second["list"].size(), 3u);
    EXPECT_EQ(first["list"][0]["resourceDetails"]["name"], "beach.mp4");
    EXPECT_EQ(first["list"][2]["fileType"], 2);
    // The listing does not reveal where a file is stored. The object key comes with the answer to
    // GetDownloadInfo.
    EXPECT_FALSE(first["list"][0]["resourceDetails"].contains("objectKey"));
    // Another user has files of his own.
    auto other = page("8", 1);
    EXPECT_EQ(other["total"], 15);
    // The totals are equal for both users, so only the ids can show that the files are separate.
    EXPECT_NE(other["list"][0]["resourceDetails"]["resourceId"],
              first["list"][0]["resourceDetails"]["resourceId"]);
}

} // namespace
} // namespace vr::testing
