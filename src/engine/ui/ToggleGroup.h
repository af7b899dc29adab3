// Toggles of one choice: turning one on turns the others off; without allowSwitchOff exactly one
// stays on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Toggle;

class ToggleGroup final : public Component {
public:
    bool allowSwitchOff{false};

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Turns every other member off (each one notified when notify is set).
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* FirstActiveToggle() const;
    // Only allowed with allowSwitchOff.
    void SetAllTogglesOff(bool notify = true);
    // Without allowSwitchOff: turns the first member on when none is, and keeps only the first one on
    // when several are.
    void EnsureValidState();
    bool started() const { return m_started; }

    void Start() override;
    void OnEnable() override;

    template <typename B> static void Describe(B& b) {
        b.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

private:
    std::vector<Toggle*> Members() const;
    std::vector<Ref<Toggle>> m_toggles;
    bool m_started{false};
};

} // namespace engine
