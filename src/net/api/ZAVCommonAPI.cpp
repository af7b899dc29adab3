/*
 * Fetches the server configuration with one GET that carries no parameters, handing both callbacks
 * on to ApiRequest.
 */
#include "net/api/ZAVCommonAPI.h"

#include "net/api/ApiRequest.h"

namespace vr {

void ZAVCommonAPI::getServerConfig(OnRequestSuccessDelegate<QHServerConfigResult> success,
                                   OnRequestFailDelegate failure) {
    ApiRequest::Get<QHServerConfigResult>(InitConfigPath, Json(), std::move(success), std::move(failure));
}

} // namespace vr
