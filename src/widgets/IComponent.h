// Marks an object as an item of the nearest lookup group above it, under a key.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <string>

namespace vr {

class IComponent final : public engine::Component {
public:
    // Re-indexes the nearest group at or above this object.
    void UpdateGroups();

    std::string componentKey;

    static void Describe(engine::TypeBuilder<IComponent>& b) {
        b.Field("componentKey", &IComponent::componentKey);
    }
};

} // namespace vr
