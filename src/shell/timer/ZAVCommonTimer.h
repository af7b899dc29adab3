// The app's countdown and interval timer: waits an interval, lowers the remaining count, reports each step.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <functional>
#include <string>

namespace vr {

class ZAVCommonTimer final : public engine::Component {
public:
    using TimerNextDelegate = std::function<void(float remaining)>;
    using TimerStop = std::function<void()>;

    // A new, not yet started timer on a new object of that name ("[ImageLoader]" for an empty name).
    static ZAVCommonTimer* GetTimer(const std::string& name, float interval, float total);
    // The same on a given object.
    static ZAVCommonTimer* GetTimer(engine::SceneObject* object, float interval, float total);

    // Restarts from the full count and reports it at once.
    void StartTimer();
    // No further tick, and the stop handler is not called.
    void StopTimer();
    bool IsTicking() const { return m_ticking.IsRunning(); }

    TimerNextDelegate TimerNextHandler;
    TimerStop TimerStopHandler;
    // The counts are 32-bit floats on purpose: a total of 2^31 stays at 2^31 when a step of a few seconds
    // is subtracted, which is how the endless timers of the player run.
    float timerCount{0};
    float intervalSeconds{1};
    float tempTimerCount{0};

    static void Describe(engine::TypeBuilder<ZAVCommonTimer>& b);

private:
    engine::Coroutine Tick(unsigned generation);

    engine::CoroutineHandle m_ticking;
    unsigned m_generation{0};
};

} // namespace vr
