// The phone's host of a daily sign-in window: the window's "_mob" template opens on the phone panel stack
// in portrait, and its close button steps the stack back.
#pragma once

#include "shell/panels/Home_PanelBase.h"

namespace vr {

class VESKSigninMobPanel final : public Home_PanelBase {
public:
    // In front of the panel it covers; the window's view loads its data when it is enabled.
    void OpenPanel() override;
    static void Describe(engine::TypeBuilder<VESKSigninMobPanel>& b) { Home_PanelBase::Describe(b); }
};

} // namespace vr
