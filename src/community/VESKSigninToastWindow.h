// The daily sign-in reminder: shown only when the server says the user is to be reminded now.
#pragma once

namespace vr {

class VESKSigninToastWindow final {
public:
    static constexpr const char* kFormPath = "VESK/VESKCommon/VESKSignin/VESKSigninToastWindow";

    // On the phone the reminder is announced ("SHOW_MOBWINDOW_EVENT"); in the headset its form is pushed.
    static void ShowWindow(bool isMob);
};

} // namespace vr
