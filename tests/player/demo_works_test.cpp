// The demo server's likes, collections, follows and deletions: each answer as the app reads it, and the
// feed pages that carry the state to a second look.
#include "DemoWorks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace demoworks {
namespace {

using Json = nlohmann::ordered_json;
using Query = vidro::server::DemoWorks::Query;

// Gives each test its own server, loaded from the seed file. Ask sends one request and parses the
// answer, while Feed passes a fresh page through Patch, so a test changes state with the one and
// sees it carried into a page with the other.
class DemoWorksTest : public ::testing::Test {
protected:
    // The seed must be read while works is constructed, because the body removes the file before a
    // test runs. The second Data() call writes the file once more and hands its path to remove.
    DemoWorksTest() : works(Data()) { std::filesystem::remove(Data()); }

    static std::filesystem::path Data() {
        auto file =
            std::filesystem::temp_directory_path() / ("vidro-works-" + std::to_string(::getpid()) + ".json");
        // The temporary stream closes at the end of this statement, so the seed is complete on
        // disk before the path is returned.
        std::ofstream(file)
            << R"({"users": {"101": {"nickName": "Demo user"}}, "likers": {"w1": ["7"]}, "fans": {"5": 2}})";
        return file;
    }
    // A missing answer is recorded as a failure and gives a null Json. Indexing that yields null
    // again, so the caller's comparison fails instead of throwing.
    Json Ask(const std::string& path, Query query, const std::string& body = "") {
        auto text = works.Answer(path, query, body, "http://base");
        EXPECT_TRUE(text) << path;
        return text ? Json::parse(*text) : Json();
    }
    Json Feed(const std::string& user) {
        // The page is rebuilt with a likeNum of 10 on every call, so a different number can only
        // come from Patch. The live entry has neither workId nor author.
        Json page = {
            {"code", "0"},
            {"body",
             {{"list",
               {{{"feedType", 1},
                 {"feedDetail", {{"workId", "w1"}, {"likeNum", 10}, {"author", {{"userId", "5"}}}}}},
                {{"feedType", 1},
                 {"feedDetail", {{"workId", "mine"}, {"likeNum", 0}, {"author", {{"userId", "101"}}}}}},
                {{"feedType", 2}, {"feedDetail", {{"liveId", "L"}}}}}}}}};
        works.Patch(page, user);
        return page["body"]["list"];
    }

    vidro::server::DemoWorks works;
};

TEST_F(DemoWorksTest, LikesCollectionsAndFollowsAreKeptPerUserAndShowInTheFeed) {
    // The page has to pass through Patch first: it alone names the count of 10 and the authors,
    // which neither the seed nor the requests below contain.
    Feed("101");
    EXPECT_EQ(Ask("/vr/resource/works/likeWork",
                  {{"curUserId", "101"}, {"workId", "w1"}, {"opType", "1"}})["body"]["likeNum"],
              11);
    EXPECT_EQ(Ask("/vr/resource/works/likeWork",
                  {{"curUserId", "101"}, {"workId", "w1"}, {"opType", "1"}})["body"]["likeNum"],
              11)
        << "a second like of the same user counts once";
    EXPECT_EQ(Ask("/vr/resource/works/getUserIsLikeWork",
                  {{"curUserId", "101"}, {"workId", "w1"}})["body"]["isLike"],
              1);
    Ask("/vr/resource/works/collect/operate", {{"curUserId", "101"}, {"workId", "w1"}, {"opType", "1"}});
    EXPECT_EQ(Ask("/vr/resource/works/getUserIsCollectWork",
                  {{"curUserId", "101"}, {"workId", "w1"}})["body"]["isCollect"],
              1);
    // Here the followed user comes in the JSON body and the follower in the query. The seed's 2
    // fans become 3.
    EXPECT_EQ(Ask("/vr/user/follow", {{"curUserId", "101"}}, R"({"userId": "5"})")["body"]["fanNum"], 3);
    EXPECT_EQ(Ask("/vr/user/getUserIsFollow", {{"curUserId", "101"}, {"userId", "5"}})["body"]["isFollow"],
              1);
    EXPECT_EQ(Ask("/vr/user/getUserIsFollow", {{"curUserId", "102"}, {"userId", "5"}})["body"]["isFollow"],
              0);
    // The seeded liker 7 and the new liker 101 make two, and the later one is expected first. The
    // work's likeNum is still 11, not 12, so the page's 10 is not raised by the seeded like.
    Json likers = Ask("/vr/resource/works/like/ulist", {{"workId", "w1"}})["body"]["list"];
    ASSERT_EQ(likers.size(), 2u);
    EXPECT_EQ(likers[0]["nickName"], "Demo user");
    // A second look: the demo user's states, another user's own.
    Json mine = Feed("101")[0]["feedDetail"];
    EXPECT_EQ(mine["likeNum"], 11);
    EXPECT_EQ(mine["isLike"], 1);
    EXPECT_EQ(mine["isCollect"], 1);
    EXPECT_EQ(mine["author"]["followStatus"], 1);
    EXPECT_EQ(mine["author"]["live"]["anchor"]["userId"], "5") << "so the app asks who follows whom";
    Json theirs = Feed("102")[0]["feedDetail"];
    EXPECT_EQ(theirs["isLike"], 0);
    EXPECT_EQ(theirs["author"]["followStatus"], 0);
    // An opType of 2 takes the like back, so a fresh page shows 10 again.
    Ask("/vr/resource/works/likeWork", {{"curUserId", "101"}, {"workId", "w1"}, {"opType", "2"}});
    EXPECT_EQ(Feed("101")[0]["feedDetail"]["likeNum"], 10);
}

TEST_F(DemoWorksTest, OnlyTheAuthorDeletesAndAGuestChangesNothing) {
    Feed("101");
    struct Case {
        const char* what;
        std::string path;
        Query query;
        std::string code;
    };
    const Case cases[] = {
        {"another user's work",
         "/vr/resource/works/deleteWork",
         {{"curUserId", "101"}, {"workId", "w1"}},
         "1"},
        {"a guest's like", "/vr/resource/works/likeWork", {{"workId", "w1"}, {"opType", "1"}}, "1"},
        {"following oneself", "/vr/user/follow", {{"curUserId", "5"}, {"userId", "5"}}, "1"},
        {"one's own work", "/vr/resource/works/deleteWork", {{"curUserId", "101"}, {"workId", "mine"}}, "0"},
    };
    // The cases share one server and run in order. The refused ones come first, so the feed below
    // shows both that they left nothing behind and that the last one took effect.
    for (const Case& c : cases)
        EXPECT_EQ(Ask(c.path, c.query)["code"], c.code) << c.what;
    // Asking as user 102 shows that the deletion holds for everyone, not just for the author. The
    // work w1 keeps index 0, and its 10 shows that the guest's like was not counted.
    Json feed = Feed("102");
    ASSERT_EQ(feed.size(), 2u) << "the deleted work is gone, the live room stays";
    EXPECT_EQ(feed[0]["feedDetail"]["likeNum"], 10);
    EXPECT_FALSE(works.Answer("/vr/feed/work/recommend", {}, "", "b")) << "other paths are not answered here";
}

} // namespace
} // namespace demoworks
