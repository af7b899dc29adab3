// The get-code button of the newer login and account windows: red and clickable while ready, greyed and
// counting down the seconds after a code was sent.
#pragma once

#include "engine/binding/BindingSet.h"
#include "shell/timer/ZAVCommonTimer.h"
#include "widgets/VESKButton.h"
#include "widgets/input/ZAVInputField.h"

#include <functional>

#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace vr {

class CodeCountdown final {
public:
    static constexpr float kSeconds = 60;

    // The countdown "_verificationTimer" on a child of the window, so that it ends with it; its ticks show
    // "{0}s" on the button, its end makes the button ready.
    static ZAVCommonTimer* Make(engine::SceneObject* window, engine::Button* button);
    static void Ready(engine::Button* button);
    // Starts the countdown and greys the button.
    static void Start(ZAVCommonTimer* timer, engine::Button* button);
    // The localised text of the id as the field's placeholder.
    static void SetPlaceholder(ZAVInputField* field, const std::string& textId);
    // The account field for a phone number (digits, number pad, the area button shown) or an e-mail address.
    static void ShowAccountKind(bool phone, engine::Text* tag, ZAVInputField* account,
                                engine::SceneObject* areaButton);

    // What the login and delete windows bind alike: the action button, busy (with its loading look)
    // while its property is false, and the account and code fields, taken into the model when editing
    // ends.
    template <typename Model>
    static void BindAccountForm(engine::BindingSet& set, Model* vm, VESKButton* action,
                                std::string busyProperty, std::function<bool()> canClick,
                                ZAVInputField* account, ZAVInputField* code) {
        engine::Ref<VESKButton> button(action);
        set.Property(std::move(busyProperty),
                     [button, canClick] {
                         if (button)
                             button->SetIsCanInteractable(canClick());
                     })
            .TwoWay(
                account, "AccountNum", [vm] { return vm->AccountNum(); },
                [vm](const std::string& t) { vm->SetAccountNum(t); })
            .TwoWay(
                code, "VerifiyCode", [vm] { return vm->VerifiyCode(); },
                [vm](const std::string& t) { vm->SetVerifiyCode(t); });
    }
};

} // namespace vr
