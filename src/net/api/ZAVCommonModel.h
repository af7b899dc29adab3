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

    // The report says whether the user-works list was playing; isFinished goes out as 1 or 2.
    static void WorkReport(const std::string& workId, bool isFinished,
                           OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure,
                           int resourceType);
    // category: "1" a work, "2" a live room.
    static void ReportLookMovie(const std::string& workId, OnRequestSuccessDelegate<QHEmptyBody> success,
                                OnRequestFailDelegate failure, const std::string& category);
    static void GetUserIsFollow(OnRequestSuccessDelegate<IsFollowUser> success, OnRequestFailDelegate failure,
                                const std::string& userId);
    static void GetWorkIsCollection(OnRequestSuccessDelegate<IsCollectWork> success,
                                    OnRequestFailDelegate failure, const std::string& workId);
    static void GetLiveStauts(OnRequestSuccessDelegate<LiveStatus> success, OnRequestFailDelegate failure,
                              const std::string& workId);
};

} // namespace vr::Common
