// The local album's menu bar; the shell's countdown hides it like the playback menu.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVAlbumMenuPanelController final : public BaseUIForm {
public:
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVAlbumMenuPanelController>& b) { DescribeForm(b); }
};

} // namespace vr
