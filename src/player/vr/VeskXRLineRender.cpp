/*
 * Compares the controller's position with the last frame's and switches the line object on or off
 * by the result, timing how long the hand rests.
 */
#include "player/vr/VeskXRLineRender.h"

#include "engine/core/Time.h"

namespace vr {

ENGINE_COMPONENT(VeskXRLineRender)

void VeskXRLineRender::Describe(engine::TypeBuilder<VeskXRLineRender>& b) {
    b.Field("line", &VeskXRLineRender::line);
}

void VeskXRLineRender::Awake() {
    if (line)
        line->SetActive(false);
    m_lastPosition = transform().position();
    lastStopTime = -1;
}

void VeskXRLineRender::Update() {
    engine::Vec3 now = transform().position();
    float moved = (now - m_lastPosition).Length();
    m_lastPosition = now;
    if (!line)
        return;
    if (!line->activeSelf()) {
        if (moved > kStillDistance)
            line->SetActive(true);
        return;
    }
    if (moved > kStillDistance) {
        lastStopTime = -1;
        return;
    }
    double t = engine::Time::realtimeSinceStartup();
    // A negative stop time means no rest is being timed; the first still frame stamps the clock,
    // so hiding comes 2 s after it.
    if (lastStopTime < 0)
        lastStopTime = t;
    if (t - lastStopTime >= kStillSeconds) {
        line->SetActive(false);
        lastStopTime = -1;
    }
}

} // namespace vr
