// A link to a fixed web address, opened when the pointer is released over it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

#include <string>

namespace vr {

class JumpWebUrlController final : public engine::Component,
                                   public engine::PointerDownHandler,
                                   public engine::PointerUpHandler {
public:
    std::string url;

    // The press only makes the release reach this link.
    void OnPointerDown(const engine::PointerEvent&) override {}
    void OnPointerUp(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<JumpWebUrlController>& b) {
        b.Field("url", &JumpWebUrlController::url);
    }
};

} // namespace vr
