/*
 * Each frame the yaw is compared with the yaw at the start of a swing, and the largest signed turn
 * decides whether a callback fires. A swing ends by a report, by taking too long, or by falling
 * into the pause after the last report.
 */
#include "player/vr/NodController.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "player/vr/ZAVPositionFixController.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(NodController)

void NodController::Clear() {
    m_swinging = false;
    startRotateX = 0;
    maxDegrees = 0;
    startTime = 0;
}

void NodController::Start() {
    // Counting from now makes the first 1.5 seconds a pause as well.
    callBackTime = engine::Time::UtcMilliseconds();
    Clear();
    engine::Input::gyro().SetEnabled(true);
}

void NodController::OnDisable() {
    // Gives back the interval found before; the negative mark makes the next Update ask again.
    if (m_previousInterval >= 0)
        engine::Input::gyro().SetUpdateInterval(m_previousInterval);
    m_previousInterval = -1;
}

void NodController::Update() {
    auto& gyro = engine::Input::gyro();
    // A rate at least as fast as the one it needs; whoever set a faster one keeps it.
    if (m_previousInterval < 0) {
        m_previousInterval = gyro.updateInterval();
        gyro.SetUpdateInterval(std::min(m_previousInterval, kSampleSeconds));
    }
    float yaw = gyro.attitude().EulerAngles().y;
    int64_t now = engine::Time::UtcMilliseconds();
    if (now - callBackTime < 1500) {
        Clear();
        return;
    }
    if (!m_swinging) {
        m_swinging = true;
        startRotateX = yaw;
        startTime = now;
    } else if (float d = ZAVPositionFixController::AngleBetween(yaw, startRotateX);
               std::fabs(d) > std::fabs(maxDegrees)) {
        maxDegrees = d;
    }
    float turn = std::fabs(maxDegrees);
    // Both bounds are exclusive: a peak of 10 degrees reached after 400 ms reports, the same peak
    // first seen after 600 ms only restarts the swing.
    if (turn > 7 && turn < 15) {
        if (now - startTime > 500) {
            Clear();
            return;
        }
        callBackTime = now;
        // The direction has to be read before Clear sets maxDegrees to zero.
        bool up = maxDegrees > 0;
        Clear();
        if (up && action.up)
            action.up();
        else if (!up && action.down)
            action.down();
        return;
    }
    if (now - startTime > 1000)
        Clear();
}

} // namespace vr
