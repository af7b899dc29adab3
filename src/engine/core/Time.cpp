/*
 * Reads the system clocks and gives components the current engine's time. The Time functions are
 * static but hold no state: they reach the EngineTime or the Clock of Engine::Current() at the
 * call, so an engine must be current first. Calendar dates are built from the clock's UTC time and
 * its zone offset, which lets a replaced clock decide both.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

#include <chrono>
#include <ctime>

namespace engine {

double SystemClock::MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::UtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::LocalOffsetSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The offset in force at this moment, daylight saving included.
    return static_cast<int>(local.tm_gmtoff);
}

namespace {
EngineTime& T() { return Engine::Current().time(); }
} // namespace

double Time::deltaTime() { return T().deltaTime; }
double Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
double Time::time() { return T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::realtimeSinceStartup() {
    auto& e = Engine::Current();
    // Reads the clock at the call instead of a stored field, so two calls can differ within one
    // frame.
    return e.clock().MonotonicSeconds() - e.time().startMonotonic;
}
double Time::fixedDeltaTime() { return T().fixedDeltaTime; }
// Keeps the step above zero: 0, negative values and NaN all become 0.0001.
void Time::SetFixedDeltaTime(double v) { T().fixedDeltaTime = v > 0.0001 ? v : 0.0001; }
double Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(double v) { T().maximumDeltaTime = v; }
double Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(double v) { T().timeScale = v < 0 ? 0 : v; }
int64_t Time::frameCount() { return T().frameCount; }

int64_t Time::UtcMilliseconds() { return Engine::Current().clock().UtcMilliseconds(); }

LocalDate Time::ToLocal(int64_t utcMs) {
    // The offset is added first and the sum is split as UTC, so the machine's own zone is not
    // applied on top. 1767225600000 ms with an offset of 28800 gives 1767254400, which is
    // 2026-01-01 08:00:00.
    std::time_t t = static_cast<std::time_t>(utcMs / 1000 + Engine::Current().clock().LocalOffsetSeconds());
    std::tm tm {};
    gmtime_r(&t, &tm);
    return { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday };
}

LocalDate Time::LocalNow() { return ToLocal(UtcMilliseconds()); }

} // namespace engine
