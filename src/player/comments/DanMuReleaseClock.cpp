/*
 * Turns successive playback positions into the time spans whose comments are due, giving none
 * after a jump in either direction.
 */
#include "player/comments/DanMuReleaseClock.h"

#include <cmath>

namespace vr {

std::optional<DanMuSpan> DanMuReleaseClock::Advance(std::int64_t positionMs, double frameMs) {
    if (positionMs < 0)
        positionMs = 0;
    if (!m_last) {
        std::int64_t from = positionMs < kStartMs ? 0 : positionMs;
        m_last = positionMs;
        if (positionMs > from)
            return DanMuSpan{from, positionMs};
        return std::nullopt;
    }
    std::int64_t last = *m_last;
    if (positionMs < last) {
        // A smaller step back keeps the old mark, so the span already given is not given again.
        if (last - positionMs >= kJitterMs)
            m_last = positionMs;
        return std::nullopt;
    }
    auto frame = static_cast<std::int64_t>(std::ceil(std::max(0.0, frameMs)));
    // More progress than one frame plus the slack counts as a seek, and the skipped comments are
    // not released.
    if (positionMs - last > frame + kSeekSlackMs) {
        m_last = positionMs;
        return std::nullopt;
    }
    if (positionMs == last)
        return std::nullopt;
    m_last = positionMs;
    return DanMuSpan{last, positionMs};
}

} // namespace vr
