/*
 * Keeps a tween's place in time and works out what to show there. GoTo takes a position that
 * includes the delay, Locate splits it into a loop and a time within it, and Advance applies the
 * result before the callbacks run.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Frame times add up with rounding; a tween this close to its end has reached it.
constexpr double kEndSlack = 1e-9;
} // namespace

void TweenCore::SetTarget(const Object* target) {
    m_hasTarget = target != nullptr;
    m_targetKey = target;
    // The weak token lets the tween notice the object's end without keeping it alive.
    m_target = target ? target->LifeToken() : std::weak_ptr<void>();
}

double TweenCore::FullDuration() const {
    if (duration <= 0)
        return delay;
    if (loops < 0)
        return std::numeric_limits<double>::infinity();
    // A delay of 0.5 with 3 loops of 2 s gives 6.5.
    return delay + duration * std::max(1, loops);
}

void TweenCore::Locate(double position, int& loop, double& local) const {
    int count = std::max(1, loops);
    if (duration <= 0) {
        loop = loops < 0 ? 0 : count - 1;
        local = 0;
        return;
    }
    double t = std::max(0.0, position - delay);
    double index = std::floor(t / duration);
    // The very end belongs to the last loop: with the numbers above, position 6.5 is loop 2 at 2
    // s, not loop 3 at 0. Position 3 is loop 1 at 0.5.
    if (loops >= 0 && index >= count) {
        loop = count - 1;
        local = duration;
        return;
    }
    // The cap keeps the conversion to int from overflowing on endless tweens.
    loop = static_cast<int>(std::min(index, double(std::numeric_limits<int>::max() - 1)));
    local = t - index * duration;
}

double TweenCore::Fraction(int loop, double local) const {
    double f = duration <= 0 ? 1.0 : std::clamp(local / duration, 0.0, 1.0);
    // Odd loops run backwards, so a quarter of the way through loop 1 gives 0.75.
    if (loopType == LoopType::Yoyo && loop % 2 == 1)
        f = 1 - f;
    return f;
}

void TweenCore::GoTo(double to) {
    if (m_killed)
        return;
    double full = FullDuration();
    to = std::max(0.0, to);
    if (to >= full - kEndSlack)
        to = full;
    double from = m_position;
    m_position = to;
    // Nothing is shown during the delay, and OnBegin waits until it is over.
    if (to < delay && !m_begun)
        return;
    if (!m_begun) {
        m_begun = true;
        OnBegin();
    }
    int fromLoop = 0, toLoop = 0;
    double fromLocal = 0, toLocal = 0;
    Locate(from, fromLoop, fromLocal);
    Locate(to, toLoop, toLocal);
    Advance(fromLoop, fromLocal, toLoop, toLocal);
    if (m_killed)
        return;
    // Callbacks run from copies: one may kill this tween, which lets go of them.
    if (onUpdate) {
        auto update = onUpdate;
        update();
    }
    if (m_killed)
        return;
    if (to < full) {
        // Moving back from the end lets onComplete run again when the end is next reached.
        m_completed = false;
    } else if (!m_completed) {
        m_completed = true;
        if (onComplete) {
            auto complete = onComplete;
            complete();
        }
    }
}

void TweenCore::Rewind() {
    if (m_begun && !m_killed)
        Advance(0, 0, 0, 0);
    m_position = 0;
    m_completed = false;
}

void TweenCore::Finish() {
    if (m_killed || m_completed)
        return;
    if (loops < 0) {
        // an endless tween completes the loop it is in
        int loop = 0;
        double local = 0;
        Locate(m_position, loop, local);
        // In its third loop, index 2, the tween gets 3 loops, which makes the full duration
        // finite.
        loops = loop + 1;
    }
    GoTo(FullDuration());
}

void TweenCore::Kill(bool silent) {
    if (m_killed)
        return;
    m_killed = true;
    // The callback is moved out and the flag set beforehand, so calling Kill from inside it has no
    // effect.
    auto killed = std::move(onKill);
    onUpdate = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
    if (!silent && killed)
        killed();
}

} // namespace engine
