// Easing curves: how a tween's progress (0..1 in time) maps onto its value (0..1, overshooting for
// back and elastic).
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Every curve starts at 0 for t = 0 and ends at 1 for t = 1.
float ApplyEase(Ease ease, float t);

} // namespace engine
