// The start scene's first step: puts the start object template where the manager stands.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VESKAppStartKitformManager final : public engine::Component {
public:
    static constexpr const char* kFolder = "VESK/VESKAppStartScene/VESKAppStartKitform/";

    void Awake() override;
};

} // namespace vr
