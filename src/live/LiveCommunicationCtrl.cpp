/*
 * Posts an online report for a live id and channel and tells the callback only whether it
 * succeeded.
 */
#include "live/LiveCommunicationCtrl.h"

#include "net/api/ApiRequest.h"

namespace vr {

void LiveCommunicationCtrl::UploadOnlineReport(const std::string& liveId, std::function<void(bool)> callback,
                                               int channel) {
    ApiRequest::Post<QHEmptyBody>(
        PathOnlineReport, Json{{"liveId", liveId}, {"channel", channel}},
        [callback](const QHEmptyBody&) {
            // The callback may be empty; the outcome is then dropped.
            if (callback)
                callback(true);
        },
        [callback](const std::string&) {
            if (callback)
                callback(false);
        });
}

} // namespace vr
