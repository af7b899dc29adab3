// Switches a horizontal layout off and on again every 0.2 s, so it lays its children out afresh
// (for rows whose sizes settle late).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/HorizontalLayoutGroup.h"

namespace vr {

class ReflashLayout final : public engine::Component {
public:
    engine::Ref<engine::HorizontalLayoutGroup> horizontal;

    void Start() override;

    static void Describe(engine::TypeBuilder<ReflashLayout>& b) {
        b.Field("horizontal", &ReflashLayout::horizontal);
    }
};

} // namespace vr
