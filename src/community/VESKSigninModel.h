// The daily sign-in and points requests and their answers. Every sign-in screen reaches the server only
// through this facade; nothing is cached here.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/JsonMapper.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/WorkRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

// The answer to a check-in. Its status must be compared with kSucceeded, because a delivered
// answer may carry another status.
struct CheckInModel {
    static constexpr std::int32_t kSucceeded = 1;
    std::int32_t status{0};
    std::int32_t pointsEarned{0};
    std::int32_t consecutiveDays{5};

    // Pairs each JSON name with the member it belongs to. A new member needs an entry here too,
    // and the string has to match the server's spelling even if the member is renamed.
    static constexpr auto Fields() {
        return std::tuple{Field("status", &CheckInModel::status),
                          Field("pointsEarned", &CheckInModel::pointsEarned),
                          Field("consecutiveDays", &CheckInModel::consecutiveDays)};
    }
};

struct IsCheckInModel {
    // The one status for which the reminder opens; the default 0 therefore means no reminder.
    static constexpr std::int32_t kRemindNow = 3;
    std::int32_t status{0};

    static constexpr auto Fields() { return std::tuple{Field("status", &IsCheckInModel::status)}; }
};

// One day of the reward row.
struct CheckInRuleList {
    // The same number as CheckIn::kSignedToday, but about one day of the row, whereas that one is
    // about today as a whole.
    static constexpr std::int32_t kSigned = 2;
    std::string name;
    std::int32_t points{0};
    std::int32_t status{0};

    static constexpr auto Fields() {
        return std::tuple{Field("name", &CheckInRuleList::name), Field("points", &CheckInRuleList::points),
                          Field("status", &CheckInRuleList::status)};
    }
};

// The sign-in half of the rule answer: balance, streak, today's status and the day row. Inside
// VESKSigninModel the plain name CheckIn means the method of that name, not this struct.
struct CheckIn {
    static constexpr std::int32_t kSignedToday = 2;
    std::int32_t consecutiveDays{0};
    // Compared with kSignedToday to decide whether the sign-in button is enabled.
    std::int32_t curCheckInStatus{0};
    std::int32_t userPoints{0};
    std::vector<CheckInRuleList> checkInRuleList;

    static constexpr auto Fields() {
        return std::tuple{Field("consecutiveDays", &CheckIn::consecutiveDays),
                          Field("curCheckInStatus", &CheckIn::curCheckInStatus),
                          Field("userPoints", &CheckIn::userPoints),
                          Field("checkInRuleList", &CheckIn::checkInRuleList)};
    }
};

// One task and its progress. The default status 0 equals none of the three constants, so code that
// branches on status should not assume one of them always matches.
struct TaskList {
    static constexpr std::int32_t kNotDone = 1;
    static constexpr std::int32_t kClaimable = 2;
    static constexpr std::int32_t kClaimed = 3;
    // The number that TaskTypeOf maps to an action and that ReceivePoints sends as taskId.
    std::int32_t id{0};
    std::string name;
    std::int32_t points{0};
    std::int32_t status{0};

    static constexpr auto Fields() {
        return std::tuple{Field("id", &TaskList::id), Field("name", &TaskList::name),
                          Field("points", &TaskList::points), Field("status", &TaskList::status)};
    }
};

// One answer feeds the whole main window. A fresh object has empty lists, so drawing from it
// before the first answer gives no day or task cells.
struct PointsRuleModel {
    CheckIn checkIn;
    std::vector<TaskList> taskList;

    static constexpr auto Fields() {
        return std::tuple{Field("checkIn", &PointsRuleModel::checkIn),
                          Field("taskList", &PointsRuleModel::taskList)};
    }
};

// One line of the points history. The amount is text here, unlike the integer points of the other
// records, so it cannot be added up without parsing.
struct PointDayModel {
    std::string name;
    std::string points; // shown as the server writes it, sign and unit included
    std::string createTime;

    static constexpr auto Fields() {
        return std::tuple{Field("name", &PointDayModel::name), Field("points", &PointDayModel::points),
                          Field("createTime", &PointDayModel::createTime)};
    }
};

// One page of the history, as asked for by type and pageIndex.
struct PointsDailyModel {
    std::int32_t total{0};
    std::vector<PointDayModel> pointsList;

    static constexpr auto Fields() {
        return std::tuple{Field("total", &PointsDailyModel::total),
                          Field("pointsList", &PointsDailyModel::pointsList)};
    }
};

struct ProductInfo {
    static constexpr std::int32_t kRedeemable = 1;
    std::int32_t id{0};
    std::string name;
    std::int32_t points{0};
    // Starts as redeemable, not 0 as in the other records, so a product whose status was never set
    // counts as redeemable.
    std::int32_t status{kRedeemable};
    std::string cover;
    std::int32_t day{0};

    static constexpr auto Fields() {
        return std::tuple{Field("id", &ProductInfo::id),         Field("name", &ProductInfo::name),
                          Field("points", &ProductInfo::points), Field("status", &ProductInfo::status),
                          Field("cover", &ProductInfo::cover),   Field("day", &ProductInfo::day)};
    }
};

// A wrapper is needed because the answer is an object with the list under a key, not a bare array.
struct ProductList {
    std::vector<ProductInfo> productList;

    static constexpr auto Fields() { return std::tuple{Field("productList", &ProductList::productList)}; }
};

// What a task's Go button does.
enum class TaskType { ToFeed, ToLive, ToPubulishVideo };

// Holds only static members, so no instance is needed. The request methods return nothing; a
// caller learns the outcome through the two callbacks alone.
class VESKSigninModel final {
public:
    // Being inline, these strings can be defined in the header and still be one object across all
    // sources that include it. They are paths without a host.
    static inline const std::string SIGNIN_CHECKIN = "/vr/points/checkin";
    static inline const std::string CANCAL_CHECKIN = "/vr/points/cancelCheckin";
    static inline const std::string IS_CHECKIN = "/vr/points/isCheckin";
    static inline const std::string GET_POINTS_RULE = "/vr/points/getPointsRule";
    static inline const std::string GET_POINTS_DAILY = "/vr/points/getPointsDaily";
    static inline const std::string GET_PRODUCT_LIST = "/vr/points/getProductList";
    static inline const std::string EXCHANGE_PRODUCT = "/vr/points/exchangeProduct";
    static inline const std::string RECEIVE_POINTS = "/vr/points/receivePoints";
    static inline const std::string GET_RECOMMEND = "/vr/feed/work/recommend";

    static constexpr int kPageSize = 20;
    // These two are values for the type of GetPointsDaily; the type of CancelCheckIn is a separate
    // numbering in which 1 means something else.
    static constexpr int kEarnings = 0;
    static constexpr int kSpending = 1;

    static void CheckIn(OnRequestSuccessDelegate<CheckInModel> success, OnRequestFailDelegate failure);
    // type 1: the user asked not to be reminded again.
    static void CancelCheckIn(int type, OnRequestSuccessDelegate<QHEmptyBody> success,
                              OnRequestFailDelegate failure);
    // Success only means that an answer came; the caller still compares its status with
    // kRemindNow.
    static void IsCheckIn(OnRequestSuccessDelegate<IsCheckInModel> success, OnRequestFailDelegate failure);
    static void GetPointsRule(OnRequestSuccessDelegate<PointsRuleModel> success,
                              OnRequestFailDelegate failure);
    // type kEarnings or kSpending; pages count from 1.
    static void GetPointsDaily(int type, int pageIndex, OnRequestSuccessDelegate<PointsDailyModel> success,
                               OnRequestFailDelegate failure);
    static void GetProductList(OnRequestSuccessDelegate<ProductList> success, OnRequestFailDelegate failure);
    // The answer type has no body, so the new balance is not in it; a screen that shows points has
    // to ask for the rule again.
    static void ExchangeProduct(int productId, OnRequestSuccessDelegate<QHEmptyBody> success,
                                OnRequestFailDelegate failure);
    // As with an exchange, neither the new balance nor the task's new status comes back here.
    static void ReceivePoints(int taskId, OnRequestSuccessDelegate<QHEmptyBody> success,
                              OnRequestFailDelegate failure);
    // One live room for the live tasks. An answer without a readable list calls neither callback.
    static void GetRecommend(OnRequestSuccessDelegate<std::vector<RecommendWorkInfo>> success,
                             OnRequestFailDelegate failure);

    // The task's kind by its id; none for ids the app does not know (the caller keeps what it had).
    static std::optional<TaskType> TaskTypeOf(int taskId);
};

} // namespace vr
