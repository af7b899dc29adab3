// Opens the web address of the link under the pointer when the press on its label is released.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

namespace vr {

class VESKKRLLink final : public engine::Component,
                          public engine::PointerDownHandler,
                          public engine::PointerUpHandler {
public:
    void Start() override;
    void OnPointerDown(const engine::PointerEvent& e) override {}
    void OnPointerUp(const engine::PointerEvent& e) override;
};

} // namespace vr
