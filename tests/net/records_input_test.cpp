// Answers that do not match their records: nothing throws, and what is taken or left is as documented.
#include "net/records/ConfigRecords.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace vr;

namespace {

// Searches the whole summary, so a fragment should carry the field path together with the reason;
// a reason alone could match another field's problem.
bool Mentions(const ReadReport& report, const std::string& fragment) {
    return report.Summary().find(fragment) != std::string::npos;
}

TEST(RecordInputTest, WrongTypesAreConvertedOrLeftAtTheDefaultAndNoted) {
    struct Case {
        const char* json;
        // True when the report must hold a problem. A conversion that loses nothing is expected to
        // stay silent.
        bool noted;
        std::function<void(const User&)> check;
    };
    constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();
    // Fields whose default is not zero show that a failed read leaves the value alone: " 3" has a
    // leading space, is refused, and relation stays -1. Clamping follows each field's width, so
    // 40000 becomes 32767 in relation, while 9223372036854775808, one past the 64-bit maximum,
    // becomes that maximum even when sent as text. "7.0" is whole and passes silently; 12.6 loses
    // its fraction and is noted.
    const std::vector<Case> cases = {
        // a number where text is expected becomes its text
        {R"({"userId": 12345})", false, [](const User& u) { EXPECT_EQ(u.userId, "12345"); }},
        {R"({"userId": 1.5})", false, [](const User& u) { EXPECT_EQ(u.userId, "1.5"); }},
        // a text holding a number where a number is expected is parsed
        {R"({"gender": "2"})", false, [](const User& u) { EXPECT_EQ(u.gender, 2); }},
        {R"({"lastOnlineTime": "-17"})", false, [](const User& u) { EXPECT_EQ(u.lastOnlineTime, -17); }},
        // anything else leaves the default
        {R"({"gender": "two"})", true, [](const User& u) { EXPECT_EQ(u.gender, 0); }},
        {R"({"relation": " 3"})", true, [](const User& u) { EXPECT_EQ(u.relation, -1); }},
        {R"({"nickName": {"a": 1}})", true, [](const User& u) { EXPECT_EQ(u.nickName, ""); }},
        {R"({"nickName": true})", true, [](const User& u) { EXPECT_EQ(u.nickName, ""); }},
        {R"({"isAuditor": true})", true, [](const User& u) { EXPECT_EQ(u.isAuditor, 0); }},
        {R"({"live": "room"})", true, [](const User& u) { EXPECT_EQ(u.live, LiveRecommendWorkInfo{}); }},
        {R"({"live": {"anchor": [1]}})", true,
         [](const User& u) { EXPECT_FALSE(u.live.anchor.has_value()); }},
        // out of range: clamped to the field's range
        {R"({"likeNum": 3000000000})", true, [=](const User& u) { EXPECT_EQ(u.likeNum, kIntMax); }},
        {R"({"likeNum": -3000000000})", true, [](const User& u) { EXPECT_EQ(u.likeNum, -kIntMax - 1); }},
        {R"({"relation": 40000})", true, [](const User& u) { EXPECT_EQ(u.relation, 32767); }},
        {R"({"fansNum": "99999999999"})", true, [=](const User& u) { EXPECT_EQ(u.fansNum, kIntMax); }},
        {R"({"lastOnlineTime": 18446744073709551615})", true,
         [](const User& u) { EXPECT_EQ(u.lastOnlineTime, std::numeric_limits<std::int64_t>::max()); }},
        {R"({"lastOnlineTime": "99999999999999999999"})", true,
         [](const User& u) { EXPECT_EQ(u.lastOnlineTime, std::numeric_limits<std::int64_t>::max()); }},
        {R"({"lastOnlineTime": "9223372036854775808"})", true,
         [](const User& u) { EXPECT_EQ(u.lastOnlineTime, std::numeric_limits<std::int64_t>::max()); }},
        {R"({"lastOnlineTime": 1e300})", true,
         [](const User& u) { EXPECT_EQ(u.lastOnlineTime, std::numeric_limits<std::int64_t>::max()); }},
        // a fraction is rounded, and noted
        {R"({"points": 12.6})", true, [](const User& u) { EXPECT_EQ(u.points, 13); }},
        {R"({"points": "7.0"})", false, [](const User& u) { EXPECT_EQ(u.points, 7); }},
        // null counts as missing
        {R"({"relation": null, "nickName": null, "live": null})", false,
         [](const User& u) { EXPECT_EQ(u, User{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new record for each case, because fields that are missing or refused keep whatever
        // value they had before.
        User u;
        ReadReport report = FromJsonText(c.json, u);
        EXPECT_EQ(!report.ok(), c.noted) << report.Summary();
        c.check(u);
    }
}

TEST(RecordInputTest, AProblemNamesTheFieldAndTheRestOfTheRecordIsStillRead) {
    User u;
    ReadReport report =
        FromJsonText(R"({"gender": "x", "live": {"anchor": {"likeNum": []}}, "nickName": "after"})", u);
    // Exactly two: the bad gender and the bad nested likeNum. The good fields around them add
    // nothing to the report.
    EXPECT_EQ(report.problems().size(), 2u);
    EXPECT_TRUE(Mentions(report, "gender: expected a whole number")) << report.Summary();
    // Nested problems are named by the dotted path from the outermost record.
    EXPECT_TRUE(Mentions(report, "live.anchor.likeNum: expected a whole number")) << report.Summary();
    EXPECT_EQ(u.nickName, "after");
    // The anchor was sent as an object, so it exists even though its only field was refused. An
    // anchor sent as a list stays empty instead.
    ASSERT_TRUE(u.live.anchor.has_value());
}

TEST(RecordInputTest, ListItemsThatCannotBeReadAreLeftOut) {
    UserWork w;
    // The index in a note is the item's place in the list as sent, not in the list as kept: "b" is
    // sent at 4 and ends up at 2. The number 2 is converted to text like any single text field.
    ReadReport report = FromJsonText(R"({"topics": ["a", 2, null, {"x": 1}, "b"]})", w);
    EXPECT_EQ(w.topics, (std::vector<std::string>{"a", "2", "b"}));
    EXPECT_TRUE(Mentions(report, "topics[2]: null item left out")) << report.Summary();
    EXPECT_TRUE(Mentions(report, "topics[3]: expected a text")) << report.Summary();

    QHUserListResult users;
    // The text "b" and the number 3 are not objects and are dropped, so the user "c" moves from
    // index 3 to 1.
    report = FromJsonText(R"({"list": [{"userId": "a"}, "b", 3, {"userId": "c"}], "total": "4"})", users);
    // Stops the test on a wrong size, since the next line indexes the list.
    ASSERT_EQ(users.list.size(), 2u);
    EXPECT_EQ(users.list[1].userId, "c");
    EXPECT_EQ(users.total, 4);

    QHServerConfigResult config;
    // A bare text is noted as a problem and does not switch on the name it spells.
    report = FromJsonText(R"({"grayscale": "live"})", config);
    EXPECT_FALSE(report.ok());
    EXPECT_FALSE(config.IsGrayscale("live"));
}

TEST(RecordInputTest, FlagsAcceptBooleansWholeNumbersAndTheirTexts) {
    struct Case {
        const char* json;
        bool expected;
        bool noted;
    };
    // Upper-case "TRUE" is accepted as a text form of true. "yes" and 0.5 are neither booleans nor
    // whole numbers, so the flag stays false and the report says why.
    for (const auto& c : std::vector<Case>{{R"({"isTitle": true})", true, false},
                                           {R"({"isTitle": 1})", true, false},
                                           {R"({"isTitle": 0})", false, false},
                                           {R"({"isTitle": "TRUE"})", true, false},
                                           {R"({"isTitle": "yes"})", false, true},
                                           {R"({"isTitle": 0.5})", false, true}}) {
        SCOPED_TRACE(c.json);
        PhoneArea area;
        ReadReport report = FromJsonText(c.json, area);
        EXPECT_EQ(area.isTitle, c.expected);
        EXPECT_EQ(!report.ok(), c.noted) << report.Summary();
    }
}

// Success is decided on the code's text, so the number 0 and the text "0" must lead to the same
// result.
TEST(EnvelopeTest, TheCodeReadsAsTextWhateverItIsSentAs) {
    struct Case {
        const char* json;
        const char* code;
        bool success;
        bool noted;
    };
    // An object or a list as code leaves the empty text. That differs from "0", so such an answer
    // fails even when its body is well formed.
    for (const auto& c : std::vector<Case>{
             {R"({"code": "0", "msg": "", "body": {"fanNum": 3}})", "0", true, false},
             {R"({"code": 0, "body": {"fanNum": 3}})", "0", true, false},
             {R"({"code": 10002, "msg": "refresh"})", "10002", false, false},
             // a code that is neither text nor number is no code at all, never success
             {R"({"code": {"v": 0}, "body": {"fanNum": 3}})", "", false, true},
             {R"({"code": [0]})", "", false, true},
         }) {
        SCOPED_TRACE(c.json);
        QHHTTPResult<SimpleUserInfo> answer;
        ReadReport report = FromJsonText(c.json, answer);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.isSuccess(), c.success);
        EXPECT_EQ(!report.ok(), c.noted) << report.Summary();
    }
    QHHTTPResult<QHEmptyBody> expired;
    // A null body counts as missing and adds no problem, so an answer that carries only a code
    // still reads without notes.
    EXPECT_TRUE(FromJsonText(R"({"code": "00001", "body": null})", expired).ok());
    EXPECT_TRUE(expired.tokenExpired());
    EXPECT_FALSE(expired.tokenInvaild());
    // The argument replaces the code that counts as success, for calls where another code is the
    // expected one.
    EXPECT_TRUE(expired.isSuccess("00001"));
}

TEST(EnvelopeTest, ABodyOfTheWrongShapeOrTextThatIsNotJsonIsNotedWithoutThrowing) {
    QHHTTPResult<LoginResult> answer;
    // A list in place of the body object leaves the body at its defaults, while code and msg
    // beside it are still read.
    ReadReport report = FromJsonText(R"({"code": "0", "msg": "ok", "body": [1, 2]})", answer);
    EXPECT_TRUE(Mentions(report, "body: expected an object, got array")) << report.Summary();
    EXPECT_EQ(answer.body, LoginResult{});
    EXPECT_EQ(answer.msg, "ok");

    // The third text breaks off after a complete code field, yet code must stay empty: nothing is
    // taken from text that does not parse to the end. The last two are valid JSON but not objects,
    // and are refused as well.
    for (const char* text : {"", "<html>502</html>", R"({"code": "0", "body": {)", "[1, 2]", "\"0\""}) {
        SCOPED_TRACE(text);
        QHHTTPResult<LoginResult> broken;
        EXPECT_FALSE(FromJsonText(text, broken).ok());
        EXPECT_EQ(broken.code, "");
    }
}

TEST(EnvelopeTest, TheGenericTreeAndPlainBodiesTakeTheBodyAsItStands) {
    // With Json as the body type the tree is handed over unread, so the caller sees feedType as
    // the text "1" and no field is converted.
    QHHTTPResult<Json> tree;
    ASSERT_TRUE(
        FromJsonText(R"({"code": "0", "body": {"list": [{"feedType": "1"}], "z": 1, "a": 2}})", tree).ok());
    EXPECT_EQ(tree.body["list"][0]["feedType"], "1");
    // A tree sorted by key would start with "a", so finding "list" first shows that the order was
    // preserved.
    EXPECT_EQ(tree.body.begin().key(), "list"); // the server's order is kept

    // A body need not be an object when its type is a plain value.
    QHHTTPResult<bool> flag;
    ASSERT_TRUE(FromJsonText(R"({"code": "0", "body": true})", flag).ok());
    EXPECT_TRUE(flag.body);
}

} // namespace

namespace {

TEST(RecordInputTest, DeeplyNestedAnswersAreRefusedNotRecursedInto) {
    // a hostile answer: a hundred thousand nested lists where a name is expected
    std::string deep = R"({"nickName":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    vr::User user;
    auto report = vr::FromJsonText(deep, user);
    // The refusal has to arrive as a problem in the report, with nickName left at its default, in
    // the same way as for other unreadable input.
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(user.nickName, "");
    // brackets inside texts do not count, and ordinary nesting still reads
    vr::User named;
    // The first name holds 500 opening brackets that are never closed, so a depth count that
    // looked inside texts would see 500 levels here. The real nesting is three objects deep.
    EXPECT_TRUE(vr::FromJsonText(R"({"nickName":")" + std::string(500, '[') + R"(","live":{"anchor":{"nickName":"A"}}})", named).ok());
    // The full length shows that the brackets came through as ordinary characters, with nothing
    // cut off.
    EXPECT_EQ(named.nickName.size(), 500u);
}

} // namespace
