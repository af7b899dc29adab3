// What ending a login shows, as the scene's VR forms; the app installs it.
#pragma once

#include "net/session/SessionUi.h"

namespace vr {

class FormsSessionUi final : public SessionUi {
public:
    void CloseAndClearAllUIs() override;
    void ShowCommonToast(const std::string& message, bool keepBlackBackground) override;
    // The one-key login, falling back to the login form.
    void StartLogin() override;
};

} // namespace vr
