/*
 * Derives a control's visual state from its interactable flag, its canvas groups, the pointer and
 * the selection. The event handlers only record flags and call UpdateState, which compares the
 * result with m_lastState and counts a transition when it differs. tint() works the state out
 * afresh, so its colour does not wait for that update.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

ENGINE_COMPONENT(Selectable)

void Selectable::SetInteractable(bool value) {
    // Set before the selection is given up, so any state update this causes already finds the
    // control disabled.
    m_interactable = value;
    if (!value)
        if (auto* es = EventSystem::current(); es && es->currentSelected() == sceneObject())
            es->SetSelected(nullptr);
    UpdateState();
}

bool Selectable::IsInteractable() const {
    return m_interactable && (!sceneObject() || CanvasGroup::AllowsInteraction(*sceneObject()));
}

SelectionState Selectable::currentState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    // The order of the tests is the priority. A press dragged off the control falls back to
    // Selected or Normal, and shows as Pressed again if the pointer returns while still down.
    if (m_pointerDown && m_pointerInside)
        return SelectionState::Pressed;
    if (m_hasSelection)
        return SelectionState::Selected;
    if (m_pointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::tint() const {
    switch (currentState()) {
    case SelectionState::Highlighted:
        return colors.highlighted;
    case SelectionState::Pressed:
        return colors.pressed;
    case SelectionState::Selected:
        return colors.selected;
    case SelectionState::Disabled:
        return colors.disabled;
    default:
        return colors.normal;
    }
}

void Selectable::UpdateState() {
    SelectionState s = currentState();
    if (s == m_lastState)
        return;
    m_lastState = s;
    if (transition != TransitionKind::None)
        ++m_transitions;
}

void Selectable::Select() {
    if (auto* es = EventSystem::current(); es && IsInteractable())
        es->SetSelected(sceneObject());
}

void Selectable::OnPointerEnter(const PointerEvent&) {
    m_pointerInside = true;
    UpdateState();
}

void Selectable::OnPointerExit(const PointerEvent&) {
    m_pointerInside = false;
    UpdateState();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
    if (e.button != PointerButton::Left)
        return;
    if (IsInteractable() && e.eventSystem)
        e.eventSystem->SetSelected(sceneObject());
    // Recorded even when the control is not interactable, so one enabled during the press shows as
    // Pressed at once.
    m_pointerDown = true;
    UpdateState();
}

void Selectable::OnPointerUp(const PointerEvent& e) {
    if (e.button != PointerButton::Left)
        return;
    m_pointerDown = false;
    UpdateState();
}

void Selectable::OnSelect(const UiEvent&) {
    m_hasSelection = true;
    UpdateState();
}

void Selectable::OnDeselect(const UiEvent&) {
    m_hasSelection = false;
    UpdateState();
}

void Selectable::OnEnable() {
    UpdateState();
}

void Selectable::OnDisable() {
    // Disabled components receive no pointer events, so an exit or release could be missed and
    // leave these flags stuck when the control is enabled again.
    m_pointerInside = false;
    m_pointerDown = false;
    m_hasSelection = false;
    UpdateState();
}

// Canvas groups change without telling their controls.
void Selectable::LateUpdate() {
    UpdateState();
}

} // namespace engine
