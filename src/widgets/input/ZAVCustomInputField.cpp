/*
 * Registers both field types and sets the undefined keyboard layout before the base field starts.
 */
#include "widgets/input/ZAVCustomInputField.h"

namespace vr {

ENGINE_COMPONENT(ZAVCustomInputField)
ENGINE_COMPONENT(NoneSystemKeyboardInputFiield)

void ZAVCustomInputField::Start() {
    SetKeyboardType(kUndefinedKeyboardLayout);
    ZAVInputField::Start();
}

} // namespace vr
