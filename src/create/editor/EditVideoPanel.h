// The editor form of the cut step; its controller is on the same object.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class EditVideoPanel final : public BaseUIForm {
public:
    void InitData() {}

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<EditVideoPanel>& b) { DescribeForm(b); }
};

} // namespace vr
