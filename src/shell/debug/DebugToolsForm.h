// The developer builds' form that carries the tools: the environment button with the server picker under
// it, the test buttons, the proxy field and the on-screen checks.
#pragma once

#include "engine/ui/Button.h"
#include "shell/debug/ServerSelectPanel.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class DebugToolsForm final : public BaseUIForm {
public:
    static constexpr const char* kFormPath = "VESK/Debug/DebugTools";

    engine::Ref<engine::Button> environmentBtn;
    engine::Ref<ServerSelectPanel> serverSelectPanel;
    engine::Ref<engine::Button> closeBtn;

    void Start() override;
    static void Describe(engine::TypeBuilder<DebugToolsForm>& b) {
        DescribeForm(b);
        b.Field("environmentBtn", &DebugToolsForm::environmentBtn)
            .Field("serverSelectPanel", &DebugToolsForm::serverSelectPanel)
            .Field("closeBtn", &DebugToolsForm::closeBtn);
    }
};

} // namespace vr
