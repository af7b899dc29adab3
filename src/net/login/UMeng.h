// The entry point of every login; at start-up it binds the one-key login of the app's Android plug-in.
// Lives on its own object "UMeng" (the plug-in addresses its answers to that name) for the whole run.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class UMeng final : public engine::Component {
public:
    static constexpr const char* kObjectName = "UMeng";

    // The live instance, made on an object of its own when there is none.
    static UMeng* Instance();

    // Hands the plug-in the distribution channel and whether the log is written.
    void Init();

    void Awake() override;
};

} // namespace vr
