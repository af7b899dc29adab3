// The search screens' requests: recommended topics, and works, users, everything or a topic's works by
// keyword, each paged.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/JsonMapper.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

struct RecommendTopics {
    std::vector<std::string> topicList;
    std::int32_t total{0};

    static constexpr auto Fields() {
        return std::tuple{Field("topicList", &RecommendTopics::topicList),
                          Field("total", &RecommendTopics::total)};
    }
};

struct WorkTabModel {
    std::int32_t hotCount{0}; // the curIndex of the next page
    std::vector<RecommendWorkInfo> works;

    static constexpr auto Fields() {
        return std::tuple{Field("hotCount", &WorkTabModel::hotCount), Field("works", &WorkTabModel::works)};
    }
};

struct AllTabModel {
    std::int32_t hotCount{0};
    std::vector<RecommendWorkInfo> works;
    std::vector<User> users;

    static constexpr auto Fields() {
        return std::tuple{Field("hotCount", &AllTabModel::hotCount), Field("works", &AllTabModel::works),
                          Field("users", &AllTabModel::users)};
    }
};

struct UserTabModel {
    std::vector<User> users;

    static constexpr auto Fields() { return std::tuple{Field("users", &UserTabModel::users)}; }
};

class ZAVSearchModel final {
public:
    static inline const std::string GET_TOPICES = "/vr/search/getTopics";
    static inline const std::string SEARCH_WORK = "/vr/search/searchWork";
    static inline const std::string SEARCH_USER = "/vr/search/searchUser";
    static inline const std::string SEARCH_ALL = "/vr/search/searchAll";
    static inline const std::string SEARCH_TOPICS_WORK = "/vr/search/searchTopicWorks";

    // Requests go out as they are made; their handles let a caller call off one it no longer wants.
    static QHRequestHandle GetTopics(OnRequestSuccessDelegate<RecommendTopics> success,
                                     OnRequestFailDelegate failure, int currentIndex, int PageSize);
    static QHRequestHandle SearchWork(const std::string& keyword, int curIndex, int pageSize,
                                      OnRequestSuccessDelegate<WorkTabModel> success,
                                      OnRequestFailDelegate failure);
    static QHRequestHandle SearchAll(const std::string& keyword, int curIndex, int pageSize,
                                     OnRequestSuccessDelegate<AllTabModel> success,
                                     OnRequestFailDelegate failure);
    static QHRequestHandle SearchUser(const std::string& keyword, int pageIndex, int pageSize,
                                      OnRequestSuccessDelegate<UserTabModel> success,
                                      OnRequestFailDelegate failure);
    static QHRequestHandle SearchTopicsWork(const std::string& keyword, int curIndex, int pageSize,
                                            OnRequestSuccessDelegate<WorkTabModel> success,
                                            OnRequestFailDelegate failure);
};

} // namespace vr

namespace vr::Search {

// Base64 over a text's UTF-8 bytes. Encoding gives the text back unchanged when it is not valid UTF-8;
// decoding does so when the decoded bytes are not, and gives none for input that is not Base64.
class Base64Helper final {
public:
    static std::string Base64Encode(const std::string& text);
    static std::optional<std::string> Base64Decode(const std::string& text);
    // The same in a named encoding; only UTF-8 is known, others give the input back.
    static std::string Base64Encode(const std::string& encoding, const std::string& text);
    static std::optional<std::string> Base64Decode(const std::string& encoding, const std::string& text);
};

} // namespace vr::Search
