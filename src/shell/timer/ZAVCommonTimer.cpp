#include "shell/timer/ZAVCommonTimer.h"

#include "engine/core/SceneObject.h"

namespace vr {

ENGINE_COMPONENT(ZAVCommonTimer)

void ZAVCommonTimer::Describe(engine::TypeBuilder<ZAVCommonTimer>& b) {
    b.Field("timerCount", &ZAVCommonTimer::timerCount);
    b.Field("intervalSeconds", &ZAVCommonTimer::intervalSeconds);
}

ZAVCommonTimer* ZAVCommonTimer::GetTimer(const std::string& name, float interval, float total) {
    return GetTimer(engine::SceneObject::Create(name.empty() ? "[ImageLoader]" : name), interval, total);
}

ZAVCommonTimer* ZAVCommonTimer::GetTimer(engine::SceneObject* object, float interval, float total) {
    if (!object)
        return nullptr;
    auto* timer = object->AddComponent<ZAVCommonTimer>();
    timer->timerCount = total;
    timer->tempTimerCount = total;
    timer->intervalSeconds = interval;
    return timer;
}

void ZAVCommonTimer::StartTimer() {
    StopTimer();
    tempTimerCount = timerCount;
    // The engine refuses routines of an inactive or disabled component; such a timer only reports the count.
    m_ticking = StartCoroutine(Tick(m_generation));
    if (TimerNextHandler)
        TimerNextHandler(tempTimerCount);
}

void ZAVCommonTimer::StopTimer() {
    ++m_generation;
    StopCoroutine(m_ticking);
    m_ticking = {};
}

engine::Coroutine ZAVCommonTimer::Tick(unsigned generation) {
    // A handler may stop, restart or destroy this timer; after each one we check that we are still wanted.
    engine::Ref<ZAVCommonTimer> self(this);
    while (true) {
        co_await engine::Seconds(intervalSeconds);
        tempTimerCount -= intervalSeconds;
        if (TimerNextHandler)
            TimerNextHandler(tempTimerCount);
        if (!self || m_generation != generation)
            co_return;
        if (tempTimerCount <= 0) {
            m_ticking = {};
            if (TimerStopHandler)
                TimerStopHandler();
            co_return;
        }
    }
}

} // namespace vr
