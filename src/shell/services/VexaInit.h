// Starts crash reporting once per run, on its own object "VexaInitializer" kept across scene loads.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VexaInit final : public engine::Component {
public:
    static constexpr const char* kObjectName = "VexaInitializer";

    // Makes the starter unless there is one.
    static void Create();
    static VexaInit* instance();

    void Awake() override;
    void Start() override;
};

} // namespace vr
