/*
 * Builds the points requests and hands them to ApiRequest with the caller's callbacks. Calls that
 * change something are posted and calls that read use Get, with Params supplying the common
 * channel entry. GetRecommend differs: it builds its own parameters without that entry and picks
 * the rooms out of the raw JSON tree. TaskTypeOf sends nothing and only maps a task id to an
 * action.
 */
#include "community/VESKSigninModel.h"

#include "net/api/ApiRequest.h"
#include "net/api/WorkAPI.h"
#include "shell/state/AppBaseInfoManager.h"

namespace vr {

namespace {

// Every points request names the app's channel first.
Json Params(Json more = Json::object()) {
    // The channel goes in first and the caller's entries are laid over it, so Params({{"taskId",
    // 7}}) holds appChannel 0 and taskId 7. An entry that was itself named appChannel would
    // replace the 0.
    Json p{{"appChannel", 0}};
    for (auto& [key, value] : more.items())
        p[key] = std::move(value);
    return p;
}

} // namespace

void VESKSigninModel::CheckIn(OnRequestSuccessDelegate<CheckInModel> success, OnRequestFailDelegate failure) {
    ApiRequest::Post<CheckInModel>(SIGNIN_CHECKIN, Params(), std::move(success), std::move(failure));
}

void VESKSigninModel::CancelCheckIn(int type, OnRequestSuccessDelegate<QHEmptyBody> success,
                                    OnRequestFailDelegate failure) {
    ApiRequest::Post<QHEmptyBody>(CANCAL_CHECKIN, Params({{"type", type}}), std::move(success),
                                  std::move(failure));
}

void VESKSigninModel::IsCheckIn(OnRequestSuccessDelegate<IsCheckInModel> success,
                                OnRequestFailDelegate failure) {
    ApiRequest::Get<IsCheckInModel>(IS_CHECKIN, Params(), std::move(success), std::move(failure));
}

void VESKSigninModel::GetPointsRule(OnRequestSuccessDelegate<PointsRuleModel> success,
                                    OnRequestFailDelegate failure) {
    ApiRequest::Get<PointsRuleModel>(GET_POINTS_RULE, Params(), std::move(success), std::move(failure));
}

void VESKSigninModel::GetPointsDaily(int type, int pageIndex,
                                     OnRequestSuccessDelegate<PointsDailyModel> success,
                                     OnRequestFailDelegate failure) {
    Json p = Params();
    // The page size is fixed, so a caller moves through the history by pageIndex alone.
    p["pageIndex"] = pageIndex;
    p["pageSize"] = kPageSize;
    p["type"] = type;
    ApiRequest::Get<PointsDailyModel>(GET_POINTS_DAILY, std::move(p), std::move(success), std::move(failure));
}

void VESKSigninModel::GetProductList(OnRequestSuccessDelegate<ProductList> success,
                                     OnRequestFailDelegate failure) {
    ApiRequest::Get<ProductList>(GET_PRODUCT_LIST, Params(), std::move(success), std::move(failure));
}

void VESKSigninModel::ExchangeProduct(int productId, OnRequestSuccessDelegate<QHEmptyBody> success,
                                      OnRequestFailDelegate failure) {
    ApiRequest::Post<QHEmptyBody>(EXCHANGE_PRODUCT, Params({{"productId", productId}}), std::move(success),
                                  std::move(failure));
}

void VESKSigninModel::ReceivePoints(int taskId, OnRequestSuccessDelegate<QHEmptyBody> success,
                                    OnRequestFailDelegate failure) {
    ApiRequest::Post<QHEmptyBody>(RECEIVE_POINTS, Params({{"taskId", taskId}}), std::move(success),
                                  std::move(failure));
}

void VESKSigninModel::GetRecommend(OnRequestSuccessDelegate<std::vector<RecommendWorkInfo>> success,
                                   OnRequestFailDelegate failure) {
    Json p{{"num", 1},        {"deviceId", AppBaseInfoManager::Instance().GetDeviceId()},
           {"startTime", ""}, {"lastWork", ""},
           {"extend", ""},    {"category", "1"}};
    ApiRequest::GetPlus(
        GET_RECOMMEND, std::move(p),
        [success = std::move(success)](const Json& tree) {
            // Both levels are checked for presence and type before use, since the answer is read
            // here as a plain tree and not mapped to a record.
            auto body = tree.find("body");
            if (body == tree.end() || !body->is_object())
                return;
            auto list = body->find("list");
            if (list == body->end() || !list->is_array())
                return;
            // Entries that ReadFeedEntry turns down are skipped, so the result can be shorter than
            // the list. The index passed is the place in the server's list, not in rooms.
            std::vector<RecommendWorkInfo> rooms;
            for (std::size_t i = 0; i < list->size(); ++i)
                if (auto entry = WorkAPI::ReadFeedEntry((*list)[i], i))
                    rooms.push_back(std::move(*entry));
            // An empty result is still delivered as a success, so the receiver has to check for it
            // before taking the first room.
            Deliver(success, rooms);
        },
        std::move(failure));
}

std::optional<TaskType> VESKSigninModel::TaskTypeOf(int taskId) {
    // Several ids share one action: 1, 7 and 8 lead to the feed, 3 and 5 to live. Ids without a
    // case, such as 2 and 4, give nullopt, so a new task needs a case here before it has an
    // action.
    switch (taskId) {
    case 1:
    case 7:
    case 8:
        return TaskType::ToFeed;
    case 3:
    case 5:
        return TaskType::ToLive;
    case 6:
        return TaskType::ToPubulishVideo;
    default:
        return std::nullopt;
    }
}

} // namespace vr
