// Fires an event on press and keeps firing it, every frame after a delay, while the press is held.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"

namespace vr {

using OnPressedEvent = engine::Event<>;

class ButtonOnPressdEvent final : public engine::Component,
                                  public engine::PointerDownHandler,
                                  public engine::PointerUpHandler,
                                  public engine::PointerEnterHandler,
                                  public engine::PointerExitHandler {
public:
    // Starts or ends the hold by hand, restarting the hold clock.
    void LongPress(bool start);

    float Ping{0};
    bool IsStart{false};
    double LastTime{0};
    vr::OnPressedEvent OnPressedEvent;

    void Update() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ButtonOnPressdEvent>& b) {
        b.Field("Ping", &ButtonOnPressdEvent::Ping);
    }
};

} // namespace vr
