// What ending a login shows, as the scene's VR forms; the app installs it.
#pragma once

#include "net/session/SessionUi.h"

namespace vr {

class FormsSessionUi final : public SessionUi {
public:
    void CloseAndClearAllUIs() override;
    void ShowCommonToast(const std::string& message, bool keepBlackBackground) override;
    // The login screens are not part of this build yet, so a login request is logged.
    void StartLogin() override;
};

} // namespace vr
