// How the API facades send one call: the URL from the endpoint path, the caller's callbacks handed on, and
// the session and player values several calls put into their parameters. Every facade sends through here.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/http/ZAVAPIFactory.h"

#include <optional>
#include <string>

namespace vr {

class ApiRequest final {
public:
    template <typename T>
    static QHRequestHandle Get(const std::string& path, Json parameters, OnRequestSuccessDelegate<T> success,
                               OnRequestFailDelegate failure, bool showNetWait = false) {
        return QHHTTP::GET<T>(ZAVAPIFactory::CreateUrl(path), std::move(parameters), std::move(success),
                              std::move(failure), showNetWait);
    }

    template <typename T>
    static QHRequestHandle Post(const std::string& path, Json parameters, OnRequestSuccessDelegate<T> success,
                                OnRequestFailDelegate failure, bool showNetWait = false) {
        return QHHTTP::POST<T>(ZAVAPIFactory::CreateUrl(path), std::move(parameters), std::move(success),
                               std::move(failure), showNetWait);
    }

    // A POST that always ends in one of its callbacks (no retry pop-up), with an answer predicate.
    template <typename T>
    static QHRequestHandle PostDirect(const std::string& path, Json parameters,
                                      OnRequestShouldNotDeal<T> predicate,
                                      OnRequestSuccessDelegate<T> success, OnRequestFailDelegate failure) {
        return QHHTTP::POSTDirect<T>(ZAVAPIFactory::CreateUrl(path), std::move(parameters),
                                     std::move(predicate), std::move(success), std::move(failure));
    }

    // Answers read as a generic tree.
    static QHRequestHandle GetPlus(const std::string& path, Json parameters,
                                   OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate failure) {
        return QHHTTP::GETPLUS(ZAVAPIFactory::CreateUrl(path), std::move(parameters), std::move(success),
                               std::move(failure));
    }

    // One picture as a multipart part; upload progress is not followed.
    template <typename T>
    static QHRequestHandle Upload(const std::string& path, const std::string& fieldName, std::string data,
                                  OnRequestSuccessDelegate<T> success, OnRequestFailDelegate failure) {
        return QHHTTP::Upload<T>(ZAVAPIFactory::CreateUrl(path), fieldName, std::move(data), nullptr, Json(),
                                 std::move(success), std::move(failure));
    }

    // The logged-in user's id; empty while nobody is logged in.
    static std::string CurrentUserId();
    // The work id of the play queue's current item (empty for a local file); none while there is no queue
    // or nothing is open in it.
    static std::optional<std::string> PlayingWorkId();
    // Area codes go out as bare digits ("+86" as "86").
    static std::string WithoutPlus(std::string areaCode);
};

} // namespace vr
