// The first-start agreement's view model: accepting stores the consent, declining quits the app.
#pragma once

#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"

namespace vr {

class VESKLicenseViewModel final : public engine::ObservableObject {
public:
    engine::InteractionRequest<> clickSureRequest;
    engine::InteractionRequest<>& ClickSureRequest() { return clickSureRequest; }

    // The view goes on with the start, then the consent is stored.
    void OnClickSureBtn();
    // Quits without storing anything.
    void OnClickCancelBtn();
};

} // namespace vr
