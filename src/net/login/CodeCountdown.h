// The get-code button of the newer login and account windows: red and clickable while ready, greyed and
// counting down the seconds after a code was sent.
#pragma once

#include "shell/timer/ZAVCommonTimer.h"

#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace vr {

class ZAVInputField;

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
};

} // namespace vr
