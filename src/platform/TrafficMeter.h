// What this process receives over the network, read as a speed the way a phone's traffic meter reads it:
// the bytes that came since the previous reading over the time since then.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

class TrafficMeter final {
public:
    // Seconds of a steady clock; a test passes its own.
    using Clock = std::function<double()>;
    explicit TrafficMeter(Clock clock = {});

    // The one every HTTP transfer counts into.
    static TrafficMeter& Instance();

    // From any thread.
    void AddReceived(std::uint64_t bytes) { m_received.fetch_add(bytes, std::memory_order_relaxed); }
    std::uint64_t received() const { return m_received.load(std::memory_order_relaxed); }

    // Whole kilobytes per second since the previous reading (or the meter's start); 0 when no time passed.
    std::int64_t KilobytesPerSecond();
    // Starts the next reading's span now.
    void Reset();

private:
    Clock m_clock;
    std::atomic<std::uint64_t> m_received{0};
    std::uint64_t m_lastBytes{0};
    double m_lastTime{0};
};

} // namespace platform
