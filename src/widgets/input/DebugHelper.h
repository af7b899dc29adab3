// Diagnostics of the keyboard scenes: DebugHelper writes given texts into its label (one helper at a
// time: a newer one removes the older's object); testClick logs what a press of the primary button
// points at and where in its texture.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace vr {

class DebugHelper final : public engine::Component {
public:
    static DebugHelper* instance();
    engine::Ref<engine::Text> label;
    void Log(const std::string& text);
    void Awake() override;

    static void Describe(engine::TypeBuilder<DebugHelper>& b) { b.Field("label", &DebugHelper::label); }
};

class testClick final : public engine::Component {
public:
    static constexpr float kWidth = 813, kHeight = 345;
    void Update() override;
};

} // namespace vr
