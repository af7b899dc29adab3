/*
 * Forwards each session request to the UI manager, the toast panel or the login object, and holds
 * no state between calls.
 */
#include "widgets/popups/FormsSessionUi.h"

#include "net/login/UMeng.h"
#include "shell/forms/UIManager.h"
#include "widgets/popups/ZAVCommonToastPanel.h"

namespace vr {

void FormsSessionUi::CloseAndClearAllUIs() {
    UIManager::GetInstance()->CloseAndClearAllUIs();
}

void FormsSessionUi::ShowCommonToast(const std::string& message, bool keepBlackBackground) {
    ZAVCommonToastPanel::Show(message, keepBlackBackground);
}

void FormsSessionUi::StartLogin() {
    UMeng::Instance()->Login();
}

} // namespace vr
