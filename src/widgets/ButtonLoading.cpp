/*
 * Locks the button after a click or submit. The base class handles the event first, then Accept()
 * clears isCanClick, swaps label for picture and starts the timer, whose stop handler unlocks it
 * again.
 */
#include "widgets/ButtonLoading.h"

#include "shell/timer/ZAVCommonTimer.h"

namespace vr {

ENGINE_COMPONENT(ButtonLoading)

void ButtonLoading::Start() {
    Button::Start();
    // Steps of 1 from 5 report 4, 3, 2, 1 and 0, and the stop handler runs at 0.
    clickTimer = ZAVCommonTimer::GetTimer("_clickTimer", 1, 5);
    engine::Ref<ButtonLoading> self(this);
    clickTimer->TimerStopHandler = [self] {
        if (self) {
            self->isCanClick = true;
            self->UpdateLook();
        }
    };
}

void ButtonLoading::OnEnable() {
    Button::OnEnable();
    UpdateLook();
}

void ButtonLoading::OnDisable() {
    // A stopped timer does not call its stop handler, so the lock must be lifted here or the
    // button would come back locked.
    isCanClick = true;
    UpdateLook();
    if (clickTimer)
        clickTimer->StopTimer();
    Button::OnDisable();
}

void ButtonLoading::OnDestroy() {
    if (clickTimer)
        engine::Destroy(clickTimer->sceneObject());
    clickTimer.reset();
    Button::OnDestroy();
}

// Starts no timer: a lock set here on an idle button lasts until it is set back or the button is
// disabled.
void ButtonLoading::SetCanClick(bool value) {
    isCanClick = value;
    UpdateLook();
}

void ButtonLoading::UpdateLook() {
    if (LoadingImage)
        LoadingImage->sceneObject()->SetActive(!isCanClick);
    if (BtnText)
        BtnText->sceneObject()->SetActive(isCanClick);
}

bool ButtonLoading::Accept() {
    if (!isCanClick)
        return false;
    isCanClick = false;
    UpdateLook();
    if (clickTimer)
        clickTimer->StartTimer();
    return true;
}

void ButtonLoading::OnPointerClick(const engine::PointerEvent& e) {
    if (!isCanClick)
        return;
    Button::OnPointerClick(e);
    Accept();
}

void ButtonLoading::OnSubmit(const engine::UiEvent& e) {
    if (!isCanClick)
        return;
    Button::OnSubmit(e);
    Accept();
}

} // namespace vr
