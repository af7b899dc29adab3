// The bullet-comment view that hangs in front of the video; it never pauses the player.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVDanMuNewControl final : public BaseUIForm {
public:
    void Awake() override;
};

} // namespace vr
