#include "community/VESKSigninToastWindow.h"

#include "community/VESKSigninModel.h"
#include "shell/events/EventDispatcher.h"
#include "shell/forms/UIManager.h"

namespace vr {

void VESKSigninToastWindow::ShowWindow(bool isMob) {
    VESKSigninModel::IsCheckIn(
        [isMob](const IsCheckInModel& answer) {
            if (answer.status != IsCheckInModel::kRemindNow)
                return;
            if (isMob) {
                EventDispatcher::Instance().dispatchEvent("SHOW_MOBWINDOW_EVENT");
                return;
            }
            auto* ui = UIManager::GetInstance();
            if (auto* form = ui->CreateUiForm(kFormPath))
                ui->Push(form);
        },
        nullptr);
}

} // namespace vr
