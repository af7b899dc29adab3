// The sign-in and points requests: what each sends, and how their answers and the live lookup read.
#include "ApiFixture.h"

#include "community/VESKSigninModel.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class SigninRequestsTest : public ApiFixture {};

// Runs the eight requests one after another through one fixture. The channel, sent as 0, comes
// first in every one of them.
TEST_F(SigninRequestsTest, EachRequestSendsItsParametersAfterTheChannel) {
    struct Case {
        const char* name;
        std::function<void(Outcome&)> send;
        std::string path;
        std::string method;
        Json parameters;
    };
    // The daily case is the least direct. GetPointsDaily(1, 3) takes the type first and the page
    // second, but sends pageIndex 3 before type 1, with a pageSize of 20 that the caller never
    // gave.
    const Case cases[] = {
        {"checkin", [](Outcome& o) { VESKSigninModel::CheckIn(Keep<CheckInModel>(o), KeepFailure(o)); },
         "/vr/points/checkin", "POST", Json{{"appChannel", 0}}},
        {"cancel",
         [](Outcome& o) { VESKSigninModel::CancelCheckIn(1, Keep<QHEmptyBody>(o), KeepFailure(o)); },
         "/vr/points/cancelCheckin", "POST", Json{{"appChannel", 0}, {"type", 1}}},
        {"isCheckin", [](Outcome& o) { VESKSigninModel::IsCheckIn(Keep<IsCheckInModel>(o), KeepFailure(o)); },
         "/vr/points/isCheckin", "GET", Json{{"appChannel", 0}}},
        {"rule", [](Outcome& o) { VESKSigninModel::GetPointsRule(Keep<PointsRuleModel>(o), KeepFailure(o)); },
         "/vr/points/getPointsRule", "GET", Json{{"appChannel", 0}}},
        {"daily",
         [](Outcome& o) { VESKSigninModel::GetPointsDaily(1, 3, Keep<PointsDailyModel>(o), KeepFailure(o)); },
         "/vr/points/getPointsDaily", "GET",
         Json{{"appChannel", 0}, {"pageIndex", 3}, {"pageSize", 20}, {"type", 1}}},
        {"products",
         [](Outcome& o) { VESKSigninModel::GetProductList(Keep<ProductList>(o), KeepFailure(o)); },
         "/vr/points/getProductList", "GET", Json{{"appChannel", 0}}},
        {"exchange",
         [](Outcome& o) { VESKSigninModel::ExchangeProduct(12, Keep<QHEmptyBody>(o), KeepFailure(o)); },
         "/vr/points/exchangeProduct", "POST", Json{{"appChannel", 0}, {"productId", 12}}},
        {"receive",
         [](Outcome& o) { VESKSigninModel::ReceivePoints(7, Keep<QHEmptyBody>(o), KeepFailure(o)); },
         "/vr/points/receivePoints", "POST", Json{{"appChannel", 0}, {"taskId", 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty body must be enough for a success, so every record type in the table has to be
        // readable with none of its fields present.
        Answer(c.path, Json::object());
        // A new Outcome for each case starts the counts at zero; a shared one would reach 2 on the
        // second case.
        Outcome o;
        c.send(o);
        RunUntilSettled(o);
        EXPECT_EQ(o.successes, 1);
        auto request = LastRequest();
        // Ends the whole test, not just this case, because the lines below dereference the
        // request. The other checks let the loop go on.
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, c.method);
        EXPECT_EQ(request->path, c.path);
        // The channel is the text "0" in a query but the number 0 in a body, so the two kinds of
        // request are compared differently.
        if (c.method == "GET")
            EXPECT_EQ(FacadeQuery(*request), AsQuery(c.parameters));
        else
            EXPECT_EQ(Json::parse(request->body), c.parameters) << request->body;
    }
}

TEST_F(SigninRequestsTest, AnswersKeepTheirDefaultsAndARefusalReachesTheFailure) {
    // Leaves out consecutiveDays on purpose, to see what the record puts in its place.
    Answer("/vr/points/checkin", Json{{"status", 1}, {"pointsEarned", 10}});
    Outcome checkin;
    VESKSigninModel::CheckIn(Keep<CheckInModel>(checkin), KeepFailure(checkin));
    RunUntilSettled(checkin);
    // Compares the whole record, not just a part of it. The 5 was not in the answer, so it can
    // only be the record's own default.
    EXPECT_EQ(checkin.record, (Json{{"status", 1}, {"pointsEarned", 10}, {"consecutiveDays", 5}}));

    Answer("/vr/points/getProductList",
           Json{{"productList", Json::array({Json{{"id", 3}, {"name", "Strap"}, {"points", 80}}})}});
    Outcome products;
    VESKSigninModel::GetProductList(Keep<ProductList>(products), KeepFailure(products));
    RunUntilSettled(products);
    // Checked before the first element is read below.
    ASSERT_EQ(products.record["productList"].size(), 1u);
    EXPECT_EQ(products.record["productList"][0]["status"], 1) << "a product without status can be redeemed";

    // The message must come back word for word in the failure callback, and no success may be
    // counted beside it.
    Refuse("/vr/points/exchangeProduct", "Not enough points");
    Outcome exchange;
    VESKSigninModel::ExchangeProduct(3, Keep<QHEmptyBody>(exchange), KeepFailure(exchange));
    RunUntilSettled(exchange);
    EXPECT_EQ(exchange.successes, 0);
    EXPECT_EQ(exchange.failure, "Not enough points");
}

TEST_F(SigninRequestsTest, TheLiveLookupAsksForOneRoomAndReadsOnlyWorksAndRooms) {
    // The feed type is sent as the text "2" and is expected back as the number 2, so the lookup
    // has to accept the text form.
    auto live = Json{{"feedType", "2"}, {"feedDetail", Json{{"liveId", "L1"}, {"liveName", "Room"}}}};
    // A kind the lookup does not know. With the room beside it, two entries go in and one comes
    // out.
    auto other = Json{{"feedType", "3"}, {"feedDetail", Json::object()}};
    struct Case {
        const char* name;
        Json body;
        // Zero here does not mean a failure: the failures are expected to be 0 in every case, so
        // without a proper list neither callback runs.
        int successes;
        std::size_t rooms;
    };
    const Case cases[] = {
        {"a room and an unknown kind", Json{{"list", Json::array({live, other})}}, 1, 1},
        {"an empty list", Json{{"list", Json::array()}}, 1, 0},
        {"no list", Json::object(), 0, 0},
        {"a list that is no array", Json{{"list", "x"}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer("/vr/feed/work/recommend", c.body);
        Outcome o;
        // Declared for each case, so a case that gets no callback is checked against an empty list
        // and not against the previous case's rooms.
        std::vector<RecommendWorkInfo> rooms;
        VESKSigninModel::GetRecommend(
            [&](const std::vector<RecommendWorkInfo>& list) {
                // This callback receives a plain vector, so it keeps the count itself.
                ++o.successes;
                rooms = list;
            },
            KeepFailure(o));
        RunUntilSettled(o);
        EXPECT_EQ(o.successes, c.successes);
        EXPECT_EQ(o.failures, 0);
        ASSERT_EQ(rooms.size(), c.rooms);
        // The cases that expect no rooms have no first element to look at.
        if (!rooms.empty()) {
            EXPECT_EQ(rooms[0].feedType, 2);
            EXPECT_EQ(rooms[0].liveRecommendWorkInfo.liveId, "L1");
        }
    }
    // Reads the request of the last case. That is enough, because the cases differ only in what
    // the server answers. Texts with no value are still sent, as empty parameters.
    auto request = LastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(FacadeQuery(*request), AsQuery(Json{{"num", 1},
                                                  {"deviceId", kDeviceId},
                                                  {"startTime", ""},
                                                  {"lastWork", ""},
                                                  {"extend", ""},
                                                  {"category", "1"}}));
}

// The ids are not a continuous range: 2 lies between two known ids and still has no kind. Several
// ids may share a kind, as 1 and 8 do.
TEST(SigninTaskTypes, KnownIdsHaveTheirKindAndOthersNone) {
    EXPECT_EQ(VESKSigninModel::TaskTypeOf(1), TaskType::ToFeed);
    EXPECT_EQ(VESKSigninModel::TaskTypeOf(3), TaskType::ToLive);
    EXPECT_EQ(VESKSigninModel::TaskTypeOf(5), TaskType::ToLive);
    EXPECT_EQ(VESKSigninModel::TaskTypeOf(6), TaskType::ToPubulishVideo);
    EXPECT_EQ(VESKSigninModel::TaskTypeOf(8), TaskType::ToFeed);
    EXPECT_EQ(VESKSigninModel::TaskTypeOf(2), std::nullopt);
}

} // namespace
} // namespace vr::testing
