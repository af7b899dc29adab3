// Turns two presses on its object less than DoubleClickInterval apart into a double click; each press is
// compared with the one before it, so a third quick press makes another. Times are real seconds since the
// app started.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"

#include <functional>

namespace vr {

class ZAVDoubleClickToLike final : public engine::Component, public engine::PointerDownHandler {
public:
    float DoubleClickInterval{0.5f};
    engine::Event<> doubleClick;
    float firstClicked{0};
    float secondClicked{0};

    std::function<void()> doubleClickfun;
    std::function<void()> singleClickfun;
    float recordFirstClicked{0};
    float recordSecondClicked{0};
    float recordDoubleClickInterval{0.5f};

    // A press at time t.
    void Press(float t);
    // Calls doubleClickfun when this call comes less than recordDoubleClickInterval after the one before,
    // else singleClickfun.
    void IsSingleOrDouble();
    void IsSingleOrDouble(float t);

    void OnPointerDown(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVDoubleClickToLike>& b) {
        b.Field("DoubleClickInterval", &ZAVDoubleClickToLike::DoubleClickInterval);
    }
};

} // namespace vr
