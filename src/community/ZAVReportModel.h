// Reports of a user, a work, a bullet comment or a live room, with the server's list of reasons.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

// One node of the server's reason tree; "C" rows can be chosen.
struct ReportReason {
    // A node whose data gives no type keeps "C" and so counts as one that can be chosen.
    std::string type{"C"};
    std::string id;
    std::string value;
    // Nodes hold their children by value, so copying a node copies the whole tree below it.
    std::vector<ReportReason> children;

    // Pairs each JSON name with its member for the mapper; a new member needs an entry here to be
    // mapped.
    static constexpr auto Fields() {
        return std::tuple{Field("type", &ReportReason::type), Field("id", &ReportReason::id),
                          Field("value", &ReportReason::value), Field("children", &ReportReason::children)};
    }
    // Compares the children too, level by level and in order, so the same reasons in another order
    // are not equal.
    friend bool operator==(const ReportReason&, const ReportReason&) = default;
};

// The numbers are written out, so adding or moving a name does not shift the others.
enum class ReportType { User = 0, Work = 1, Barrage = 2, Live = 3 };

class ZAVReportModel final {
public:
    // Being inline, these strings can be defined in the header and still be one object across all
    // sources that include it.
    static inline const std::string PathReportReasons = "/vr/report/reasonlist";
    static inline const std::string ReportUser = "/vr/report/user";
    static inline const std::string ReportWork = "/vr/report/work";
    static inline const std::string ReportBarrage = "/vr/report/barrage";
    static inline const std::string ReportLive = "/vr/report/live";

    // Success receives the root of the reason tree; the id of a chosen node is what the report
    // calls below take as reasonId.
    static void GetListOfReportReasons(OnRequestSuccessDelegate<ReportReason> success,
                                       OnRequestFailDelegate failure);
    static void ReportUserWithUserId(const std::string& userId, const std::string& reasonId,
                                     OnRequestSuccessDelegate<QHEmptyBody> success,
                                     OnRequestFailDelegate failure);
    static void ReportWorkWithWorkId(const std::string& workId, const std::string& reasonId,
                                     OnRequestSuccessDelegate<QHEmptyBody> success,
                                     OnRequestFailDelegate failure);
    static void ReportBarrageWithBarrageId(std::int32_t barrageId, const std::string& reasonId,
                                           OnRequestSuccessDelegate<QHEmptyBody> success,
                                           OnRequestFailDelegate failure);
    static void ReportLiveWithLiveId(const std::string& liveId, const std::string& reasonId,
                                     OnRequestSuccessDelegate<QHEmptyBody> success,
                                     OnRequestFailDelegate failure);
};

} // namespace vr
