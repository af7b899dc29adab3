/*
 * Turns search calls into GET requests and converts text to and from Base64. Each request method
 * packs the current user's id, the paging values and, except for topics, the keyword into a query,
 * then moves the callbacks into the request layer and returns its handle. No state is kept between
 * calls, so the caller tracks its own position in the results. The Base64 helpers fall back to
 * their input when UTF-8 does not apply.
 */
#include "community/ZAVSearchModel.h"

#include "net/api/ApiRequest.h"
#include "platform/Crypto.h"
#include "widgets/TextExtension.h"

#include <cctype>

namespace vr {

// The keyword goes in as it is; the request layer escapes every query value once.

QHRequestHandle ZAVSearchModel::GetTopics(OnRequestSuccessDelegate<RecommendTopics> success,
                                          OnRequestFailDelegate failure, int currentIndex, int PageSize) {
    // The index counts topics, not pages: the search form passes 0 first and, after six topics, 6.
    Json p{{"curUserId", ApiRequest::CurrentUserId()}, {"curIndex", currentIndex}, {"pageSize", PageSize}};
    return ApiRequest::Get<RecommendTopics>(GET_TOPICES, std::move(p), std::move(success),
                                            std::move(failure));
}

QHRequestHandle ZAVSearchModel::SearchWork(const std::string& keyword, int curIndex, int pageSize,
                                           OnRequestSuccessDelegate<WorkTabModel> success,
                                           OnRequestFailDelegate failure) {
    // For the following page, pass the hotCount of the last answer as curIndex instead of adding
    // one.
    Json p{{"curUserId", ApiRequest::CurrentUserId()},
           {"keyword", keyword},
           {"pageSize", pageSize},
           {"curIndex", curIndex}};
    return ApiRequest::Get<WorkTabModel>(SEARCH_WORK, std::move(p), std::move(success), std::move(failure));
}

QHRequestHandle ZAVSearchModel::SearchAll(const std::string& keyword, int curIndex, int pageSize,
                                          OnRequestSuccessDelegate<AllTabModel> success,
                                          OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()},
           {"keyword", keyword},
           {"pageSize", pageSize},
           {"curIndex", curIndex}};
    return ApiRequest::Get<AllTabModel>(SEARCH_ALL, std::move(p), std::move(success), std::move(failure));
}

// This request names its position pageIndex where the others use curIndex, and its answer carries
// no hotCount, so the caller has to advance the position itself.
QHRequestHandle ZAVSearchModel::SearchUser(const std::string& keyword, int pageIndex, int pageSize,
                                           OnRequestSuccessDelegate<UserTabModel> success,
                                           OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()},
           {"keyword", keyword},
           {"pageSize", pageSize},
           {"pageIndex", pageIndex}};
    return ApiRequest::Get<UserTabModel>(SEARCH_USER, std::move(p), std::move(success), std::move(failure));
}

// Answers in the same shape as SearchWork, so both can feed the same list; just the path differs.
QHRequestHandle ZAVSearchModel::SearchTopicsWork(const std::string& keyword, int curIndex, int pageSize,
                                                 OnRequestSuccessDelegate<WorkTabModel> success,
                                                 OnRequestFailDelegate failure) {
    Json p{{"curUserId", ApiRequest::CurrentUserId()},
           {"pageSize", pageSize},
           {"curIndex", curIndex},
           {"keyword", keyword}};
    return ApiRequest::Get<WorkTabModel>(SEARCH_TOPICS_WORK, std::move(p), std::move(success),
                                         std::move(failure));
}

} // namespace vr

namespace vr::Search {

namespace {

// The text is valid when the validating pass has nothing to change in it.
bool IsUtf8(const std::string& text) {
    return TextExtension::ValidUtf8(text) == text;
}

// Takes the name by value to lower it in place, so "UTF-8" and "Utf8" both match. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
bool IsUtf8Name(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "utf-8" || name == "utf8";
}

} // namespace

// "hi" becomes "aGk=", while a lone 0xFF byte comes back as it is. The result does not say which
// happened.
std::string Base64Helper::Base64Encode(const std::string& text) {
    return IsUtf8(text) ? platform::crypto::Base64Encode(text) : text;
}

// "aGk=" gives "hi". "/w==" decodes to the single byte 0xFF, which is not UTF-8, so "/w==" itself
// is returned.
std::optional<std::string> Base64Helper::Base64Decode(const std::string& text) {
    auto bytes = platform::crypto::Base64Decode(text);
    if (!bytes)
        return std::nullopt;
    return IsUtf8(*bytes) ? *bytes : text;
}

std::string Base64Helper::Base64Encode(const std::string& encoding, const std::string& text) {
    return IsUtf8Name(encoding) ? Base64Encode(text) : text;
}

std::optional<std::string> Base64Helper::Base64Decode(const std::string& encoding, const std::string& text) {
    // Another encoding still has its input decoded, but just as a test: valid Base64 comes back
    // undecoded, and anything else gives none.
    if (!IsUtf8Name(encoding))
        return platform::crypto::Base64Decode(text) ? std::optional<std::string>(text) : std::nullopt;
    return Base64Decode(text);
}

} // namespace vr::Search
