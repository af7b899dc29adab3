/*
 * Turns search calls into GET requests: a method copies its arguments into a JSON object, and
 * ApiRequest hands success the result type named in the template argument. Nothing is kept between
 * calls, so a caller that pages through results passes the keyword, page index and page size anew
 * each time. The user id comes from the caller except in SearchForAll, which asks ApiRequest for
 * it.
 */
#include "net/api/SearchAPI.h"

#include "net/api/ApiRequest.h"

namespace vr {

void SearchAPI::SearchRecommend(const std::string& curuserid, int num,
                                OnRequestSuccessDelegate<QHListResult<UserWork>> success,
                                OnRequestFailDelegate failure) {
    // The lower-case key is not the session's "curUserId", so the request layer leaves it in.
    Json p{{"curuserid", curuserid}, {"num", num}};
    ApiRequest::Get<QHListResult<UserWork>>(PathSearchRecommend, std::move(p), std::move(success),
                                            std::move(failure));
}

// The user id is read when the call is made, so a later change of user does not alter a request
// already built.
void SearchAPI::SearchForAll(const std::string& keyword, int pageIndex, int pageSize,
                             OnRequestSuccessDelegate<QHSearchForAllResult> success,
                             OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()},
           {"keyword", keyword},
           {"pageIndex", pageIndex},
           {"pageSize", pageSize}};
    ApiRequest::Get<QHSearchForAllResult>(PathSearchForAll, std::move(p), std::move(success),
                                          std::move(failure));
}

// Page index and size are forwarded without a range check, and an empty keyword is sent too;
// callers have to filter both beforehand.
void SearchAPI::SearchForUsers(const std::string& curuserid, const std::string& keyword, int pageIndex,
                               int pageSize, OnRequestSuccessDelegate<QHSearchForUsersResult> success,
                               OnRequestFailDelegate failure) {
    Json p{{"curUserId", curuserid}, {"keyword", keyword}, {"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHSearchForUsersResult>(PathSearchForUsers, std::move(p), std::move(success),
                                            std::move(failure));
}

void SearchAPI::SearchForWorks(const std::string& curuserid, const std::string& keyword, int pageIndex,
                               int pageSize, OnRequestSuccessDelegate<QHSearchForWorksResult> success,
                               OnRequestFailDelegate failure) {
    Json p{{"curUserId", curuserid}, {"keyword", keyword}, {"pageIndex", pageIndex}, {"pageSize", pageSize}};
    ApiRequest::Get<QHSearchForWorksResult>(PathSearchForWorks, std::move(p), std::move(success),
                                            std::move(failure));
}

// Takes no page arguments, so the server alone decides how many suggestions come back.
void SearchAPI::SearchImagine(const std::string& curuserid, const std::string& keyword,
                              OnRequestSuccessDelegate<QHSearchImagineResult> success,
                              OnRequestFailDelegate failure) {
    Json p{{"curUserId", curuserid}, {"keyword", keyword}};
    ApiRequest::Get<QHSearchImagineResult>(PathSearchImagine, std::move(p), std::move(success),
                                           std::move(failure));
}

} // namespace vr
