// Search answers: works, users, suggestions and topics.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkRecords.h"

#include <string>
#include <tuple>
#include <vector>

namespace vr {

// A search suggestion.
struct SearchImagineItem {
    std::string keyword;
    std::string type;

    static constexpr auto Fields() {
        return std::tuple{Field("keyword", &SearchImagineItem::keyword),
                          Field("type", &SearchImagineItem::type)};
    }
    friend bool operator==(const SearchImagineItem&, const SearchImagineItem&) = default;
};

struct TopicInfo {
    std::string topic;
    std::string topicId;

    static constexpr auto Fields() {
        return std::tuple{Field("topic", &TopicInfo::topic), Field("topicId", &TopicInfo::topicId)};
    }
    friend bool operator==(const TopicInfo&, const TopicInfo&) = default;
};

// Works and users are separate lists, so one can be empty while the other holds results. There is
// no operator== because RecommendWorkInfo, built on UserWork, has none, and a vector of it can't
// be compared without one.
struct QHSearchForAllResult {
    std::vector<RecommendWorkInfo> works;
    std::vector<User> users;

    static constexpr auto Fields() {
        return std::tuple{Field("works", &QHSearchForAllResult::works),
                          Field("users", &QHSearchForAllResult::users)};
    }
};

// Comparable, unlike the answers that hold works, because User defines operator==. The order
// counts: the same users in another order make two results unequal.
struct QHSearchForUsersResult {
    std::string keyword;
    std::vector<User> users;

    static constexpr auto Fields() {
        return std::tuple{Field("keyword", &QHSearchForUsersResult::keyword),
                          Field("users", &QHSearchForUsersResult::users)};
    }
    friend bool operator==(const QHSearchForUsersResult&, const QHSearchForUsersResult&) = default;
};

// Has no operator== for the same reason as QHSearchForAllResult: its elements can't be compared.
struct QHSearchForWorksResult {
    std::string keyword;
    std::vector<RecommendWorkInfo> works;

    static constexpr auto Fields() {
        return std::tuple{Field("keyword", &QHSearchForWorksResult::keyword),
                          Field("works", &QHSearchForWorksResult::works)};
    }
};

// Declares its own list beside keyword instead of deriving from QHListResult, so code that takes a
// QHListResult won't accept it.
struct QHSearchImagineResult {
    std::string keyword;
    std::vector<SearchImagineItem> list;

    static constexpr auto Fields() {
        return std::tuple{Field("keyword", &QHSearchImagineResult::keyword),
                          Field("list", &QHSearchImagineResult::list)};
    }
    friend bool operator==(const QHSearchImagineResult&, const QHSearchImagineResult&) = default;
};

} // namespace vr
