// The VR playback menu of the main scene; here only what the login screens reset on it.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVMainMenuPanelController final : public BaseUIForm {
public:
    // The loaded menu form, or null.
    static ZAVMainMenuPanelController* Loaded();

    // Works played since the last reset; while nobody is logged in, 20 of them ask for a login.
    int playVideoNum{0};

    static void Describe(engine::TypeBuilder<ZAVMainMenuPanelController>& b) { DescribeForm(b); }
};

} // namespace vr
