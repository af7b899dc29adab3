/*
 * Computes the easing curves from a few "in" shapes. An "out" curve is its "in" curve turned
 * around, 1 - f(1 - t), and InOut joins the two halves; elastic and bounce are written as "out"
 * and turned the other way.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at 1. The first reaches 7.5625 / 2.75² = 1 at t = 1 / 2.75; the second
// is centred on 1.5 / 2.75 and dips to 0.75 before returning to 1, and the later dips are
// shallower.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The ends are returned exactly, because the formula gives about 1.0005 at t = 1.
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0.0f : 1.0f;
    constexpr float c = (2 * kPi) / 3;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
}

// The "in" half of an in-out curve mirrored into its second half.
template <typename F> float InOut(F in, float t) {
    // With the quadratic curve, t = 0.75 gives 1 - 0.25 / 2 = 0.875. Both halves meet at 0.5 as
    // long as in(1) is 1.
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

} // namespace

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto quad = [](float x) { return x * x; };
    auto cubic = [](float x) { return x * x * x; };
    auto quart = [](float x) { return x * x * x * x; };
    auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
    // The power alone would give about 0.001 at 0 instead of 0.
    auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
    // Runs below zero first: at x = 0.5 the result is about -0.088.
    auto back = [](float x) { return x * x * ((kBack + 1) * x - kBack); };
    auto elastic = [](float x) { return 1 - OutElastic(1 - x); };
    auto bounce = [](float x) { return 1 - OutBounce(1 - x); };
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return quad(t);
    case Ease::OutQuad: return 1 - quad(1 - t);
    case Ease::InOutQuad: return InOut(quad, t);
    case Ease::InCubic: return cubic(t);
    case Ease::OutCubic: return 1 - cubic(1 - t);
    case Ease::InOutCubic: return InOut(cubic, t);
    case Ease::InQuart: return quart(t);
    case Ease::OutQuart: return 1 - quart(1 - t);
    case Ease::InOutQuart: return InOut(quart, t);
    case Ease::InSine: return sine(t);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo: return expo(t);
    case Ease::OutExpo: return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo: return t <= 0 || t >= 1 ? t : InOut(expo, t);
    case Ease::InBack: return back(t);
    case Ease::OutBack: return 1 - back(1 - t);
    case Ease::InOutBack: {
        auto in = [](float x) { return x * x * ((kBackInOut + 1) * x - kBackInOut); };
        return InOut(in, t);
    }
    case Ease::InElastic: return elastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOut(elastic, t);
    case Ease::InBounce: return bounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(bounce, t);
    }
    // Reached for a value outside the enumeration, which then plays as linear.
    return t;
}

} // namespace engine
