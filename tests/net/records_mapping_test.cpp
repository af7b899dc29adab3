/*
 * Checks how JSON answers turn into net records and how records are written back as JSON. One
 * helper reads text into a fresh record and, unless the test takes over the report, expects it to
 * be ok; another lists an object's keys in the order they were written. The tests use them to
 * compare defaults, key order, exact key case, inherited fields and full round trips. They share
 * no state, so each test builds its own input and can run alone.
 */
#include "net/records/ConfigRecords.h"
#include "net/records/LiveRecords.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/SearchRecords.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkAnswerRecords.h"
#include "net/records/WorkRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace vr;

namespace {

// Unless the caller passes reportOut, a report that is not ok fails the test here, though the
// record is still returned and the test goes on. A caller that takes the report must check it
// itself.
template <typename T> T Read(const char* text, ReadReport* reportOut = nullptr) {
    T out;
    ReadReport report = FromJsonText(text, out);
    if (reportOut)
        *reportOut = report;
    else
        EXPECT_TRUE(report.ok()) << report.Summary();
    return out;
}

// The names come out in iteration order and unsorted, so comparing the result with a list also
// pins the order in which a record writes its fields.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST(RecordDefaultsTest, AnEmptyAnswerLeavesEachRecordAtItsDefaults) {
    struct Case {
        const char* record;
        std::function<void()> check;
    };
    // Each check is a function because the records are unrelated types that no single loop body
    // could read.
    const std::vector<Case> cases = {
        {"User",
         [] {
             auto u = Read<User>("{}");
             // The default is -1, not 0, so an answer that leaves out the relation can be told
             // apart from one that sends 0.
             EXPECT_EQ(u.relation, -1);
             EXPECT_EQ(u.gender, 0);
             EXPECT_TRUE(u.NeedComplete());
             EXPECT_FALSE(u.IsAuditor());
             EXPECT_FALSE(u.live.anchor.has_value());
         }},
        {"UserWork",
         [] {
             auto w = Read<UserWork>("{}");
             EXPECT_EQ(w.feedType, 1);
             EXPECT_TRUE(w.topics.empty());
             EXPECT_FALSE(w.song.has_value());
             EXPECT_FALSE(w.adInfo.has_value());
             // The media item exists even though the answer says nothing about it. The assertion
             // returns from this lambda only, so the other cases still run.
             ASSERT_NE(w.workMediaItem, nullptr);
         }},
        {"RecommendWorkInfo", [] { EXPECT_EQ(Read<RecommendWorkInfo>("{}").vtype, 1); }},
        {"AD",
         [] {
             auto ad = Read<AD>("{}");
             EXPECT_EQ(ad.vtype, 1);
             EXPECT_EQ(ad.feedType, 1);
             EXPECT_FALSE(ad.todayHasWatched);
         }},
        {"LoginResult",
         [] {
             auto l = Read<LoginResult>("{}");
             EXPECT_EQ(l.accountType, 1);
             EXPECT_EQ(l.isRegister, 0);
             // The nested user keeps its own defaults as well, here the -1 of a user read alone.
             EXPECT_EQ(l.user.relation, -1);
         }},
        {"UserResult",
         [] {
             auto r = Read<UserResult>("{}");
             // The status is a string, so its default is the text "0" and not a number.
             EXPECT_EQ(r.socialConnections.status, "0");
             EXPECT_FALSE(r.user.has_value());
         }},
        {"ReportSingleReason", [] { EXPECT_EQ(Read<ReportSingleReason>("{}").type, "C"); }},
        {"NewRecommendWorkInfo", [] { EXPECT_EQ(Read<NewRecommendWorkInfo>("{}").feedType, 1); }},
        {"QHServerConfigResult",
         [] {
             auto c = Read<QHServerConfigResult>("{}");
             EXPECT_EQ(c.isReleaseNewVersion, 1);
             EXPECT_FALSE(c.versionInfo.has_value());
             EXPECT_FALSE(c.IsGrayscale("live"));
         }},
        {"ZAVDanMuInfo",
         [] { EXPECT_EQ(Read<DanMuFunc::ZAVDanMuInfo>("{}").color, engine::Color(1, 1, 1, 1)); }},
    };
    for (const auto& c : cases) {
        // Names the record in a failure message, since the failing line alone sits inside one of
        // many lambdas.
        SCOPED_TRACE(c.record);
        c.check();
    }
}

// Most values set here differ from the defaults, for example accountType 2 against 1 and relation
// 1 against -1, so a field lost on the way makes the final comparison fail.
TEST(RecordMappingTest, ALoginResultSurvivesWritingAndReadingBack) {
    LoginResult login;
    login.accessToken = "at-1";
    login.refreshToken = "rt-1";
    login.isRegister = 1;
    login.accountType = 2;
    login.user.userId = "u1";
    login.user.nickName = "小明";
    login.user.gender = 3;
    login.user.relation = 1;
    // Larger than a 32-bit integer can hold (2147483647), so narrowing it anywhere on the way
    // would change the value.
    login.user.lastOnlineTime = 1700000000123;
    login.user.isOnLive = 1;
    login.user.live.liveId = "L9";
    login.user.live.quality = 111;
    // The optional must be given a value before its member is set. The member is auto_ because
    // auto is a C++ keyword, while the JSON key checked below is plain "auto".
    login.user.live.playUrls.emplace().auto_ = "https://cdn/live.m3u8";
    login.user.live.anchor.emplace().nickName = "anchor";

    Json written = ToJson(login);
    EXPECT_EQ(Keys(written),
              (std::vector<std::string>{"accessToken", "refreshToken", "user", "isRegister", "accountType"}));
    EXPECT_EQ(Keys(written["user"]).front(), "isOnLive");
    EXPECT_EQ(written["user"]["live"]["playUrls"]["auto"], "https://cdn/live.m3u8");

    LoginResult back;
    // Reading from the dumped text, not from the Json value, takes the record through the whole
    // path, non-ASCII nickname included.
    ReadReport report = FromJsonText(written.dump(), back);
    EXPECT_TRUE(report.ok()) << report.Summary();
    EXPECT_EQ(back, login);
}

TEST(RecordMappingTest, ListAnswersReadEveryItemAndKeepTheirOrder) {
    auto users =
        Read<QHUserListResult>(R"({"total": 2, "list": [{"userId": "a"}, {"userId": "b", "extra": 1}]})");
    // Asserted, not expected, because the indexing below would be out of range on a shorter list.
    ASSERT_EQ(users.list.size(), 2u);
    EXPECT_EQ(users.list[1].userId, "b");
    EXPECT_EQ(users.total, 2);
    // The input had "total" before "list"; the written order belongs to the record and does not
    // follow the answer.
    EXPECT_EQ(Keys(ToJson(users)), (std::vector<std::string>{"list", "total"}));
    // The string made by dump() lives until the end of this full expression, so the pointer stays
    // valid while Read uses it.
    EXPECT_EQ(Read<QHUserListResult>(ToJson(users).dump().c_str()), users);

    // the chooser lists groups in the order the server sent them, not sorted
    auto areas = Read<QHPhoneAreaResult>(
        R"({"phoneCodeVersion": "7", "list": {"热门": [{"area": "中国", "code": "86"}], "A": [{"area": "Albania", "code": "355", "isTitle": false}]}})");
    ASSERT_EQ(areas.list.size(), 2u);
    // Sorting by key would put "A" first, because its byte is smaller than the first byte of "热门".
    // Finding "热门" at index 0 shows that the list is kept as ordered pairs.
    EXPECT_EQ(areas.list[0].first, "热门");
    EXPECT_EQ(areas.list[1].second.at(0).code, "355");
    EXPECT_EQ(Keys(ToJson(areas)["list"]), (std::vector<std::string>{"热门", "A"}));
    EXPECT_EQ(Read<QHPhoneAreaResult>(ToJson(areas).dump().c_str()), areas);
}

TEST(RecordMappingTest, KeysWithoutAFieldAreSkippedAndKeysMatchInTheirExactCase) {
    auto u = Read<User>(
        R"({"NickName": "x", "nickname": "y", "userId": "7", "unknown": {"deep": [1, 2]}, "relation": 3})");
    // "NickName" and "nickname" each differ from nickName in case only, and neither may fill it.
    // Read also expects an ok report, so skipped keys do not count as errors.
    EXPECT_EQ(u.nickName, "");
    EXPECT_EQ(u.userId, "7");
    EXPECT_EQ(u.relation, 3);

    // "vType" belongs to the work, "vtype" to the feed item
    auto item = Read<RecommendWorkInfo>(R"({"vType": 5, "vtype": 2})");
    // Two different numbers, 5 and 2, reveal a swap or one key overwriting the other.
    EXPECT_EQ(item.vType, 5);
    EXPECT_EQ(item.vtype, 2);
}

TEST(RecordMappingTest, DerivedRecordsReadTheirBaseFields) {
    auto ad =
        Read<AD>(R"({"workId": "w1", "topics": ["sea", "sky"], "author": {"nickName": "n", "relation": 1},
                           "song": {"name": "s", "uploader": {"userId": "u"}}, "adInfo": {"adSite": "https://ad"},
                           "playUrls": {"auto": "https://a", "res4K": "https://4k"}, "vtype": 2, "todayHasWatched": true})");
    EXPECT_EQ(ad.workId, "w1");
    EXPECT_EQ(ad.topics, (std::vector<std::string>{"sea", "sky"}));
    EXPECT_EQ(ad.author.nickName, "n");
    ASSERT_TRUE(ad.song.has_value());
    EXPECT_EQ(ad.song->uploader->userId, "u");
    EXPECT_EQ(ad.adInfo->adSite, "https://ad");
    // The answer has an address for 4K, so that one is returned; it has none for STANDARD, so the
    // next line gets the "auto" address instead.
    EXPECT_EQ(ad.playUrls.AddressOrAuto(ResolutionRatioEnum::SUPER_HEIGHT), "https://4k");
    EXPECT_EQ(ad.playUrls.AddressOrAuto(ResolutionRatioEnum::STANDARD), "https://a");
    EXPECT_EQ(ad.vtype, 2);
    EXPECT_TRUE(ad.todayHasWatched);

    // written back, the base's fields come first and the derived ones last
    auto keys = Keys(ToJson(ad));
    EXPECT_EQ(keys.front(), "feedType");
    // Counting from the end keeps the check valid when the base gains fields, as long as the
    // derived ones are still written last.
    EXPECT_EQ(keys[keys.size() - 2], "vtype");
    EXPECT_EQ(keys.back(), "todayHasWatched");

    // isRegister and accountType are left out here, and Read still expects the report to be ok.
    auto token = Read<LoginResult>(R"({"accessToken": "a", "refreshToken": "r", "user": {"userId": "u"}})");
    EXPECT_EQ(token.accessToken, "a");
    EXPECT_EQ(token.user.userId, "u");
}

// Whatever the answer sends under workMediaItem is skipped without spoiling the report, and the
// item is left out again on writing.
TEST(RecordMappingTest, TheMediaItemIsTheAppsOwnAndEachWorkGetsAFreshOne) {
    ReadReport report;
    auto page = Read<QHSearchForWorksResult>(
        R"({"works": [{"workId": "1", "workMediaItem": {"workId": "evil", "mediaPath": "/etc/passwd"}}, {"workId": "2"}]})",
        &report);
    EXPECT_TRUE(report.ok()) << report.Summary();
    ASSERT_EQ(page.works.size(), 2u);
    EXPECT_EQ(page.works[0].workMediaItem->workId, "");
    EXPECT_TRUE(page.works[0].workMediaItem->mediaPath.path.empty());
    // Compares pointers: two works sharing one item would see each other's local state.
    EXPECT_NE(page.works[0].workMediaItem, page.works[1].workMediaItem);
    EXPECT_FALSE(ToJson(page.works[0]).contains("workMediaItem"));
}

// The general feed keeps feedDetail as plain Json, so it may hold an object or even an array; the
// live feed reads the same key into a room record.
TEST(RecordMappingTest, AFeedEntryKeepsItsDetailUnreadAndALiveEntryReadsItsRoom) {
    auto feed = Read<QHRecommendWorkResult>(
        R"({"list": [{"feedType": 2, "feedDetail": {"liveId": "L1", "anchor": {"userId": "a"}}}, {"feedDetail": [1, "x"]}]})");
    ASSERT_EQ(feed.list.size(), 2u);
    EXPECT_EQ(feed.list[0].feedType, 2);
    EXPECT_EQ(feed.list[0].feedDetail["liveId"], "L1");
    // The second entry has no feedType and falls back to 1, while the first keeps the 2 it was
    // sent.
    EXPECT_EQ(feed.list[1].feedType, 1);
    EXPECT_EQ(feed.list[1].feedDetail, Json::parse(R"([1, "x"])"));

    auto live = Read<QHLiveRecommendWorkResult>(R"({"list": [{"feedType": 2, "feedDetail": {"liveId": "L1",
        "playUrls": {"auto": "a", "res8K": "8"}, "quality": 121, "anchor": {"nickName": "host"}}}]})");
    ASSERT_EQ(live.list.size(), 1u);
    const auto& room = *live.list[0].feedDetail;
    EXPECT_EQ(room.playUrls->res8K, "8");
    EXPECT_EQ(room.quality, 121);
    EXPECT_EQ(room.anchor->nickName, "host");
}

TEST(RecordMappingTest, BulletCommentsReadTheirColourAndNumbers) {
    auto danmu = Read<QHRDanMuResult>(R"({"list": [{"content": "hi", "offsetTime": 1500,
        "color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "posY": 0.25, "offsetTimeMs": 1500.5, "isADBarrage": false,
        "authorID": "u", "id": 9}]})");
    ASSERT_EQ(danmu.list.size(), 1u);
    // 0.5 has an exact binary form, so comparing the colour with plain equality is reliable. The
    // value also differs from the default of all ones.
    EXPECT_EQ(danmu.list[0].color, engine::Color(1, 0.5f, 0, 1));
    // The fraction must survive here, while offsetTime carries the whole number 1500 under its own
    // key.
    EXPECT_DOUBLE_EQ(danmu.list[0].offsetTimeMs, 1500.5);
    EXPECT_FLOAT_EQ(danmu.list[0].posY, 0.25f);
    EXPECT_EQ(danmu.list[0].id, 9);
}

} // namespace
