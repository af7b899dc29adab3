#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(Image)

void Image::Describe(TypeBuilder<Image>& b) {
    DescribeGraphic(b);
    b.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Property("fillAmount", &Image::SetFillAmount, &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite)
        return;
    auto& rt = rectTransform();
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({sprite->rect.width, sprite->rect.height});
}

} // namespace engine
