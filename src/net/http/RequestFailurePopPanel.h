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

    // Offers a retry; dropped (false) while the device has any network or no pop-up can open.
    static bool Open(std::function<void()> retry);
    // The button: every gathered retry runs, in the order gathered, each as a fresh call.
    static void OnClickReButton();
    // Whether a pop-up is collecting retries now.
    static bool IsCollecting();

    engine::Ref<engine::Button> ReButton;
    // What a press of this pop-up's button hands on (once), after the pop-up has closed.
    std::function<void()> onPressed;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<RequestFailurePopPanel>& b) { DescribeForm(b); }

private:
    void Pressed();
};

} // namespace vr
