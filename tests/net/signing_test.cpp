/*
 * Checks how request addresses are built and signed, by comparing whole URLs with ones assembled
 * by hand. The query is sent in the order it was put together, while the digest is computed over
 * path and query with the keys sorted and the values decoded, so the tests spell out both forms.
 * The fixture takes the timestamp and the server root once, before the test body runs, and the
 * expectations stay valid only while the test clock yields that same second.
 */
#include "NetFixture.h"

#include "engine/app/Settings.h"
#include "net/http/QHHTTPHelper.h"
#include "net/http/ZAVAPIFactory.h"

#include <gmock/gmock.h>

namespace vr::testing {
namespace {

using ::testing::Pair;

class SigningTest : public NetTest {
protected:
    std::string ts = std::to_string(QHHTTPUtil::VaildTimeStamp());
    std::string root = server.Url();
};

TEST_F(SigningTest, ServerTypeSelectsTheHost) {
    EXPECT_EQ(ZAVAPIFactory::CreateUrl("/vr/business/optionConfig/init"),
              root + "/vr/business/optionConfig/init");
    // Types 3 and 4 lead to hosts of their own; 0, 1, 2, and unlisted values such as 5 and -1 fall
    // back to the root.
    struct Case {
        int type;
        std::string root;
    };
    for (const Case& c :
         {Case{0, root}, Case{2, root}, Case{5, root}, Case{-1, root}, Case{1, root},
          Case{3, "https://foreign-test.example.test"}, Case{4, "https://foreign.example.test"}}) {
        engine::Settings::SetInt("ServerType", c.type);
        EXPECT_EQ(ZAVAPIFactory::CreateUrl("/vr/a"), c.root + "/vr/a") << c.type;
    }
}

TEST_F(SigningTest, LoggedInQueryOrderAndDigest) {
    LogIn();
    Json params = {{"userId", 202}, {"curUserId", 101}};
    // The caller's parameters come first, then ts, curUserId, lang and sign. The signed text has
    // the same pairs sorted by key, so userId moves from first to last.
    auto uri = QHHTTPUtil::CreateRequestUri(root + "/vr/user/getUserIsFollow", &params, true);
    ASSERT_TRUE(uri);
    std::string sign =
        ExpectedSign("/vr/user/getUserIsFollow?curUserId=101&lang=zh_CN&ts=" + ts + "&userId=202");
    EXPECT_EQ(*uri, root + "/vr/user/getUserIsFollow?userId=202&ts=" + ts +
                        "&curUserId=101&lang=zh_CN&sign=" + sign);
    // The caller's own curUserId is taken out of the object passed in, so the key appears once in
    // the URL.
    EXPECT_FALSE(params.contains("curUserId"));
}

TEST_F(SigningTest, LoggedOutLeavesOutTheUser) {
    Json params = {{"userId", "202"}};
    auto uri = QHHTTPUtil::CreateRequestUri(root + "/vr/user/getUserIsFollow", &params, true);
    std::string sign = ExpectedSign("/vr/user/getUserIsFollow?lang=zh_CN&ts=" + ts + "&userId=202");
    EXPECT_EQ(uri, root + "/vr/user/getUserIsFollow?userId=202&ts=" + ts + "&lang=zh_CN&sign=" + sign);
}

TEST_F(SigningTest, ValuesTravelEncodedAndAreSignedDecoded) {
    struct Case {
        Json value;
        std::string sent;
        std::string signedText;
    };
    const Case cases[] = {
        {"a b", "a%20b", "a b"},
        {"中文", "%E4%B8%AD%E6%96%87", "中文"},
        // would otherwise split the query, start a fragment or turn into a space
        {"x&y=z#w+v", "x%26y%3Dz%23w%2Bv", "x&y=z#w+v"},
        {true, "True", "True"},
        {nullptr, "", ""},
        // no URI carries brackets in its query unescaped
        {"a[1]", "a%5B1%5D", "a[1]"},
        // a value that holds escapes itself is decoded once more for the digest, but only where its bytes
        // make UTF-8: the rest stays as written
        {"%E4%B8%AD", "%25E4%25B8%25AD", "中"},
        {"%FF%41%E4%B8", "%25FF%2541%25E4%25B8", "%FFA%E4%B8"},
    };
    // Each value is checked twice: as percent-encoded text in the URL and as plain text in the
    // digest. For "%FF%41%E4%B8" just %41 becomes A, since FF cannot start a UTF-8 character and
    // E4 B8 lacks its third byte.
    for (const auto& c : cases) {
        Json params = {{"q", c.value}};
        auto uri = QHHTTPUtil::CreateRequestUri(root + "/vr/search/all", &params, true);
        std::string sign = ExpectedSign("/vr/search/all?lang=zh_CN&q=" + c.signedText + "&ts=" + ts);
        EXPECT_EQ(uri, root + "/vr/search/all?q=" + c.sent + "&ts=" + ts + "&lang=zh_CN&sign=" + sign)
            << c.sent;
    }
}

TEST_F(SigningTest, LowerCaseUserIdIsKeptAndJoinedInTheDigest) {
    LogIn();
    // The key match is case-sensitive for the URL, so curuserid=7 and curUserId=101 both travel.
    // The digest merges them under the lower-case name as "7,101".
    Json params = {{"curuserid", "7"}, {"page", 1}};
    auto uri = QHHTTPUtil::CreateRequestUri(root + "/vr/feed/work/recommend", &params, true);
    std::string sign = ExpectedSign("/vr/feed/work/recommend?curuserid=7,101&lang=zh_CN&page=1&ts=" + ts);
    EXPECT_EQ(uri, root + "/vr/feed/work/recommend?curuserid=7&page=1&ts=" + ts +
                       "&curUserId=101&lang=zh_CN&sign=" + sign);
}

TEST_F(SigningTest, ExistingQueryAndBodyRequests) {
    Json params = {{"b", 2}};
    auto uri = QHHTTPUtil::CreateRequestUri(root + "/vr/x?a=1", &params, true);
    EXPECT_EQ(uri, root + "/vr/x?a=1&b=2&ts=" + ts +
                       "&lang=zh_CN&sign=" + ExpectedSign("/vr/x?a=1&b=2&lang=zh_CN&ts=" + ts));
    // POST parameters stay out of the query and out of the digest
    Json body = {{"b", 2}};
    uri = QHHTTPUtil::CreateRequestUri(root + "/vr/x", &body, false);
    EXPECT_EQ(uri, root + "/vr/x?ts=" + ts + "&lang=zh_CN&sign=" + ExpectedSign("/vr/x?lang=zh_CN&ts=" + ts));
    // Without a host there is no address to sign, so the result is nullopt and not an empty
    // string.
    EXPECT_EQ(QHHTTPUtil::CreateRequestUri("", &body, false), std::nullopt);
    EXPECT_EQ(QHHTTPUtil::CreateRequestUri("http://", &body, false), std::nullopt);
    EXPECT_EQ(QHHTTPUtil::CreateMorventURLMd5Sign(""), "");
}

TEST_F(SigningTest, TimestampIsAnHourAheadOfTheHeader) {
    // The 999 milliseconds are cut off, not rounded up. Adding 3600 seconds to 1'800'000'000 gives
    // 1'800'003'600, the value URLs carry, while the header keeps the plain time.
    world.clock().SetUtcMilliseconds(1'800'000'000'999);
    EXPECT_EQ(QHHTTPUtil::TimeStamp(), 1'800'000'000);
    EXPECT_EQ(QHHTTPUtil::VaildTimeStamp(), 1'800'003'600);
    auto headers = QHHTTPHelper::sharedHelper().GetDefaultRequestHeaderParams();
    EXPECT_THAT(headers[1], Pair("VR_M_TS", "1800000000"));
}

TEST_F(SigningTest, SaltNeverReachesTheLog) {
    // The salt is written out in full here, so the check holds only if it is masked or dropped
    // before the line is stored.
    engine::Log::Info(std::string("salt is ") + kSalt);
    EXPECT_FALSE(world.log().Contains(kSalt));
}

} // namespace
} // namespace vr::testing
