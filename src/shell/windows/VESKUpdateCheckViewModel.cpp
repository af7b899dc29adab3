/*
 * Turns the notice's clicks into requests that the window handles, and the server's answer into
 * observable texts that it displays.
 */
#include "shell/windows/VESKUpdateCheckViewModel.h"

#include "engine/app/Application.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/services/Util.h"
#include "shell/windows/VESKUpdateCheckModel.h"

namespace vr {

void VESKUpdateCheckViewModel::OnClickCloseBtn() {
    closeRequest.Raise();
}

void VESKUpdateCheckViewModel::OnClickUpdateBtn() {
    // The market result is known at once; only a failed jump raises the request.
    if (!Util::JumpAndroidMarketShop(engine::Application::identifier(), ""))
        noMarketRequest.Raise();
}

void VESKUpdateCheckViewModel::LoadData() {
    VESKUpdateCheckModel::GETVersionPopUps(
        {this,
         [this](const VersionPopUpModel& version) {
             // A text that cannot be found gives an empty title.
             SetTitle(LauguageMgr::GetInstance()
                          .ShowText("VESK_update_check_title", {version.updatedVersion})
                          .value_or(""));
             SetUpdateInfo(version.content);
         }},
        nullptr);
}

} // namespace vr
