// Components that screens place for their pointer enter and exit hooks, which do nothing.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

namespace vr {

class PointerHooksThatDoNothing : public engine::Component,
                                  public engine::PointerEnterHandler,
                                  public engine::PointerExitHandler {
public:
    void OnPointerEnter(const engine::PointerEvent&) override {}
    void OnPointerExit(const engine::PointerEvent&) override {}
};

class PointerInOutScript final : public PointerHooksThatDoNothing {};

} // namespace vr
