// Input fields placed by form layouts that ask the platform for no particular keyboard layout (-1):
// ZAVCustomInputField behaves otherwise as the app's field; NoneSystemKeyboardInputFiield does no
// per-frame work at all, so it never takes focus or system-keyboard text.
#pragma once

#include "widgets/input/ZAVInputField.h"

namespace vr {

class ZAVCustomInputField : public ZAVInputField {
public:
    static constexpr int kUndefinedKeyboardLayout = -1;
    void Start() override;
    static void Describe(engine::TypeBuilder<ZAVCustomInputField>& b) { DescribeInputField(b); }
};

class NoneSystemKeyboardInputFiield final : public ZAVCustomInputField {
public:
    static void Describe(engine::TypeBuilder<NoneSystemKeyboardInputFiield>& b) { DescribeInputField(b); }

protected:
    void AfterUpdate() override {}
};

} // namespace vr
