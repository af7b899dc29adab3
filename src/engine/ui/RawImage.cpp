/*
 * Draws a texture on one quad filling the object's rectangle, and can size that rectangle to the
 * texture's pixels.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(RawImage)

void RawImage::Describe(TypeBuilder<RawImage>& b) {
    DescribeGraphic(b);
    b.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

void RawImage::SetNativeSize() {
    if (!texture)
        return;
    auto& rt = rectTransform();
    // With both anchors equal, the size delta is the size itself: a 256-pixel-wide texture with a
    // uvRect width of 0.5 becomes 128 wide.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

} // namespace engine

namespace engine {

void RawImage::PopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    mesh.AddQuad(rectTransform().rect(), color, uvRect);
}

} // namespace engine
