// The head-nod detector of the player scene; so far it only switches the gyroscope on, which the head
// pose needs.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class NodController final : public engine::Component {
public:
    void Awake() override;
};

} // namespace vr
