/*
 * Turns a left click or a submit into one onClick call, unless the button is disabled or not
 * interactable then.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_COMPONENT(Button)

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent& e) {
    if (e.button == PointerButton::Left)
        Press();
}

void Button::OnSubmit(const UiEvent&) {
    Press();
}

} // namespace engine
