// The update notice's view model: the title naming the new version, the release notes, and its two buttons.
#pragma once

#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace vr {

class VESKUpdateCheckViewModel final : public engine::ObservableObject, public engine::Object {
public:
    engine::InteractionRequest<> closeRequest;
    // No market opened the app's page: the notice tells the user where to update instead.
    engine::InteractionRequest<> noMarketRequest;

    const std::string& Title() const { return title; }
    void SetTitle(std::string value) { Set(title, std::move(value), "Title"); }
    const std::string& UpdateInfo() const { return updateInfo; }
    void SetUpdateInfo(std::string value) { Set(updateInfo, std::move(value), "UpdateInfo"); }

    void OnClickCloseBtn();
    // Opens the app's page in the market; the notice stays.
    void OnClickUpdateBtn();
    // Asks for the new version's texts; a failure leaves them empty.
    void LoadData();

private:
    std::string title;
    std::string updateInfo;
};

} // namespace vr
