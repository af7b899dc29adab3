/*
 * Drives a get-code button through its cycle and prepares the account field beside it. Make ties a
 * timer's tick and stop handlers to the button, Start runs that timer and greys the button, and
 * the stop handler calls Ready to make it clickable again. Null controls are skipped throughout,
 * so a window may lack some of them.
 */
#include "net/login/CodeCountdown.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/input/ZAVInputField.h"

#include <fmt/format.h>

namespace vr {

namespace {

constexpr engine::Color kReady{1, 0.1f, 0.4f, 1};
constexpr engine::Color kCounting{1, 1, 1, 0.1f};

void Look(engine::Button* button, engine::Color tint, bool interactable) {
    if (!button)
        return;
    if (auto* image = button->GetComponent<engine::Image>())
        image->color = tint;
    button->SetInteractable(interactable);
}

void Label(engine::Button* button, const std::string& text) {
    if (button)
        if (auto* label = button->sceneObject()->GetComponentInChildren<engine::Text>(true))
            label->SetText(text);
}

} // namespace

ZAVCommonTimer* CodeCountdown::Make(engine::SceneObject* window, engine::Button* button) {
    auto* object = engine::SceneObject::Create("_verificationTimer", window);
    auto* timer = ZAVCommonTimer::GetTimer(object, 1, kSeconds);
    // The handlers run long after this call, so they hold a Ref and not the raw pointer; Label and
    // Look accept a null from it.
    engine::Ref<engine::Button> ref(button);
    timer->TimerNextHandler = [ref](float remaining) {
        // The cast drops the fraction: 59.7 seconds left show as "59s".
        Label(ref.get(), fmt::format("{}s", static_cast<int>(remaining)));
    };
    timer->TimerStopHandler = [ref] { Ready(ref.get()); };
    return timer;
}

void CodeCountdown::Ready(engine::Button* button) {
    Look(button, kReady, true);
    // A text id without a translation blanks the label, so the last count doesn't stay on a ready
    // button.
    Label(button, LauguageMgr::GetInstance().ShowText("code_get").value_or(std::string()));
}

void CodeCountdown::Start(ZAVCommonTimer* timer, engine::Button* button) {
    if (timer)
        timer->StartTimer();
    // Only the look changes here; the seconds come from the timer's tick handler.
    Look(button, kCounting, false);
}

void CodeCountdown::SetPlaceholder(ZAVInputField* field, const std::string& textId) {
    if (!field)
        return;
    // A placeholder that is not a Text makes the cast give null, and the text is then left unset.
    if (auto* label = dynamic_cast<engine::Text*>(field->placeholder()))
        label->SetText(LauguageMgr::GetInstance().ShowText(textId).value_or(std::string()));
}

void CodeCountdown::ShowAccountKind(bool phone, engine::Text* tag, ZAVInputField* account,
                                    engine::SceneObject* areaButton) {
    if (tag)
        tag->SetText(LauguageMgr::GetInstance()
                         .ShowText(phone ? "VESK_Login_account_tg" : "VESK_Login_email_tg")
                         .value_or(std::string()));
    SetPlaceholder(account, phone ? "VESK_Login_account_plh" : "VESK_Login_email_plh");
    if (areaButton)
        areaButton->SetActive(phone);
    if (account) {
        account->SetContentType(phone ? ZAVInputField::ContentType::IntegerNumber
                                      : ZAVInputField::ContentType::Standard);
        account->SetKeyboardType(phone ? 4 : 0);
    }
}

} // namespace vr
