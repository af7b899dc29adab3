/*
 * Sends the version notice request as a POST whose body is an empty JSON object, and moves both
 * callbacks into it.
 */
#include "shell/windows/VESKUpdateCheckModel.h"

#include "net/api/ApiRequest.h"

namespace vr {

void VESKUpdateCheckModel::GETVersionPopUps(OnRequestSuccessDelegate<VersionPopUpModel> success,
                                            OnRequestFailDelegate failure) {
    ApiRequest::Post<VersionPopUpModel>(VERSION_POPUP, Json::object(), std::move(success),
                                        std::move(failure));
}

} // namespace vr
