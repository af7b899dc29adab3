// Turns the pointer's per-frame state over the keyboard picture into the service's touch events: down,
// up, hover and drag moves of more than 10 pixels, and one long press per press held long enough.
#pragma once

#include "engine/core/Math.h"
#include "widgets/input/SGImeTypes.h"

#include <cstdint>

namespace vr {

class SGMouseTracker final {
public:
    // 100 ns ticks per second.
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    // The runtime's unscaled clock in ticks.
    static int64_t Now();

    // True when the event is to be sent.
    bool Track(float x, float y, bool down);
    static float PointDist(engine::Vec2 a, engine::Vec2 b);
    bool TrackOuter();
    engine::Vec2 GetPoint() const { return mPtOld; }
    int32_t GetEvent() const { return mEvent; }

    bool mDownOld{false};
    engine::Vec2 mPtOld;
    int32_t mEvent{ACTION_MOVE};
    int64_t mTimeDown{0};
    bool mLongPressed{false};
    // Half a second: the long-press time of the Android keyboards the service's layout is made for; a tap
    // on a controller trigger lasts well under it.
    int64_t mIntervelLongPress{kTicksPerSecond / 2};
};

} // namespace vr
