// Frame time (scaled and unscaled) and the wall clock, behind a clock that tests replace.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Where real time and the date come from. The real one reads the system; tests use VirtualClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic clock since some fixed start.
    virtual double MonotonicSeconds() = 0;
    // Wall clock, UTC milliseconds since the epoch.
    virtual int64_t UtcMilliseconds() = 0;
    // Local time zone offset from UTC, in seconds.
    virtual int LocalOffsetSeconds() = 0;
};

class SystemClock final : public Clock {
public:
    double MonotonicSeconds() override;
    int64_t UtcMilliseconds() override;
    int LocalOffsetSeconds() override;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t startUtcMs = 1'767'225'600'000 /* 2026-01-01 */, int offsetSeconds = 8 * 3600)
        : m_utcMs(startUtcMs), m_offset(offsetSeconds) {}
    double MonotonicSeconds() override { return m_mono; }
    int64_t UtcMilliseconds() override { return m_utcMs + static_cast<int64_t>(m_mono * 1000.0 + 0.5); }
    int LocalOffsetSeconds() override { return m_offset; }
    void Advance(double seconds) { m_mono += seconds; }
    void SetUtcMilliseconds(int64_t ms) { m_utcMs = ms - static_cast<int64_t>(m_mono * 1000.0 + 0.5); }
    void SetLocalOffsetSeconds(int s) { m_offset = s; }

private:
    double m_mono { 0 };
    int64_t m_utcMs;
    int m_offset;
};

struct LocalDate {
    int year, month, day, hour, minute, second, weekday; // weekday 0 = Sunday
};

// Read-only view of the current engine's time, as components use it.
class Time final {
public:
    static double deltaTime();
    static double unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static double fixedDeltaTime();
    static void SetFixedDeltaTime(double v);
    static double maximumDeltaTime();
    static void SetMaximumDeltaTime(double v);
    static double timeScale();
    static void SetTimeScale(double v);
    static int64_t frameCount();

    static int64_t UtcMilliseconds();
    static int64_t UtcSeconds() { return UtcMilliseconds() / 1000; }
    static LocalDate LocalNow();
    static LocalDate ToLocal(int64_t utcMs);
};

} // namespace engine
