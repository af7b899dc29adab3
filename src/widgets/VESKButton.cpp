/*
 * Keeps the base button's state, the flag and the loading display in step; writing
 * isCanInteractable directly updates neither of the others.
 */
#include "widgets/VESKButton.h"

namespace vr {

ENGINE_COMPONENT(VESKButton)

void VESKButton::SetIsCanInteractable(bool value) {
    SetInteractable(value);
    isCanInteractable = value;
    SetBtnStatus(value);
}

void VESKButton::SetBtnStatus(bool ready) {
    if (!LodingObj)
        return;
    LodingObj->SetActive(!ready);
    if (BtnText)
        BtnText->SetActive(ready);
}

} // namespace vr
