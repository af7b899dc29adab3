// The view model of the sign-in reminder: the do-not-remind tick and the two answers to the reminder.
#pragma once

#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"

#include <functional>
#include <memory>

namespace vr {

class VESKSigninToastViewModel final : public engine::ObservableObject,
                                       public std::enable_shared_from_this<VESKSigninToastViewModel> {
public:
    explicit VESKSigninToastViewModel(bool isMob) : IsMob(isMob) {}

    bool IsMob;
    bool IsSelectedNoReminder{false};
    engine::InteractionRequest<bool> RminderOffRequest;

    void OnClickRemindOffIcon();
    // Tells the server the user answered the reminder, then closes it.
    void OnClickNoRemBtn();
    // The same, then opens the sign-in window.
    void OnClickSigninBtn();

    // How the reminder closes and what opens after a sign-in answer; the window sets them.
    std::function<void(bool isMob)> closeWindow;
    std::function<void(bool isMob)> openSignin;

private:
    void Answer(bool thenSignIn);
};

} // namespace vr
