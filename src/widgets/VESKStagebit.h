// A form that only carries whether its stage can be edited.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr::VESKUI {

class VESKStagebit final : public BaseUIForm {
public:
    bool IsCanEditor{false};

    static void Describe(engine::TypeBuilder<VESKStagebit>& b) {
        DescribeForm(b);
        b.Field("IsCanEditor", &VESKStagebit::IsCanEditor);
    }
};

} // namespace vr::VESKUI
