/*
 * Plays back scripted rotations as if they came from a gyroscope. Rates wait in a queue of
 * segments, each with a constant rate and the time it has left; Sample walks the queue forward by
 * the elapsed time and turns the stored attitude as it goes. Command is the text way in and ends
 * in AddRotationRate, Stop or Reset. Rates come in as degrees per second but are kept and reported
 * in radians per second.
 */
#include "platform/Gyroscope.h"

#include <cmath>
#include <sstream>

namespace platform {

namespace {
engine::Quat Normalised(engine::Quat q) {
    double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    // Written as a negation so that NaN fails it too.
    if (!(n > 0) || !std::isfinite(n))
        return {};
    return {float(q.x / n), float(q.y / n), float(q.z / n), float(q.w / n)};
}

// The attitude after turning at a body rate for dt seconds (one exact step: the rate is constant).
engine::Quat Turned(engine::Quat attitude, engine::Vec3 rate, double dt) {
    double speed = std::sqrt(double(rate.x) * rate.x + double(rate.y) * rate.y + double(rate.z) * rate.z);
    double angle = speed * dt;
    if (angle == 0)
        return attitude;
    // Scales the rate to a unit axis times the sine of half the angle. For pi/2 rad/s about z over
    // 1 s, z and w both come to about 0.707. A zero angle has returned already, so speed is not 0
    // here.
    double s = std::sin(angle / 2) / speed;
    engine::Quat step{float(rate.x * s), float(rate.y * s), float(rate.z * s), float(std::cos(angle / 2))};
    // renormalised every step, so long runs of small turns never drift off the unit sphere
    return Normalised(attitude * step);
}
} // namespace

engine::Quat SimGyroscope::Upright() {
    return engine::Quat::AngleAxis(90, {1, 0, 0});
}

GyroReading SimGyroscope::Sample(double dt) {
    engine::Vec3 rate;
    double left = std::isfinite(dt) && dt > 0 ? dt : 0;
    while (!m_segments.empty()) {
        Segment& s = m_segments.front();
        rate = s.rate;
        // With 0.5 s left of one segment and 1 s of the next, a dt of 0.75 uses up the first,
        // takes 0.25 from the second and reports the second's rate.
        double step = std::min(left, s.seconds);
        m_attitude = Turned(m_attitude, s.rate, step);
        left -= step;
        s.seconds -= step;
        if (s.seconds > 0)
            break;
        m_segments.pop_front();
        if (left <= 0)
            break;
    }
    // the rate reported is the one the sensor turned at last in this interval
    if (m_segments.empty() && left > 0)
        rate = {};
    return {m_attitude, rate};
}

void SimGyroscope::AddRotationRate(engine::Vec3 d, double seconds) {
    constexpr float k = float(M_PI / 180);
    if (!(seconds > 0))
        return;
    // a rate without end gives way to the next one
    if (!m_segments.empty() && std::isinf(m_segments.back().seconds))
        m_segments.pop_back();
    m_segments.push_back({{d.x * k, d.y * k, d.z * k}, seconds});
}

void SimGyroscope::Stop() {
    m_segments.clear();
}

void SimGyroscope::Reset() {
    Stop();
    m_attitude = Upright();
}

std::string SimGyroscope::Command(const std::string& words) {
    std::istringstream in(words);
    std::string first;
    in >> first;
    if (first == "stop" || first == "reset") {
        std::string extra;
        if (in >> extra)
            return "gyro " + first + " takes nothing after it";
        first == "stop" ? Stop() : Reset();
        return {};
    }
    std::istringstream numbers(words);
    double x = 0, y = 0, z = 0, seconds = kForever;
    if (!(numbers >> x >> y >> z))
        return "gyro takes X Y Z [SECONDS] in degrees per second, or stop, or reset";
    if (!(numbers >> seconds)) {
        if (!numbers.eof())
            return "gyro takes X Y Z [SECONDS] in degrees per second, or stop, or reset";
        seconds = kForever;
    }
    std::string extra;
    // The failed read left the stream in an error state; once cleared, it can tell a surplus word
    // from the end of the text.
    numbers.clear();
    if (numbers >> extra)
        return "gyro takes X Y Z [SECONDS] in degrees per second, or stop, or reset";
    auto bounded = [](double v) { return std::isfinite(v) && std::fabs(v) <= 3600; };
    if (!bounded(x) || !bounded(y) || !bounded(z) || !(seconds > 0) || std::isnan(seconds))
        return "gyro rates are finite degrees per second (at most 3600) for a positive time";
    AddRotationRate({float(x), float(y), float(z)}, seconds);
    return {};
}

} // namespace platform
