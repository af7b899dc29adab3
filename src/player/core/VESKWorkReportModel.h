// The watch-session endpoints: a session id for each opened video, and the reports of a work or a live
// room watched under it.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/JsonMapper.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vr {

struct Seesion {
    std::string sessionId;

    static constexpr auto Fields() { return std::tuple{Field("sessionId", &Seesion::sessionId)}; }
};

class VESKWorkReportModel final {
public:
    static inline const std::string GETSEESION_ID = "/vr/stay_data/session_id";
    static inline const std::string WORK_REPORT = "/vr/stay_data/report_work";
    static inline const std::string LIVE_REPORT = "vr/stay_data/report_live";

    using Done = engine::Delegate<void()>;

    static void GETSessionId(OnRequestSuccessDelegate<Seesion> success, OnRequestFailDelegate failure);
    static void WorkReport(const std::string& sessionId, const std::string& workId, int state, int progress,
                           int crucial, std::int64_t pushedAt, Done success = {}, Done failure = {});
    static void LiveReport(const std::string& sessionId, const std::string& liveId, int state, int crucial,
                           std::int64_t pushedAt, Done success = {}, Done failure = {});
};

} // namespace vr
