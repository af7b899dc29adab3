/*
 * Turns a growing byte count into a rate by comparing it with the count and time kept from the
 * last reading or Reset.
 */
#include "platform/TrafficMeter.h"

#include <chrono>

namespace platform {

TrafficMeter::TrafficMeter(Clock clock) : m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    m_lastTime = m_clock();
}

TrafficMeter& TrafficMeter::Instance() {
    static TrafficMeter meter;
    return meter;
}

std::int64_t TrafficMeter::KilobytesPerSecond() {
    double now = m_clock();
    std::uint64_t bytes = received();
    double seconds = now - m_lastTime;
    // The baseline stays untouched here, so these bytes count in the next reading. Otherwise 4096
    // bytes over 2 s give 2.
    if (seconds <= 0)
        return 0;
    std::uint64_t came = bytes - m_lastBytes;
    m_lastBytes = bytes;
    m_lastTime = now;
    return static_cast<std::int64_t>(static_cast<double>(came) / 1024 / seconds);
}

void TrafficMeter::Reset() {
    m_lastBytes = received();
    m_lastTime = m_clock();
}

} // namespace platform
