// The phone's gyroscope: its attitude and rotation rate, sampled once a frame. A desktop has none; the
// stand-in turns by scripted rotation rates, integrated into its attitude as the real sensor fusion would.
#pragma once

#include "engine/core/Math.h"

#include <deque>
#include <limits>
#include <string>

namespace platform {

struct GyroReading {
    engine::Quat attitude;
    engine::Vec3 rotationRate; // radians per second, about the device's own axes
};

class Gyroscope {
public:
    virtual ~Gyroscope() = default;
    virtual bool available() const = 0;
    // The reading after dt more seconds of motion.
    virtual GyroReading Sample(double dt) = 0;
};

// Rotation rates as a script gives them: each for its seconds (or until the next one), one after another.
// The attitude starts as a phone held upright in landscape (+90 degrees about x), which the head sees as
// looking straight ahead; rates turn it about the device's axes.
class SimGyroscope final : public Gyroscope {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();
    static engine::Quat Upright();

    bool available() const override { return true; }
    GyroReading Sample(double dt) override;

    // Degrees per second about x, y, z for that long; rates queued before it run first.
    void AddRotationRate(engine::Vec3 degreesPerSecond, double seconds = kForever);
    // Drops the queued rates, keeping the attitude; Reset also puts the phone upright again.
    void Stop();
    void Reset();
    void SetAttitude(engine::Quat attitude) { m_attitude = attitude; }
    engine::Quat attitude() const { return m_attitude; }

    // A script line's words after "gyro": "X Y Z [SECONDS]" (degrees per second), "stop" or "reset"; empty
    // when understood, else why not.
    std::string Command(const std::string& words);

private:
    struct Segment {
        engine::Vec3 rate; // radians per second
        double seconds;
    };
    std::deque<Segment> m_segments;
    engine::Quat m_attitude{Upright()};
};

} // namespace platform
