/*
 * Tells double presses from single ones by the time since the press before. Pointer presses and
 * IsSingleOrDouble keep separate times and intervals, so neither disturbs the other.
 */
#include "player/menus/ZAVDoubleClickToLike.h"

#include "engine/core/Time.h"

namespace vr {

ENGINE_COMPONENT(ZAVDoubleClickToLike)

namespace {
float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}
} // namespace

void ZAVDoubleClickToLike::OnPointerDown(const engine::PointerEvent&) {
    Press(Now());
}

void ZAVDoubleClickToLike::Press(float t) {
    secondClicked = t;
    // The comparison is strict: with 0.5, presses 0.3 apart are double, presses exactly 0.5 apart
    // are not.
    bool isDouble = DoubleClickInterval > secondClicked - firstClicked;
    firstClicked = t;
    if (isDouble)
        doubleClick.Invoke();
}

void ZAVDoubleClickToLike::IsSingleOrDouble() {
    IsSingleOrDouble(Now());
}

void ZAVDoubleClickToLike::IsSingleOrDouble(float t) {
    recordSecondClicked = t;
    const auto& chosen = recordDoubleClickInterval > recordSecondClicked - recordFirstClicked
                             ? doubleClickfun
                             : singleClickfun;
    recordFirstClicked = t;
    if (chosen)
        chosen();
}

} // namespace vr
