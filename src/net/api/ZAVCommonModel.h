// Play reports and the follow, collect and live-status questions of the player and the live rooms.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/CommonModelRecords.h"

#include <functional>
#include <string>

namespace vr::Common {

class ZAVCommonModel final {
public:
    static inline const std::string ZAV_WORK_REPORT = "/vr/feed/work/report";
    static inline const std::string ZAV_REPORT_LOOK_MOVIE = "/vr/resource/works/viewWorkReport";
    static inline const std::string ZAV_GET_USER_IS_FOLLOW = "/vr/user/getUserIsFollow";
    static inline const std::string ZAV_GET_WORK_IS_COLLECTION = "/vr/resource/works/getUserIsCollectWork";
    static inline const std::string ZAV_LIVE_STATUS = "/vr/live/status";

    template <typename T> using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const std::string&)>;

    // The report says whether the user-works list was playing; isFinished goes out as 1 or 2.
    static void WorkReport(const std::string& workId, bool isFinished, Success<QHEmptyBody> success,
                           Failure failure, int resourceType);
    // category: "1" a work, "2" a live room.
    static void ReportLookMovie(const std::string& workId, Success<QHEmptyBody> success, Failure failure,
                                const std::string& category);
    static void GetUserIsFollow(Success<IsFollowUser> success, Failure failure, const std::string& userId);
    static void GetWorkIsCollection(Success<IsCollectWork> success, Failure failure,
                                    const std::string& workId);
    static void GetLiveStauts(Success<LiveStatus> success, Failure failure, const std::string& workId);
};

} // namespace vr::Common
