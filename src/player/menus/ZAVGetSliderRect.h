// Carries the two rectangles the video slider needs: its handle area and its hover icon.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace vr {

class ZAVGetSliderRect final : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _sliderHandlerAreaTransform;
    engine::Ref<engine::RectTransform> _sliderEnterIconTransform;

    static void Describe(engine::TypeBuilder<ZAVGetSliderRect>& b) {
        b.Field("_sliderHandlerAreaTransform", &ZAVGetSliderRect::_sliderHandlerAreaTransform)
            .Field("_sliderEnterIconTransform", &ZAVGetSliderRect::_sliderEnterIconTransform);
    }
};

} // namespace vr
