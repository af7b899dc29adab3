/*
 * Builds the requests for watch sessions and hands them to ApiRequest. The session request passes
 * the caller's typed delegates straight through, while both reports build a JSON body and share
 * Send.
 */
#include "player/core/VESKWorkReportModel.h"

#include "net/api/ApiRequest.h"

namespace vr {

namespace {

// Reduces the typed answer to a bare signal: the reply's body and the error text are dropped, and
// the caller learns only which way it went. An empty Done, which is the default of both reports,
// is tested before the call, so a report can be sent without handlers.
void Send(const std::string& path, Json body, VESKWorkReportModel::Done success,
          VESKWorkReportModel::Done failure) {
    ApiRequest::Post<Seesion>(path, std::move(body),
                              OnRequestSuccessDelegate<Seesion>([success](const Seesion&) {
                                  if (success)
                                      success();
                              }),
                              OnRequestFailDelegate([failure](const std::string&) {
                                  if (failure)
                                      failure();
                              }));
}

} // namespace

void VESKWorkReportModel::GETSessionId(OnRequestSuccessDelegate<Seesion> success,
                                       OnRequestFailDelegate failure) {
    ApiRequest::Get<Seesion>(GETSEESION_ID, Json::object(), std::move(success), std::move(failure));
}

void VESKWorkReportModel::WorkReport(const std::string& sessionId, const std::string& workId, int state,
                                     int progress, int crucial, std::int64_t pushedAt, Done success,
                                     Done failure) {
    // The keys are the names the endpoint reads, so renaming a parameter must not change them.
    Send(WORK_REPORT,
         Json{{"sessionId", sessionId},
              {"workId", workId},
              {"state", state},
              {"progress", progress},
              {"pushed_at", pushedAt},
              {"crucial", crucial}},
         std::move(success), std::move(failure));
}

void VESKWorkReportModel::LiveReport(const std::string& sessionId, const std::string& liveId, int state,
                                     int crucial, std::int64_t pushedAt, Done success, Done failure) {
    // Differs from a work's body in two ways: the id goes under liveId and there is no progress.
    Send(LIVE_REPORT,
         Json{{"sessionId", sessionId},
              {"liveId", liveId},
              {"state", state},
              {"pushed_at", pushedAt},
              {"crucial", crucial}},
         std::move(success), std::move(failure));
}

} // namespace vr
