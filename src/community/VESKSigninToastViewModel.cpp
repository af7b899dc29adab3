/*
 * Turns the reminder's buttons into one request to the server, then closes the reminder and, if
 * asked, opens the sign-in window. The tick is only kept locally until either answer button is
 * pressed; Answer then sends it as type 1 or 0. Success and failure end in the same closing step.
 */
#include "community/VESKSigninToastViewModel.h"

#include "community/VESKSigninCells.h"
#include "community/VESKSigninModel.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/localization/LauguageMgr.h"

namespace vr {

void VESKSigninToastViewModel::OnClickRemindOffIcon() {
    IsSelectedNoReminder = !IsSelectedNoReminder;
    RminderOffRequest.Raise(IsSelectedNoReminder);
}

void VESKSigninToastViewModel::OnClickNoRemBtn() {
    Answer(false);
}

void VESKSigninToastViewModel::OnClickSigninBtn() {
    Answer(true);
}

void VESKSigninToastViewModel::Answer(bool thenSignIn) {
    // Signed out, nothing is sent and the sign-in window is not opened, whichever button was
    // pressed.
    if (!ZAVUserSessionManager::IsLogin()) {
        if (closeWindow)
            closeWindow(IsMob);
        UMeng::Instance()->Login();
        return;
    }
    // The request may outlive the reminder, hence the weak pointer. The locked copy keeps the
    // model alive between closing and opening, even if closing releases the window's own pointer.
    auto done = [self = weak_from_this(), thenSignIn] {
        auto vm = self.lock();
        if (!vm)
            return;
        if (vm->closeWindow)
            vm->closeWindow(vm->IsMob);
        if (thenSignIn && vm->openSignin)
            vm->openSignin(vm->IsMob);
    };
    VESKSigninModel::CancelCheckIn(
        IsSelectedNoReminder ? 1 : 0, [done](const QHEmptyBody&) { done(); },
        [done, self = weak_from_this()](const std::string& message) {
            // The reminder still goes (the user answered it), but the server did not take the answer: say so.
            auto text = LauguageMgr::GetInstance().ShowText("vesk_sign_cancel_failure", {message});
            auto vm = self.lock();
            signin::ShowMessage(vm && vm->IsMob, text.value_or(message));
            done();
        });
}

} // namespace vr
