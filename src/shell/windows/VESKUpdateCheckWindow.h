// The update notice after the logo: the new version, its release notes, a button to the app market and,
// unless the update is required, a button that lets the start go on.
#pragma once

#include "engine/binding/Window.h"
#include "engine/binding/WindowContainer.h"
#include "shell/windows/VESKUpdateCheckViewModel.h"

#include <functional>
#include <memory>
#include <optional>

namespace vr {

class VESKUpdateCheckWindow final : public engine::Window {
public:
    static constexpr const char* kPath = "VESK/VESKAppStartScene/VESKUpdateCheck/VESKUpdateCheckPanel";

    // Loads and shows the notice in the container (the global window manager when null); the close action
    // runs once the notice closes. A notice that cannot be loaded runs it at once, so the start goes on.
    static VESKUpdateCheckWindow* ShowWindow(engine::WindowContainer* container,
                                             std::function<void()> closeAction);

    std::shared_ptr<VESKUpdateCheckViewModel> viewModel;
    std::function<void()> CloseWindowAction;
    std::function<void()> OnShowAction;

    void Update() override;

    static void Describe(engine::TypeBuilder<VESKUpdateCheckWindow>& b) { engine::Window::Describe(b); }

protected:
    void OnCreate(const engine::Bundle* bundle) override;
    void OnShow() override;

private:
    void ShowCloseButton();
    void ShowNoMarketTip();

    static constexpr float kTipSeconds = 3;
    std::optional<float> updateButtonX;
    float tipTimeLeft{0};
    void OnDismissRequest();
};

} // namespace vr
