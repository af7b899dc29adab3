#include "community/VESKSigninModel.h"

#include "net/api/ApiRequest.h"

namespace vr {

void VESKSigninModel::IsCheckIn(OnRequestSuccessDelegate<IsCheckInModel> success,
                                OnRequestFailDelegate failure) {
    ApiRequest::Get<IsCheckInModel>(IS_CHECKIN, Json{{"appChannel", 0}}, std::move(success),
                                    std::move(failure));
}

} // namespace vr
