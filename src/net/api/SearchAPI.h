// The search endpoints: everything, users, works, suggestions and the search page's recommendations.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/SearchRecords.h"
#include "net/records/WorkRecords.h"

#include <functional>
#include <string>

namespace vr {

class SearchAPI final {
public:
    static inline const std::string PathSearchForAll = "/vr/search/searchAll";
    static inline const std::string PathSearchForUsers = "/vr/search/searchUser";
    static inline const std::string PathSearchForWorks = "/vr/search/searchWork";
    static inline const std::string PathSearchImagine = "/vr/search/sug";
    static inline const std::string PathSearchRecommend = "/vr/business/feed/recommend";

    template <typename T> using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const std::string&)>;

    static void SearchRecommend(const std::string& curuserid, int num,
                                Success<QHListResult<UserWork>> success, Failure failure);
    static void SearchForAll(const std::string& keyword, int pageIndex, int pageSize,
                             Success<QHSearchForAllResult> success, Failure failure);
    static void SearchForUsers(const std::string& curuserid, const std::string& keyword, int pageIndex,
                               int pageSize, Success<QHSearchForUsersResult> success, Failure failure);
    static void SearchForWorks(const std::string& curuserid, const std::string& keyword, int pageIndex,
                               int pageSize, Success<QHSearchForWorksResult> success, Failure failure);
    static void SearchImagine(const std::string& curuserid, const std::string& keyword,
                              Success<QHSearchImagineResult> success, Failure failure);
};

} // namespace vr
