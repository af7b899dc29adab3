/*
 * Steps a simulated World frame by frame to check when coroutines resume, when delayed calls fire,
 * when posted actions run and how long the engine may idle. The coroutine tests mostly attach a
 * Host to a scene object, start a routine on it, advance the world and compare what the routine
 * left in Host::seen or a tick counter. Expected frame numbers depend on the order of calls,
 * because starting a routine runs it at once up to its first wait. The thread tests use real
 * worker threads, and the last one measures wall-clock time.
 */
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

// Routines append to seen as they resume, so its order is the order of resumption. lateUpdates
// lets a routine tell whether the late pass of the current frame has already run.
struct Host : engine::Component {
    std::vector<std::string> seen;
    int lateUpdates { 0 };
    void LateUpdate() override { ++lateUpdates; }
};

struct Op {
    bool done { false };
    bool isDone() const { return done; }
};

// Passes through the kinds of wait one after another, leaving a line after each. op is taken by
// value, so the coroutine frame keeps a share of it across suspensions; h and flag are raw
// pointers and must outlive the routine.
Coroutine Waits(Host* h, std::shared_ptr<Op> op, bool* flag) {
    h->seen.push_back("start f" + std::to_string(engine::Time::frameCount()));
    co_await engine::NextFrame {};
    h->seen.push_back("next f" + std::to_string(engine::Time::frameCount()));
    co_await engine::Seconds(1.0);
    h->seen.push_back("seconds f" + std::to_string(engine::Time::frameCount()));
    // Sampled before suspending: one more LateUpdate by the time of resumption means the wait
    // ended in the same frame, after the late pass. Resuming earlier would leave the count equal
    // and drop the " after late" suffix.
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

// Awaiting another coroutine suspends this one until the child has finished, so "child" must come
// before "parent".
Coroutine Parent(Host* h) {
    co_await Child(h);
    h->seen.push_back("parent");
}

// The increment stands before the wait, so starting the routine already counts one tick and each
// later frame adds another.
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
    // The body runs up to its first wait inside this call, which is why "start f1" is there before
    // another frame has passed.
    h->StartCoroutine(Waits(h, op, &flag));
    EXPECT_EQ(h->seen, (std::vector<std::string> { "start f1" }));
    world.RunFrames(1);
    EXPECT_EQ(h->seen.back(), "next f2");
    // Runs frames 3 to 61. The one-second wait began in frame 2, and at 60 frames a second it is
    // still one frame short, so nothing new may appear.
    world.RunFrames(59);
    EXPECT_EQ(h->seen.back(), "next f2");
    world.RunFrames(1);
    // resumes in the first frame at or past 1 s after frame 2; the end-of-frame wait in that same frame
    ASSERT_EQ(h->seen.size(), 4u);
    EXPECT_EQ(h->seen[2], "seconds f62");
    EXPECT_EQ(h->seen[3], "end f62 after late");
    // The predicate is looked at again in these frames, but flag is still false, so the list stays
    // at four entries.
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
    // At half speed one game second takes two real ones. After 1.05 s only 0.525 game seconds have
    // passed; after 2.05 s it is 1.025, enough for the scaled wait.
    engine::Time::SetTimeScale(0.5);
    // The host is a parameter and not a capture: parameters are copied into the coroutine frame,
    // while captures stay in the lambda object, which would then have to outlive the routine.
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
    // A new parent and child are made for each case, so a routine can also be ended through its
    // ancestor and no case inherits an inactive or destroyed object.
    for (auto& c : cases) {
        auto* parent = SceneObject::Create("P");
        auto* o = SceneObject::Create("O", parent);
        auto* h = o->AddComponent<Host>();
        int ticks = 0;
        auto handle = h->StartCoroutine(Forever(&ticks));
        world.RunFrames(2);
        // One tick from starting the routine and one from each of the two frames.
        EXPECT_EQ(ticks, 3) << c.what;
        c.end(o, h);
        world.RunFrames(1); // a deferred destroy lets the routine run in this last frame
        int last = ticks;
        // Four is allowed for the deferred destroy, whose routine may run once more; what matters
        // is that the count stands still afterwards.
        EXPECT_LE(last, 4) << c.what;
        world.RunFrames(3);
        EXPECT_EQ(ticks, last) << c.what;
        EXPECT_FALSE(handle.IsRunning()) << c.what;
        engine::Destroy(parent);
        world.RunFrames(1);
    }
    // Ended routines must have left the scheduler, not merely stopped ticking.
    EXPECT_EQ(world.engine().coroutines().Count(), 0u);
}

TEST(CoroutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    World world;
    auto* o = SceneObject::Create("O");
    auto* h = o->AddComponent<Host>();
    o->SetActive(false);
    int ticks = 0;
    // Forever counts before its first wait, so a tick count of zero proves that the refused
    // routine never ran at all.
    auto handle = h->StartCoroutine(Forever(&ticks));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(world.log().Contains("inactive"));
}

TEST(CoroutineTest, ARoutineThatThrowsIsLoggedAndEnds) {
    World world;
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    // Throws after its first wait, so the exception comes out of a resumption inside the frame
    // loop and not out of StartCoroutine. RunFrames returning normally shows that it was
    // contained.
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
    // The first number is the delay before the first call, the second the interval after it: 0.2,
    // 0.7, 1.2 and so on.
    h->InvokeRepeating("repeat", [&] { ++repeat; }, 0.2, 0.5);
    h->Invoke("cancelled", [&] { ++cancelled; }, 0.3);
    EXPECT_TRUE(h->IsInvoking("once"));
    h->CancelInvoke("cancelled");
    EXPECT_FALSE(h->IsInvoking("cancelled"));
    // At 0.45 s the first repeat (0.2) has fired, but neither the single call (0.5) nor the second
    // repeat (0.7) is due.
    world.Advance(0.45);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeat, 1);
    world.Advance(0.1);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(h->IsInvoking("once"));
    world.Advance(1.0); // 1.55 s: repeats at 0.2, 0.7, 1.2
    EXPECT_EQ(repeat, 3);
    // Without a name this cancels all of the component's calls; otherwise repeats at 1.7 and 2.2
    // would fall in the next second.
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
    // After the join the action is certainly queued, yet ranInFrame is still -1: posting does not
    // run it on the worker. The following frame does.
    worker.join();
    ASSERT_TRUE(posted);
    EXPECT_EQ(ranInFrame, -1);
    world.RunFrames(1);
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(ranInFrame, 1);
}

} // namespace

namespace {

// What a resting frame loop may sleep until: timed waits say when, waits looked at every frame and per-frame
// components say so, and work for the very next frame says 0.
struct Ticker : engine::Component {
    // Ticker differs from Quiet by this override alone, and the due check expects work every frame
    // for Ticker but none for Quiet.
    void Update() override {}
};
struct Quiet : engine::Component {};

Coroutine WaitSeconds(double s) {
    co_await engine::Seconds(s);
}
Coroutine WaitReal(double s) {
    co_await engine::RealSeconds(s);
}
Coroutine WaitFrames() {
    for (;;)
        co_await engine::NextFrame{};
}

// For each kind of pending work, compares the reported seconds and the every-frame flag with what
// is expected. Both matter: a negative time with the flag set means there is no deadline, but the
// loop still may not rest.
TEST(EngineDue, SaysWhenTheNextFrameHasWorkThatCannotWait) {
    struct Case {
        const char* what;
        std::function<void(Quiet*)> make;
        double seconds; // < 0: nothing timed
        bool everyFrame;
    };
    std::vector<Case> cases = {
        {"nothing", [](Quiet*) {}, -1, false},
        {"a routine waiting game seconds", [](Quiet* h) { h->StartCoroutine(WaitSeconds(2)); }, 2, false},
        {"at half speed",
         [](Quiet* h) {
             // Two game seconds at half speed are four real ones. A later case expects a
             // one-second wait to take 1, which holds because each case gets a World of its own at
             // normal speed.
             engine::Engine::Current().time().timeScale = 0.5;
             h->StartCoroutine(WaitSeconds(2));
         },
         4, false},
        {"a routine waiting real seconds", [](Quiet* h) { h->StartCoroutine(WaitReal(1.5)); }, 1.5, false},
        {"an invoked call",
         [](Quiet* h) {
             h->Invoke(
                 "later", [] {}, 0.75);
         },
         0.75, false},
        {"the sooner of two",
         [](Quiet* h) {
             h->Invoke(
                 "later", [] {}, 3);
             h->StartCoroutine(WaitSeconds(1));
         },
         1, false},
        {"a routine waiting frame by frame", [](Quiet* h) { h->StartCoroutine(WaitFrames()); }, -1, true},
        {"a component updated every frame", [](Quiet* h) { h->sceneObject()->AddComponent<Ticker>(); }, -1,
         true},
        {"a posted action", [](Quiet*) { engine::MainThread::Post([] {}); }, 0, false},
    };
    for (const auto& c : cases) {
        World world;
        auto* h = SceneObject::Create("Quiet")->AddComponent<Quiet>();
        // Lets Quiet itself get started first; a start still pending would make the answer 0
        // whatever the case sets up.
        world.RunFrames(1);
        c.make(h);
        // starting a component waits for the next frame
        bool every = false;
        if (std::string(c.what) == "a component updated every frame") {
            EXPECT_EQ(world.engine().SecondsUntilDue(every), 0) << c.what;
            world.RunFrames(1);
        }
        double due = world.engine().SecondsUntilDue(every);
        if (c.seconds < 0)
            EXPECT_LT(due, 0) << c.what;
        else
            EXPECT_NEAR(due, c.seconds, 0.02) << c.what;
        EXPECT_EQ(every, c.everyFrame) << c.what;
        // Runs what the posted-action case queued, since no frame follows to run it.
        engine::MainThread::Drain();
    }
}

TEST(MainThreadTest, ARestEndsWhenAnActionIsPostedOrTheLoopIsWoken) {
    World world;
    for (bool post : {true, false}) {
        std::thread worker([post] {
            // Gives the main thread time to enter Rest, so that a rest already under way is
            // normally the one being ended.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (post)
                engine::MainThread::Post([] {});
            else
                engine::MainThread::Wake();
        });
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(engine::MainThread::Rest(30));
        // The bound is well below the 30 s asked for, so it proves an early end without depending
        // on how fast the machine is.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        worker.join();
        engine::MainThread::Drain();
    }
    // a wake that came first ends the next rest at once; with nothing pending a rest runs its time
    engine::MainThread::Wake();
    // The first rest uses up the pending wake, so the second finds nothing, runs its 0.01 s and
    // returns false.
    EXPECT_TRUE(engine::MainThread::Rest(30));
    EXPECT_FALSE(engine::MainThread::Rest(0.01));
}

} // namespace
