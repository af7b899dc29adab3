/*
 * A repeating check compares the position with the one the previous check stored and sets the
 * line's sorting order from the distance.
 */
#include "player/vr/HandControllerLineRander.h"

#include "engine/ui/Canvas.h"

namespace vr {

ENGINE_COMPONENT(HandControllerLineRander)

void HandControllerLineRander::Describe(engine::TypeBuilder<HandControllerLineRander>& b) {
    b.Field("lineRenderer", &HandControllerLineRander::lineRenderer);
}

int HandControllerLineRander::sortingOrder() const {
    return lineRenderer ? lineRenderer->sortingOrder : kBehind;
}

void HandControllerLineRander::SetOrder(int order) {
    if (lineRenderer)
        lineRenderer->sortingOrder = order;
}

void HandControllerLineRander::Start() {
    SetOrder(kBehind);
    // The first check measures from here.
    m_lastPosition = transform().position();
    InvokeRepeating(
        "Check", [this] { Check(); }, kFirstCheck, kCheckEvery);
}

void HandControllerLineRander::Check() {
    engine::Vec3 now = transform().position();
    if ((now - m_lastPosition).Length() < kStillDistance) {
        SetOrder(kBehind);
        // One still check drops the count, so movement must be seen twice in a row again before
        // the line comes forward.
        checkTimes = 0;
    } else if (++checkTimes >= 2) {
        SetOrder(kInFront);
        checkTimes = 0;
    }
    m_lastPosition = now;
}

} // namespace vr
