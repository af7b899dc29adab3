// The search endpoints: everything, users, works, suggestions and the search page's recommendations.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/SearchRecords.h"
#include "net/records/WorkRecords.h"

#include <functional>
#include <string>

namespace vr {

// Has only static members and no state, so no instance is needed. The string arguments are copied
// into the request parameters before a method returns, so callers may pass temporaries; the
// callbacks are taken by value and moved into the request.
class SearchAPI final {
public:
    // An inline static is defined right here, so all files that include the header share one
    // string and the .cpp needs no definition.
    static inline const std::string PathSearchForAll = "/vr/search/searchAll";
    static inline const std::string PathSearchForUsers = "/vr/search/searchUser";
    static inline const std::string PathSearchForWorks = "/vr/search/searchWork";
    static inline const std::string PathSearchImagine = "/vr/search/sug";
    // Served from the feed's path rather than from "/vr/search" like the other four.
    static inline const std::string PathSearchRecommend = "/vr/business/feed/recommend";

    static void SearchRecommend(const std::string& curuserid, int num,
                                OnRequestSuccessDelegate<QHListResult<UserWork>> success,
                                OnRequestFailDelegate failure);
    // The one method without a user id argument, because it looks the id up itself.
    static void SearchForAll(const std::string& keyword, int pageIndex, int pageSize,
                             OnRequestSuccessDelegate<QHSearchForAllResult> success,
                             OnRequestFailDelegate failure);
    static void SearchForUsers(const std::string& curuserid, const std::string& keyword, int pageIndex,
                               int pageSize, OnRequestSuccessDelegate<QHSearchForUsersResult> success,
                               OnRequestFailDelegate failure);
    static void SearchForWorks(const std::string& curuserid, const std::string& keyword, int pageIndex,
                               int pageSize, OnRequestSuccessDelegate<QHSearchForWorksResult> success,
                               OnRequestFailDelegate failure);
    static void SearchImagine(const std::string& curuserid, const std::string& keyword,
                              OnRequestSuccessDelegate<QHSearchImagineResult> success,
                              OnRequestFailDelegate failure);
};

} // namespace vr
