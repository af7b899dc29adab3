// The recommended feed: what a page hands on, what it sends, and how its failures reach the caller.
#include "net/api/ApiFixture.h"
#include "net/api/WorkAPI.h"
#include "player/core/MediaItemListManager.h"

#include "engine/core/SceneObject.h"

namespace vr::testing {
namespace {

const std::string kFeed = "/vr/feed/work/recommend";

// "1:w1 2:L1": each record's feed type with its work id, or its live room's id for a live room.
std::string Summary(const std::vector<RecommendWorkInfo>& page) {
    // Lets a whole page be compared as one text, which checks the order, the number of entries and
    // their kinds together. An empty page gives an empty text.
    std::string out;
    for (const auto& work : page) {
        if (!out.empty())
            out += ' ';
        // Only type 2 is named by its room. Any other type, such as the 5 in one of the cases
        // below, is named by its work id.
        out += std::to_string(work.feedType) + ":" +
               (work.feedType == 2 ? work.liveRecommendWorkInfo.liveId : work.workId);
    }
    return out;
}

class WorkFeedTest : public ApiFixture {
protected:
    // What one fetch brought back. The two numbers count callback calls, so pages is 1 for one
    // delivered page, however many entries it holds.
    struct Seen {
        int pages{0};
        int failures{0};
        std::string summary;
        std::vector<RecommendWorkInfo> page;
        std::string failure;
    };

    // Asks for ten entries with an empty start time and waits for the outcome. It also returns
    // when neither callback runs, which leaves both counts at zero, and some tests below rely on
    // that.
    Seen Fetch(const std::optional<WorkAPI::DeepLink>& deeplink = std::nullopt) {
        Seen seen;
        // Exists for the wait alone: the callbacks count here as well as in seen, because
        // RunUntilSettled takes an Outcome.
        Outcome settled;
        WorkAPI::GetRecommend(
            "u1", 10, "",
            [&](const std::vector<RecommendWorkInfo>& page) {
                ++seen.pages;
                ++settled.successes;
                // Copied, since the callback gets only a reference and the tests look at the page
                // after the request is over.
                seen.page = page;
                seen.summary = Summary(page);
            },
            [&](const std::string& message) {
                ++seen.failures;
                ++settled.failures;
                seen.failure = message;
            },
            deeplink);
        RunUntilSettled(settled);
        return seen;
    }

    // The queue is set up through a scene object and is never handed to the feed call, so the feed
    // has to find it by itself. The callers do not delete the returned pointer.
    MediaItemListManager* AddPlayQueue() {
        return engine::SceneObject::Create("Player")->AddComponent<MediaItemListManager>();
    }
};

struct PageCase {
    const char* name;
    Json list;
    const char* summary;
};

// One table covers which entries survive. In the damaged case nine entries go in and only the last
// two come out, so a broken entry must not take its neighbours with it. Feed types arrive both as
// texts and as numbers.
TEST_F(WorkFeedTest, PageKeepsWorksAndLiveRoomsInServerOrderAndLeavesOutTheRest) {
    const PageCase cases[] = {
        {"kinds",
         {{{"feedType", "1"}, {"feedDetail", {{"workId", "w1"}, {"workTitle", "Harbour"}}}},
          {{"feedType", "3"}, {"feedDetail", {{"workId", "ad"}}}},
          {{"feedType", 2}, {"feedDetail", {{"liveId", "L1"}, {"liveName", "Night market"}}}}},
         "1:w1 2:L1"},
        {"damaged entries cost only themselves",
         {{{"feedDetail", {{"workId", "no-type"}}}},
          {{"feedType", 1}},
          {{"feedType", 1}, {"feedDetail", nullptr}},
          {{"feedType", 2}, {"feedDetail", nullptr}},
          "not an entry",
          {{"feedType", 1}, {"feedDetail", "not a work"}},
          {{"feedType", {{"nested", 1}}}, {"feedDetail", {{"workId", "odd-type"}}}},
          {{"feedType", 1}, {"feedDetail", {{"workId", "w2"}}}},
          {{"feedType", 2}, {"feedDetail", {{"liveId", "L2"}}}}},
         "1:w2 2:L2"},
        {"a work keeps a feed type of its own",
         {{{"feedType", 1}, {"feedDetail", {{"workId", "w3"}, {"feedType", 5}}}}},
         "5:w3"},
        {"only kinds this app does not show", {{{"feedType", "3"}, {"feedDetail", {{"workId", "ad"}}}}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(kFeed, {{"list", c.list}});
        Seen seen = Fetch();
        // A page is delivered even when every entry was left out, as in the last case, where the
        // summary is empty.
        EXPECT_EQ(seen.pages, 1);
        EXPECT_EQ(seen.failures, 0);
        EXPECT_EQ(seen.summary, c.summary);
    }
}

// Looks inside the records, where the summaries above compare only types and ids.
TEST_F(WorkFeedTest, LiveRoomEntryCarriesTheRoomAndWorkEntryTheWork) {
    Answer(kFeed,
           {{"list",
             {{{"feedType", 2},
               {"feedDetail",
                {{"liveId", "L1"}, {"liveName", "Night market"}, {"anchor", {{"userId", "502"}}}}}},
              {{"feedType", 1},
               {"feedDetail", {{"workId", "w1"}, {"author", {{"userId", "501"}}}, {"topics", {"sea"}}}}}}}});
    Seen seen = Fetch();
    ASSERT_EQ(seen.page.size(), 2u);
    EXPECT_EQ(seen.page[0].liveRecommendWorkInfo.liveName, "Night market");
    // The anchor may be absent, so it is checked before the next line reads through it.
    ASSERT_TRUE(seen.page[0].liveRecommendWorkInfo.anchor);
    EXPECT_EQ(seen.page[0].liveRecommendWorkInfo.anchor->userId, "502");
    // The room's id must not leak into the field for the work's id.
    EXPECT_TRUE(seen.page[0].workId.empty());
    EXPECT_EQ(seen.page[1].author.userId, "501");
    EXPECT_EQ(seen.page[1].topics, std::vector<std::string>{"sea"});
    // Two entries must not share one media item. This also fails if both were left null.
    EXPECT_NE(seen.page[0].workMediaItem, seen.page[1].workMediaItem);
}

TEST_F(WorkFeedTest, AnswerWithoutAListCallsNeitherCallbackAnEmptyListGivesAnEmptyPage) {
    // Sets the whole reply, with its code and message, because the cases below also need replies
    // whose body is missing or is not an object.
    server.OnJson(kFeed, {{"code", "0"}, {"msg", ""}, {"body", {{"list", nlohmann::json::array()}}}});
    Seen empty = Fetch();
    EXPECT_EQ(empty.pages, 1);
    EXPECT_TRUE(empty.page.empty());
    EXPECT_EQ(empty.failures, 0);
    // The code is "0" in each of these, so the server reports no error and only the shape of the
    // reply is wrong. In the second case the list is an object, not an array.
    const std::pair<const char*, nlohmann::json> answers[] = {
        {"no list", {{"code", "0"}, {"msg", ""}, {"body", nlohmann::json::object()}}},
        {"list not an array", {{"code", "0"}, {"msg", ""}, {"body", {{"list", {{"feedType", 1}}}}}}},
        {"no body", {{"code", "0"}, {"msg", ""}}},
        {"body not an object", {{"code", "0"}, {"msg", ""}, {"body", "later"}}},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        server.OnJson(kFeed, answer);
        Seen seen = Fetch();
        // With both counts at zero the caller hears nothing at all, unlike the empty list above,
        // which gives one empty page.
        EXPECT_EQ(seen.pages, 0);
        EXPECT_EQ(seen.failures, 0);
    }
}

TEST_F(WorkFeedTest, FailedRequestReachesTheFailureCallback) {
    Refuse(kFeed, "feed closed");
    Seen refused = Fetch();
    EXPECT_EQ(refused.pages, 0);
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.failure, "feed closed");

    // The body's code still says "0", but the HTTP status of 404 must be enough to make the
    // request a failure. Only the call is checked here, not its text.
    server.OnJson(kFeed, {{"code", "0"}}, 404);
    Seen missing = Fetch();
    EXPECT_EQ(missing.pages, 0);
    EXPECT_EQ(missing.failures, 1);
}

// Two things decide the end of the query: the deep link sets extend, and the current item of the
// play queue sets workId.
TEST_F(WorkFeedTest, SendsTheDeepLinkAndThePlayingWork) {
    struct Case {
        const char* name;
        bool queue;
        std::optional<std::string> playing; // the current item's work id; none for no current item
        std::optional<WorkAPI::DeepLink> deeplink;
        FakeApiServer::Pairs tail; // what follows "num", "deviceId" and "startTime"
    };
    // An absent deep link gives an empty extend, while one that is present but empty gives "{}".
    // In the same way, no current item leaves workId out, while a current item with an empty work
    // id sends it empty.
    const Case cases[] = {
        {"no play queue, no deep link", false, std::nullopt, std::nullopt, {{"extend", ""}}},
        {"a queue with nothing open", true, std::nullopt, WorkAPI::DeepLink{}, {{"extend", "{}"}}},
        {"a local file open", true, "", std::nullopt, {{"extend", ""}, {"workId", ""}}},
        {"a work open, with a deep link",
         true,
         "w9",
         WorkAPI::DeepLink{{"from", "share"}, {"id", "7"}},
         {{"extend", R"({"from":"share","id":"7"})"}, {"workId", "w9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes first, so that the play queue of one case is not still there in the next. The
        // server address and the device id are set again after it, before the request that needs
        // them.
        world.Restart();
        NetConfig::UseServer(server.Url());
        AppBaseInfoManager::Instance().DeviceId = kDeviceId;
        if (c.queue) {
            auto* queue = AddPlayQueue();
            if (c.playing) {
                auto playing = std::make_shared<MediaItem>();
                playing->workId = *c.playing;
                // The item has to be in the queue before the jump to index 0 can make it the
                // current one.
                queue->AddMediaItems({playing});
                queue->JumpItem(0);
            }
        }
        Answer(kFeed, {{"list", {{{"feedType", 1}, {"feedDetail", {{"workId", "w1"}}}}}}});
        // The page is ignored, because this test is only about what was sent.
        Fetch(c.deeplink);
        auto request = LastRequest();
        ASSERT_TRUE(request);
        // These three parameters are the same in every case; the case's own tail is added behind
        // them, in order.
        FakeApiServer::Pairs expected{{"num", "10"}, {"deviceId", kDeviceId}, {"startTime", ""}};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(FacadeQuery(*request), expected);
    }
}

} // namespace
} // namespace vr::testing
