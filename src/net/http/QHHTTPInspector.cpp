/*
 * Turns answer codes into a token status and calls the handler only when that status changes, or
 * when invokeHandler is called directly.
 */
#include "net/http/QHHTTPInspector.h"

#include "engine/core/Engine.h"

namespace vr {

QHHTTPInspector& QHHTTPInspector::sharedInspector() {
    return engine::Engine::Current().Service<QHHTTPInspector>();
}

void QHHTTPInspector::InspectCode(const std::string& code) {
    // Any other code, even an empty one, counts as vaild.
    QHTokenStatus status = code == "00002"   ? QHTokenStatus::invaild
                           : code == "00001" ? QHTokenStatus::expired
                                             : QHTokenStatus::vaild;
    UpdateTokenStatus(status);
}

void QHHTTPInspector::UpdateTokenStatus(QHTokenStatus status) {
    if (status == tokenStatus)
        return;
    // Stored before the call, so a handler reporting the same status again returns early instead
    // of recursing.
    tokenStatus = status;
    invokeHandler();
}

void QHHTTPInspector::invokeHandler() {
    if (tokenHandler)
        tokenHandler(tokenStatus);
}

} // namespace vr
