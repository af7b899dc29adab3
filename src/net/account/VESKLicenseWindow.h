// The user agreement on the very first start: nothing else happens until the user accepts or declines.
#pragma once

#include "engine/binding/Window.h"
#include "engine/binding/WindowContainer.h"
#include "net/account/VESKLicenseViewModel.h"

#include <functional>
#include <memory>

namespace vr {

class VESKLicenseWindow final : public engine::Window {
public:
    static constexpr const char* kPath = "VESK/VESKAppStartScene/VESKLicense/VESKLicense";

    // Loads and shows the agreement in the container (the global window manager when null); the accept
    // action runs once the user accepts. Null, with an error line, when it cannot be loaded.
    static VESKLicenseWindow* ShowWindow(engine::WindowContainer* container,
                                         std::function<void()> acceptAction);

    std::function<void()> OnClickSureAction;
    std::shared_ptr<VESKLicenseViewModel> viewModel;

    void Update() override;

    static void Describe(engine::TypeBuilder<VESKLicenseWindow>& b) { engine::Window::Describe(b); }

protected:
    void OnCreate(const engine::Bundle* bundle) override;

private:
    void OnClickSureBtn();
};

} // namespace vr
