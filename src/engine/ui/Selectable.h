// Base of the controls a user can point at, press and select. It tracks its selection state and
// records the last visual transition (the runtime draws nothing, so the record is what tests read).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class TransitionKind { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

struct StateColors {
    Color normal{1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f};
    Color pressed{0.78f, 0.78f, 0.78f};
    Color selected{0.96f, 0.96f, 0.96f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    TransitionKind transition{TransitionKind::ColorTint};
    Ref<Graphic> targetGraphic;
    StateColors colors;

    // Interactable itself and allowed by every canvas group above.
    bool IsInteractable() const;
    SelectionState currentState() const;
    // The state of the last transition and how many there were.
    SelectionState lastTransitionState() const { return m_lastState; }
    int transitionCount() const { return m_transitions; }
    // The tint a ColorTint transition applies now.
    Color tint() const;
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }

    void Select();

    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnSelect(const UiEvent& e) override;
    void OnDeselect(const UiEvent& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    template <typename B> static void DescribeSelectable(B& b) {
        b.Property("interactable", &Selectable::SetInteractable, &Selectable::interactable)
            .Field("transition", &Selectable::transition)
            .Field("targetGraphic", &Selectable::targetGraphic);
    }
    static void Describe(TypeBuilder<Selectable>& b) { DescribeSelectable(b); }

protected:
    // Re-evaluates the state and records a transition when it changed.
    void UpdateState();

private:
    bool m_interactable{true};
    bool m_pointerInside{false};
    bool m_pointerDown{false};
    bool m_hasSelection{false};
    SelectionState m_lastState{SelectionState::Normal};
    int m_transitions{0};
};

} // namespace engine
