// Which stretch of a video's time the bullet comments are released for, frame by frame: every moment
// played since the last frame, each once, whatever the frame's length; a seek starts again from where it
// landed (so a seek back shows the comments from there again, and a seek forward skips what it jumped
// over instead of flooding the view).
#pragma once

#include <cstdint>
#include <optional>

namespace vr {

struct DanMuSpan {
    std::int64_t fromMs{0}; // included
    std::int64_t toMs{0};   // excluded
    friend bool operator==(const DanMuSpan&, const DanMuSpan&) = default;
};

class DanMuReleaseClock final {
public:
    // A jump forward this much beyond the frame's own length is a seek.
    static constexpr std::int64_t kSeekSlackMs = 1000;
    // A step back shorter than this is the decoder's jitter, not a seek.
    static constexpr std::int64_t kJitterMs = 300;
    // A video first seen this close to its start is taken from its very start.
    static constexpr std::int64_t kStartMs = 1000;

    // The next position seen is a fresh start (another work, or the view shown again).
    void Reset() { m_last.reset(); }
    // The position now and the real time the frame took; the span to release, none when nothing new
    // was played.
    std::optional<DanMuSpan> Advance(std::int64_t positionMs, double frameMs);

private:
    std::optional<std::int64_t> m_last;
};

} // namespace vr
