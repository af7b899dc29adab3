// The like animation's form, a fixed form of the main scene that never touches the video.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class AnimationHelper final : public BaseUIForm {
public:
    void Awake() override;
};

} // namespace vr
