#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using engine::Coroutine;
using engine::SceneObject;
using engine::testing::World;

namespace {

struct Host : engine::Component {
    std::vector<std::string> seen;
    int lateUpdates { 0 };
    void LateUpdate() override { ++lateUpdates; }
};

struct Op {
    bool done { false };
    bool isDone() const { return done; }
};

Coroutine Waits(Host* h, std::shared_ptr<Op> op, bool* flag) {
    h->seen.push_back("start f" + std::to_string(engine::Time::frameCount()));
    co_await engine::NextFrame {};
    h->seen.push_back("next f" + std::to_string(engine::Time::frameCount()));
    co_await engine::Seconds(1.0);
    h->seen.push_back("seconds f" + std::to_string(engine::Time::frameCount()));
    int late = h->lateUpdates;
    co_await engine::EndOfFrame {};
    h->seen.push_back("end f" + std::to_string(engine::Time::frameCount()) + (h->lateUpdates == late + 1 ? " after late" : ""));
    co_await engine::Until([flag] { return *flag; });
    h->seen.push_back("until");
    co_await engine::Done(op);
    h->seen.push_back("done");
}

Coroutine Child(Host* h) {
    co_await engine::Seconds(0.5);
    h->seen.push_back("child");
}

Coroutine Parent(Host* h) {
    co_await Child(h);
    h->seen.push_back("parent");
}

Coroutine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await engine::NextFrame {};
    }
}

TEST(CoroutineTest, EachWaitResumesWhenItsConditionHolds) {
    World world;
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    auto op = std::make_shared<Op>();
    bool flag = false;
    world.RunFrames(1); // frame 1
    h->StartCoroutine(Waits(h, op, &flag));
    EXPECT_EQ(h->seen, (std::vector<std::string> { "start f1" }));
    world.RunFrames(1);
    EXPECT_EQ(h->seen.back(), "next f2");
    world.RunFrames(59);
    EXPECT_EQ(h->seen.back(), "next f2");
    world.RunFrames(1);
    // resumes in the first frame at or past 1 s after frame 2; the end-of-frame wait in that same frame
    ASSERT_EQ(h->seen.size(), 4u);
    EXPECT_EQ(h->seen[2], "seconds f62");
    EXPECT_EQ(h->seen[3], "end f62 after late");
    world.RunFrames(3);
    EXPECT_EQ(h->seen.size(), 4u);
    flag = true;
    world.RunFrames(1);
    EXPECT_EQ(h->seen.back(), "until");
    op->done = true;
    world.RunFrames(1);
    EXPECT_EQ(h->seen.back(), "done");
}

TEST(CoroutineTest, ScaledSecondsFollowTimeScaleRealSecondsDoNot) {
    World world;
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    engine::Time::SetTimeScale(0.5);
    auto scaled = [](Host* h) -> Coroutine {
        co_await engine::Seconds(1);
        h->seen.push_back("scaled");
    };
    auto real = [](Host* h) -> Coroutine {
        co_await engine::RealSeconds(1);
        h->seen.push_back("real");
    };
    h->StartCoroutine(scaled(h));
    h->StartCoroutine(real(h));
    world.Advance(1.05);
    EXPECT_EQ(h->seen, (std::vector<std::string> { "real" }));
    world.Advance(1.0);
    EXPECT_EQ(h->seen, (std::vector<std::string> { "real", "scaled" }));
}

TEST(CoroutineTest, NestedRoutineRunsBeforeItsParentGoesOn) {
    World world;
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    h->StartCoroutine(Parent(h));
    world.Advance(0.4);
    EXPECT_TRUE(h->seen.empty());
    world.Advance(0.2);
    EXPECT_EQ(h->seen, (std::vector<std::string> { "child", "parent" }));
}

TEST(CoroutineTest, DeactivationDisablingAndDestroyEndRoutines) {
    World world;
    struct Case {
        const char* what;
        std::function<void(SceneObject*, Host*)> end;
    };
    std::vector<Case> cases = {
        { "deactivate object", [](SceneObject* o, Host*) { o->SetActive(false); } },
        { "deactivate parent", [](SceneObject* o, Host*) { o->parent()->SetActive(false); } },
        { "disable component", [](SceneObject*, Host* h) { h->SetEnabled(false); } },
        { "destroy object", [](SceneObject* o, Host*) { engine::Destroy(o); } },
        { "stop all", [](SceneObject*, Host* h) { h->StopAllCoroutines(); } },
    };
    for (auto& c : cases) {
        auto* parent = SceneObject::Create("P");
        auto* o = SceneObject::Create("O", parent);
        auto* h = o->AddComponent<Host>();
        int ticks = 0;
        auto handle = h->StartCoroutine(Forever(&ticks));
        world.RunFrames(2);
        EXPECT_EQ(ticks, 3) << c.what;
        c.end(o, h);
        world.RunFrames(1); // a deferred destroy lets the routine run in this last frame
        int last = ticks;
        EXPECT_LE(last, 4) << c.what;
        world.RunFrames(3);
        EXPECT_EQ(ticks, last) << c.what;
        EXPECT_FALSE(handle.IsRunning()) << c.what;
        engine::Destroy(parent);
        world.RunFrames(1);
    }
    EXPECT_EQ(world.engine().coroutines().Count(), 0u);
}

TEST(CoroutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    World world;
    auto* o = SceneObject::Create("O");
    auto* h = o->AddComponent<Host>();
    o->SetActive(false);
    int ticks = 0;
    auto handle = h->StartCoroutine(Forever(&ticks));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(world.log().Contains("inactive"));
}

TEST(CoroutineTest, ARoutineThatThrowsIsLoggedAndEnds) {
    World world;
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    auto bad = []() -> Coroutine {
        co_await engine::NextFrame {};
        throw std::runtime_error("routine failed");
    };
    auto handle = h->StartCoroutine(bad());
    world.RunFrames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(world.log().Contains("routine failed"));
}

TEST(InvokeTest, DelayedRepeatingAndCancelledCalls) {
    World world;
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    int once = 0, repeat = 0, cancelled = 0;
    h->Invoke("once", [&] { ++once; }, 0.5);
    h->InvokeRepeating("repeat", [&] { ++repeat; }, 0.2, 0.5);
    h->Invoke("cancelled", [&] { ++cancelled; }, 0.3);
    EXPECT_TRUE(h->IsInvoking("once"));
    h->CancelInvoke("cancelled");
    EXPECT_FALSE(h->IsInvoking("cancelled"));
    world.Advance(0.45);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeat, 1);
    world.Advance(0.1);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(h->IsInvoking("once"));
    world.Advance(1.0); // 1.55 s: repeats at 0.2, 0.7, 1.2
    EXPECT_EQ(repeat, 3);
    h->CancelInvoke();
    world.Advance(1.0);
    EXPECT_EQ(repeat, 3);
    EXPECT_EQ(cancelled, 0);
}

TEST(InvokeTest, InvocationsEndWithTheirComponent) {
    World world;
    auto* o = SceneObject::Create("H");
    auto* h = o->AddComponent<Host>();
    int n = 0;
    h->InvokeRepeating("tick", [&] { ++n; }, 0, 0.1);
    world.Advance(0.25);
    int before = n;
    EXPECT_GT(before, 0);
    engine::Destroy(o);
    world.Advance(1);
    EXPECT_EQ(n, before);
}

TEST(MainThreadTest, PostFromAWorkerRunsOnTheMainThreadAtTheNextFrame) {
    World world;
    std::atomic<bool> posted { false };
    bool ranOnMain = false;
    int64_t ranInFrame = -1;
    std::thread worker([&] {
        engine::MainThread::Post([&] {
            ranOnMain = engine::MainThread::IsMainThread();
            ranInFrame = engine::Time::frameCount();
        });
        posted = true;
    });
    worker.join();
    ASSERT_TRUE(posted);
    EXPECT_EQ(ranInFrame, -1);
    world.RunFrames(1);
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(ranInFrame, 1);
}

} // namespace
