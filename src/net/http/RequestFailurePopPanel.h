// The request-failure pop-up: a form that gathers the retries of calls that failed while the device had
// no network, and sends them all again when the user presses its button.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <vector>

namespace vr {

class RequestFailurePopPanel final : public BaseUIForm {
public:
    static constexpr const char* kResourcePath = "Common/RequestFailurePopPanel";

    // Offers a retry; dropped (false) while the device has any network or no pop-up can open. `dropped`
    // ends the call instead when the pop-up goes away without its button pressed.
    static bool Open(std::function<void()> retry, std::function<void()> dropped);
    // The button: every gathered retry runs, in the order gathered, each as a fresh call.
    static void OnClickReButton();
    // Whether a pop-up is collecting retries now.
    static bool IsCollecting();

    engine::Ref<engine::Button> ReButton;
    // What a press of this pop-up's button hands on (once), after the pop-up has closed.
    std::function<void()> onPressed;
    // What its going away unpressed hands on (once): closed with every form, or gone with its scene.
    std::function<void()> onDismissed;

    // Shown, or only hidden for a while by a form that hides the others.
    bool IsOpen() const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<RequestFailurePopPanel>& b) { DescribeForm(b); }

private:
    void Pressed();
};

} // namespace vr
