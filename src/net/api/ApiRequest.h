// How the API facades send one call: the URL from the endpoint path, the caller's callbacks handed on, and
// the session and player values several calls put into their parameters.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/http/ZAVAPIFactory.h"

#include <optional>
#include <string>

namespace vr {

class ApiRequest final {
public:
    template <typename T>
    static void Get(const std::string& path, Json parameters, OnRequestSuccessDelegate<T> success,
                    OnRequestFailDelegate failure, bool showNetWait = false) {
        QHHTTP::GET<T>(ZAVAPIFactory::CreateUrl(path), std::move(parameters), std::move(success),
                       std::move(failure), showNetWait);
    }

    template <typename T>
    static void Post(const std::string& path, Json parameters, OnRequestSuccessDelegate<T> success,
                     OnRequestFailDelegate failure, bool showNetWait = false) {
        QHHTTP::POST<T>(ZAVAPIFactory::CreateUrl(path), std::move(parameters), std::move(success),
                        std::move(failure), showNetWait);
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
