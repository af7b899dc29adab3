/*
 * Keeps an on/off value in step with its graphic and an optional group. Clicks and submits reach
 * Set through Flip; Set stores the value, lets an active group turn other members off or refuse
 * the change, then updates the graphic and raises the event. An active toggle joins its group in
 * SetGroup, an inactive one later in OnEnable; it leaves on a group change, on disable and on
 * destruction.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

ENGINE_COMPONENT(Toggle)

void Toggle::Describe(TypeBuilder<Toggle>& b) {
    DescribeSelectable(b);
    // Bound to the setter without notification, so writing the property raises no onValueChanged.
    b.Property("isOn", &Toggle::SetIsOnWithoutNotify, &Toggle::isOn)
        .Property("group", &Toggle::SetGroup, &Toggle::group)
        .Field("graphic", &Toggle::graphic);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
    if (m_group == group)
        return;
    if (m_group)
        m_group->UnregisterToggle(*this);
    m_group = group;
    if (m_group && isActiveAndEnabled()) {
        m_group->RegisterToggle(*this);
        if (m_isOn)
            m_group->NotifyToggleOn(*this);
        if (m_group->started())
            m_group->EnsureValidState();
    }
}

void Toggle::Set(bool on, bool notify) {
    bool before = m_isOn;
    // Stored before the group is told: another member going off asks AnyTogglesOn, and finding
    // this one on is what lets it go off.
    m_isOn = on;
    ToggleGroup* g = m_group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (m_isOn) {
            g->NotifyToggleOn(*this, notify);
        } else if (!g->allowSwitchOff && !g->AnyTogglesOn()) {
            // the last one on in such a group cannot go off
            m_isOn = true;
        }
    }
    ShowGraphic();
    // A refused switch-off ends equal to the value before, so it raises no event.
    if (notify && m_isOn != before)
        onValueChanged.Invoke(m_isOn);
}

void Toggle::ShowGraphic() {
    if (auto* g = graphic.get())
        g->SetEnabled(m_isOn);
}

void Toggle::Flip() {
    if (isActiveAndEnabled() && IsInteractable())
        SetIsOn(!m_isOn);
}

void Toggle::OnPointerClick(const PointerEvent& e) {
    if (e.button == PointerButton::Left)
        Flip();
}

void Toggle::OnSubmit(const UiEvent&) {
    Flip();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (m_group) {
        m_group->RegisterToggle(*this);
        if (m_isOn && m_group->isActiveAndEnabled())
            m_group->NotifyToggleOn(*this, true);
        if (m_group->started())
            m_group->EnsureValidState();
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (auto* g = m_group.get()) {
        // Leaves first, so that EnsureValidState cannot pick this toggle again.
        g->UnregisterToggle(*this);
        // the choice moves on when the one that was on leaves
        if (m_isOn && g->started() && g->isActiveAndEnabled() && !isDestroying() &&
            !sceneObject()->isDestroying())
            g->EnsureValidState();
    }
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (m_group)
        m_group->UnregisterToggle(*this);
}

} // namespace engine
