// What ending a login needs of the screens: closing every VR form, the comment-style toast and the login
// entry. The app installs the forms' implementation; until then these only leave a log line.
#pragma once

#include <memory>
#include <string>

namespace vr {

class SessionUi {
public:
    virtual ~SessionUi() = default;
    virtual void CloseAndClearAllUIs() = 0;
    virtual void ShowCommonToast(const std::string& message, bool keepBlackBackground) = 0;
    // Starts the login flow (one-key login, falling back to the login screens).
    virtual void StartLogin() = 0;

    static SessionUi& Current();
    static void Install(std::shared_ptr<SessionUi> ui);
};

} // namespace vr
