// The developer's row of test buttons: the daily sign-in window in its phone and headset forms, and the
// one-key login.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"

namespace vr {

class DebugController final : public engine::Component {
public:
    engine::Ref<engine::Button> CacheBtn, ProxyBtn, TestBtn, LogBtn;

    void OnEnable() override;
    static void Describe(engine::TypeBuilder<DebugController>& b) {
        b.Field("CacheBtn", &DebugController::CacheBtn)
            .Field("ProxyBtn", &DebugController::ProxyBtn)
            .Field("TestBtn", &DebugController::TestBtn)
            .Field("LogBtn", &DebugController::LogBtn);
    }

private:
    bool m_wired{false};
};

} // namespace vr
