// A control that reports a click (left-button press and release on it, or submit while selected).
#pragma once

#include "engine/core/Delegate.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit(const UiEvent& e) override;

    static void Describe(TypeBuilder<Button>& b) { DescribeSelectable(b); }

private:
    void Press();
};

} // namespace engine
