// An on/off control; in a group it takes part in the group's one-of-many choice.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return m_group.get(); }
    void SetGroup(Ref<ToggleGroup> group);
    // Shown while on (enabled), hidden while off.
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit(const UiEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<Toggle>& b);

private:
    void Set(bool on, bool notify);
    void Flip();
    void ShowGraphic();

    bool m_isOn{false};
    Ref<ToggleGroup> m_group;
};

} // namespace engine
