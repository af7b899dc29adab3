/*
 * Colours the object's image, or its raw image when it has no image, as the pointer enters and
 * leaves.
 */
#include "widgets/VESKLightUtil.h"

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace vr {

ENGINE_COMPONENT(VESKLightUtil)

void VESKLightUtil::Paint(engine::Color color) {
    if (auto* image = GetComponent<engine::Image>())
        image->color = color;
    else if (auto* raw = GetComponent<engine::RawImage>())
        raw->color = color;
}

void VESKLightUtil::OnEnable() {
    // Resets the hover colour, in case the object was disabled while the pointer was over it.
    Paint(ExitColor);
}

void VESKLightUtil::OnPointerEnter(const engine::PointerEvent&) {
    Paint(EnterColor);
}

void VESKLightUtil::OnPointerExit(const engine::PointerEvent&) {
    Paint(ExitColor);
}

} // namespace vr
