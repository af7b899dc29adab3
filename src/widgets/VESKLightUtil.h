// Hover colour of a picture: one colour while the pointer is over it, another otherwise.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvent.h"

namespace vr {

class VESKLightUtil final : public engine::Component,
                            public engine::PointerEnterHandler,
                            public engine::PointerExitHandler {
public:
    engine::Color EnterColor;
    engine::Color ExitColor;

    void OnEnable() override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<VESKLightUtil>& b) {
        b.Field("EnterColor", &VESKLightUtil::EnterColor).Field("ExitColor", &VESKLightUtil::ExitColor);
    }

private:
    void Paint(engine::Color color);
};

} // namespace vr
