/*
 * Compares each pointer state with the previous one kept in mDownOld and mPtOld, stores the
 * resulting event code in mEvent, and returns whether it should be sent. Track has to see every
 * press and release, because both are found by comparing down with mDownOld.
 */
#include "widgets/input/SGMouseTracker.h"

#include "engine/core/Time.h"

#include <cmath>

namespace vr {

int64_t SGMouseTracker::Now() {
    return static_cast<int64_t>(std::llround(engine::Time::unscaledTime() * kTicksPerSecond));
}

float SGMouseTracker::PointDist(engine::Vec2 a, engine::Vec2 b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

bool SGMouseTracker::Track(float x, float y, bool down) {
    engine::Vec2 point{x, y};
    bool longPressNow = false;
    if (!down) {
        mEvent = mDownOld ? ACTION_UP : ACTION_MOVE;
    } else if (mDownOld) {
        mEvent = ACTION_MOVE;
        if (!mLongPressed && Now() - mTimeDown > mIntervelLongPress) {
            mLongPressed = true;
            mEvent = ACTION_LONGPRESS;
            longPressNow = true;
        }
    } else {
        mEvent = ACTION_DOWN;
        mTimeDown = Now();
        mLongPressed = false;
    }
    // mPtOld changes only on a send, so small steps add up: three moves of 4 pixels along x
    // measure 4, 8 and 12, and the third is sent.
    bool send = down != mDownOld || PointDist(point, mPtOld) > 10 || longPressNow;
    if (send)
        mPtOld = point;
    mDownOld = down;
    return send;
}

bool SGMouseTracker::TrackOuter() {
    mEvent = ACTION_OUTSIDE;
    return false;
}

} // namespace vr
