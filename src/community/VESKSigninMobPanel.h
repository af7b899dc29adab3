// The phone's hosts of the daily sign-in windows: a window's "_mob" template opens on the phone panel stack
// in portrait, and its close button steps the stack back. The templates are laid out at 0.35 of the
// screen's scale, so a host stretches its height to its parent's height at that scale once the screen
// has turned.
#pragma once

#include "engine/core/Coroutine.h"
#include "shell/panels/Home_PanelBase.h"

namespace vr {

class VESKSigninMobPanel : public Home_PanelBase {
public:
    static constexpr float kHeightOfParent = 2.857143f;

    // In front of the panel it covers; the window's view loads its data when it is enabled.
    void OpenPanel() override;
    void FixRectSize();
    static void Describe(engine::TypeBuilder<VESKSigninMobPanel>& b) { Home_PanelBase::Describe(b); }

protected:
    // End-of-frame waits before the resize.
    virtual int FrameWaits() const { return 1; }
    virtual void AfterResize() {}

private:
    engine::Coroutine Resize();
};

class VESKSigninMainWindowHomePanel final : public VESKSigninMobPanel {
public:
    static void Describe(engine::TypeBuilder<VESKSigninMainWindowHomePanel>& b) {
        Home_PanelBase::Describe(b);
    }

protected:
    int FrameWaits() const override { return 3; }
    void AfterResize() override;
};

class VESKSigninDetailWindowHomePanel final : public VESKSigninMobPanel {
public:
    static void Describe(engine::TypeBuilder<VESKSigninDetailWindowHomePanel>& b) {
        Home_PanelBase::Describe(b);
    }
};

class VESKSigninExchangeWindowHomePanel final : public VESKSigninMobPanel {
public:
    static void Describe(engine::TypeBuilder<VESKSigninExchangeWindowHomePanel>& b) {
        Home_PanelBase::Describe(b);
    }

protected:
    void AfterResize() override;
};

} // namespace vr
