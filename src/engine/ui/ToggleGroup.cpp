/*
 * Holds the members of a one-of-many choice and corrects them through their own setters, which
 * call back into the group. Toggles register themselves, and registration order decides which one
 * wins or is turned on by default.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(ToggleGroup)

std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> out;
    for (auto& t : m_toggles)
        if (t)
            out.push_back(t.get());
    return out;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (auto& t : m_toggles)
        if (t.get() == &toggle)
            return;
    m_toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also drops references whose toggle is gone.
    std::erase_if(m_toggles, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Members returns a copy, so a listener run by SetIsOn may register or unregister toggles
    // without disturbing this loop.
    for (auto* t : Members())
        if (t != &toggle && t->isOn())
            notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    return FirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto* t : Members())
        if (t->isOn())
            out.push_back(t);
    return out;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    if (!allowSwitchOff)
        return;
    for (auto* t : Members())
        notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
}

void ToggleGroup::EnsureValidState() {
    auto members = Members();
    if (allowSwitchOff || members.empty())
        return;
    // With A, B and C registered in that order and B and C on, B stays and C goes off.
    if (Toggle* first = FirstActiveToggle())
        NotifyToggleOn(*first);
    else
        members.front()->SetIsOn(true);
}

void ToggleGroup::Start() {
    // Until this is set, joining toggles skip EnsureValidState; otherwise the first to join would
    // be turned on before a later one that is already on had registered.
    m_started = true;
    EnsureValidState();
}

void ToggleGroup::OnEnable() {
    if (m_started)
        EnsureValidState();
}

} // namespace engine
