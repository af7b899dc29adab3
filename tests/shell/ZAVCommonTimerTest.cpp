/*
 * Runs countdown timers on simulated time and records each reported count and each stop. Starting
 * a timer reports the full total at once, then one lower count follows per interval, and the stop
 * handler runs when the count reaches zero or less. Handlers have to be attached before the start,
 * or that first report is lost. Stopping by hand, deactivating the object or destroying it ends
 * the ticking early.
 */
#include "shell/timer/ZAVCommonTimer.h"

#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using vr::ZAVCommonTimer;

struct Trace {
    std::vector<float> ticks;
    int stops{0};
    // Both handlers capture this Trace by address, so it has to stay in place for as long as the
    // timer can fire.
    void Attach(ZAVCommonTimer* t) {
        t->TimerNextHandler = [this](float c) { ticks.push_back(c); };
        t->TimerStopHandler = [this] { ++stops; };
    }
};

// A started timer whose ticks and stops go to the trace.
ZAVCommonTimer* StartTraced(Trace& trace, float interval, float total, const std::string& name = "t") {
    auto* timer = ZAVCommonTimer::GetTimer(name, interval, total);
    trace.Attach(timer);
    timer->StartTimer();
    return timer;
}

class ZAVCommonTimerTest : public ::testing::Test {
protected:
    engine::testing::World world;
    Trace trace;
    ZAVCommonTimer* Started(float interval, float total) { return StartTraced(trace, interval, total); }
};

struct Sequence {
    float interval;
    float total;
    std::vector<float> ticks;
};

TEST(ZAVCommonTimer, CountsDownAndStopsOnceAtOrBelowZero) {
    // The last count is passed on without clamping: 1.0 in steps of 0.4 gives 1, 0.6, 0.2 and then
    // about -0.2.
    const std::vector<Sequence> cases{
        {1.0f, 5.0f, {5, 4, 3, 2, 1, 0}},
        {0.5f, 1.0f, {1, 0.5f, 0}},
        {0.4f, 1.0f, {1, 0.6f, 0.2f, 0.2f - 0.4f}},
    };
    for (const auto& c : cases) {
        engine::testing::World world;
        Trace trace;
        auto* timer = StartTraced(trace, c.interval, c.total);
        ASSERT_EQ(trace.ticks.size(), 1u) << "the full count is reported at once";
        // The run goes more than three intervals past the total, so a surplus tick or a second
        // stop would show up in the counts.
        world.Advance(c.total + c.interval * 3 + 0.5);
        ASSERT_EQ(trace.ticks.size(), c.ticks.size()) << "interval " << c.interval;
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_FLOAT_EQ(trace.ticks[i], c.ticks[i]) << "tick " << i << " of interval " << c.interval;
        EXPECT_EQ(trace.stops, 1);
        EXPECT_FALSE(timer->IsTicking());
    }
}

TEST_F(ZAVCommonTimerTest, StopsAfterTheTotalHasPassedNotBefore) {
    Started(1.0f, 5.0f);
    // By 4.9 seconds the steps at 1, 2, 3 and 4 have run, leaving the count at 1; the step at 5
    // seconds brings the zero and the stop.
    world.Advance(4.9);
    EXPECT_EQ(trace.stops, 0);
    EXPECT_FLOAT_EQ(trace.ticks.back(), 1.0f);
    world.Advance(0.3);
    EXPECT_EQ(trace.stops, 1);
}

TEST_F(ZAVCommonTimerTest, RestartCountsFromTheFullTotalWithOneStepPending) {
    auto* timer = Started(1.0f, 3.0f);
    world.Advance(1.5); // 3, 2
    timer->StartTimer();
    timer->StartTimer();
    world.Advance(5);
    // 3 and 2 come from the first run, and each restart reports 3 at once. A single 2, 1, 0
    // follows, so a restart has to cancel the step already pending; otherwise several countdowns
    // would run side by side.
    EXPECT_EQ(trace.ticks, (std::vector<float>{3, 2, 3, 3, 2, 1, 0}));
    EXPECT_EQ(trace.stops, 1);
}

TEST_F(ZAVCommonTimerTest, StopTimerEndsTickingWithoutTheStopHandler) {
    auto* timer = Started(1.0f, 5.0f);
    world.Advance(2.5);
    timer->StopTimer();
    world.Advance(5);
    EXPECT_EQ(trace.ticks, (std::vector<float>{5, 4, 3}));
    EXPECT_EQ(trace.stops, 0);

    // a tick handler may stop its own timer too
    trace = {};
    // This replaces the tick handler alone. The stop handler attached earlier still counts into
    // the same trace, which was cleared in place.
    timer->TimerNextHandler = [&](float c) {
        trace.ticks.push_back(c);
        // The first report, 5, arrives while StartTimer is still running, so the condition delays
        // the stop until the next tick, at 4.
        if (c < 5)
            timer->StopTimer();
    };
    timer->StartTimer();
    world.Advance(5);
    EXPECT_EQ(trace.ticks, (std::vector<float>{5, 4}));
    EXPECT_EQ(trace.stops, 0);
}

// Near 2 to the 31 the next lower float is 128 away, so taking off 1, 2 or 5 rounds back to the
// same number and the count cannot fall.
TEST(ZAVCommonTimer, ATotalOfTwoToThe31NeverRunsDown) {
    for (float interval : {1.0f, 2.0f, 5.0f}) {
        engine::testing::World world;
        Trace trace;
        auto* timer = StartTraced(trace, interval, 2147483648.0f, "endless");
        world.Advance(interval * 4 + 0.5);
        // One report at the start plus four intervals makes five.
        ASSERT_EQ(trace.ticks.size(), 5u) << interval;
        for (float t : trace.ticks)
            EXPECT_EQ(t, 2147483648.0f);
        EXPECT_EQ(trace.stops, 0);
        EXPECT_TRUE(timer->IsTicking());
    }
}

TEST(ZAVCommonTimer, DeactivatingOrDestroyingTheObjectEndsTheTicking) {
    engine::testing::World world;
    Trace trace;
    auto* timer = ZAVCommonTimer::GetTimer("", 1.0f, 5.0f);
    EXPECT_EQ(timer->sceneObject()->name(), "[ImageLoader]");
    trace.Attach(timer);
    timer->StartTimer();
    world.Advance(1.5);
    timer->sceneObject()->SetActive(false);
    world.Advance(3);
    EXPECT_EQ(trace.ticks, (std::vector<float>{5, 4}));

    // the sign-in reminder destroys its own timer from the stop handler
    auto* once = ZAVCommonTimer::GetTimer("reminder", 0.5f, 0.5f);
    int stops = 0;
    once->TimerStopHandler = [&] {
        ++stops;
        // The object goes away while its timer is still inside the handler, so whatever the timer
        // does after the call has to cope with that.
        engine::Destroy(once->sceneObject());
    };
    once->StartTimer();
    world.Advance(2);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(engine::SceneObject::Find("reminder"), nullptr);
}

} // namespace
