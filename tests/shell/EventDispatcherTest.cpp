/*
 * Checks how the event bus delivers, in what order and to whom, and how the argument readers
 * unpack a std::any. Listeners append to one shared list, so a single comparison covers which of
 * them ran, how often and in what order. The fixture builds the world first, then the list, then
 * two components that write into it. Tests that destroy a component run a frame before dispatching
 * again, so that the destruction has taken effect.
 */
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

#include "engine/core/SceneObject.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vr::EventDispatcher;

// The two methods let a test register one target twice under different methods. An entry is the
// tag and the argument's text, as in "a:x", and out must be set before the first delivery, which
// MakeRecorder does.
struct Recorder final : engine::Component {
    std::vector<std::string>* out{nullptr};
    std::string tag;
    void OnEvent(const std::any& arg) { out->push_back(tag + ":" + vr::EventArgs::Text(arg)); }
    void OnOther(const std::any&) { out->push_back(tag + ":other"); }
};

// Two recording components and the bus.
class EventDispatcherTest : public ::testing::Test {
protected:
    // The order of these members matters: the recorders are created by their initialisers, which
    // need a living world and take the address of calls.
    engine::testing::World world;
    std::vector<std::string> calls;
    EventDispatcher& bus{EventDispatcher::Instance()};
    Recorder* a{MakeRecorder("a")};
    Recorder* b{MakeRecorder("b")};

    Recorder* MakeRecorder(const std::string& tag) {
        auto* r = engine::SceneObject::Create(tag)->AddComponent<Recorder>();
        r->tag = tag;
        r->out = &calls;
        return r;
    }
};

TEST_F(EventDispatcherTest, CallsListenersInOrderOnceForEveryRegistration) {
    bus.addEventListener("K", a, &Recorder::OnEvent);
    bus.addEventListener("K", b, &Recorder::OnEvent);
    // A repeated registration is not merged with the first, so a is called twice, and the second
    // call comes after b in registration order.
    bus.addEventListener("K", a, &Recorder::OnEvent);

    bus.dispatchEvent("K", std::string("x"));
    bus.dispatchEvent("nobody listens");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b:x", "a:x"}));
    EXPECT_EQ(&bus, &EventDispatcher::eventDispatcher());
}

TEST_F(EventDispatcherTest, SkipsListenersOfDestroyedComponentsButNotFreeOnes) {
    Recorder* gone = a;
    Recorder* kept = b;
    bus.addEventListener(vr::EventName::ZAV_LOG_OUT, gone, &Recorder::OnEvent);
    bus.addEventListener(vr::EventName::ZAV_LOG_OUT, kept, &Recorder::OnEvent);
    bus.addEventListener(vr::EventName::ZAV_LOG_OUT, [&](const std::any&) { calls.push_back("free"); });

    // The component dies with its object, while the lambda has no owner to die with and must go on
    // being called.
    engine::Destroy(gone->sceneObject());
    world.RunFrames(1);
    bus.dispatchEvent(vr::EventName::ZAV_LOG_OUT);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:", "free"}));
    // Two of the three registrations are left, so the one whose component is gone no longer
    // counts.
    EXPECT_EQ(bus.ListenerCount(vr::EventName::ZAV_LOG_OUT), 2u);
}

TEST_F(EventDispatcherTest, ListenersMayAddAndPostWhileADispatchRuns) {
    bool added = false;
    bus.addEventListener("K", [&](const std::any&) {
        calls.push_back("first");
        // The flag limits the addition and the nested dispatch to the first round. Without it, the
        // second round would add another listener and bring "nested" again.
        if (!added) {
            added = true;
            bus.addEventListener("K", [&](const std::any&) { calls.push_back("late"); });
            bus.dispatchEvent("Nested");
        }
    });
    bus.addEventListener("K", [&](const std::any&) { calls.push_back("second"); });
    bus.addEventListener("Nested", [&](const std::any&) { calls.push_back("nested"); });

    bus.dispatchEvent("K");
    // The nested dispatch runs to its end before "second" gets its turn. The listener added
    // meanwhile waits for the next dispatch, where it comes last.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "second"}));
    calls.clear();
    bus.dispatchEvent("K");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(EventDispatcherTest, RemoveDropsEveryRegistrationOfThatTargetAndMethodOnly) {
    bus.addEventListener("K", a, &Recorder::OnEvent);
    bus.addEventListener("K", a, &Recorder::OnOther);
    bus.addEventListener("K", b, &Recorder::OnEvent);
    bus.addEventListener("K", a, &Recorder::OnEvent);
    // A lambda has no target and method to be matched by, so the returned id is the handle for
    // removing it.
    int id = bus.addEventListener("K", [&](const std::any&) { calls.push_back("free"); });

    bus.removeEventListener("K", a, &Recorder::OnEvent);
    bus.removeEventListener("K", id);
    // Removing from an event that has no listeners must do nothing.
    bus.removeEventListener("no node", a, &Recorder::OnEvent);
    bus.dispatchEvent("K");
    // Both OnEvent registrations of a are gone after one call. Its OnOther and b's OnEvent show
    // that target and method must both match.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:other", "b:"}));
}

TEST_F(EventDispatcherTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    bus.addEventListener("K", [](const std::any&) { throw std::runtime_error("boom"); });
    bus.addEventListener("K", [&](const std::any&) { calls.push_back("after"); });

    bus.dispatchEvent("K");
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
    EXPECT_EQ(world.log().Matching("boom").size(), 1u);
}

TEST_F(EventDispatcherTest, TheRenamedToolbarKeyIsHeardOnlyUnderItsValue) {
    int heard = 0;
    // The weights tell the outcomes apart: 1 means the constant's value was heard, 100 its own
    // name, and 101 both.
    bus.addEventListener("HIDE_MAIN_PAGE_INFO_TOOLBAR", [&](const std::any&) { heard += 100; });
    bus.addEventListener("HIDE_MAIN_SCENE_TOOLBAR", [&](const std::any&) { heard += 1; });
    bus.dispatchEvent(vr::EventName::HIDE_MAIN_PAGE_INFO_TOOLBAR);
    EXPECT_EQ(heard, 1);
}

TEST(EventArgs, ReadersFallBackOnArgumentsOfAnotherKind) {
    std::any flag = true, number = 3, text = std::string("t"), none;
    std::any pair = std::vector<std::string>{"42", "1"};
    EXPECT_TRUE(vr::EventArgs::Flag(flag));
    // The second argument is the fallback for a value of the wrong type. Where it is left out,
    // Flag falls back to false.
    EXPECT_TRUE(vr::EventArgs::Flag(text, true));
    EXPECT_FALSE(vr::EventArgs::Flag(none));
    EXPECT_EQ(vr::EventArgs::Int(number), 3);
    EXPECT_EQ(vr::EventArgs::Int(text, -1), -1);
    EXPECT_EQ(vr::EventArgs::Text(text), "t");
    EXPECT_EQ(vr::EventArgs::Text(number), "");
    EXPECT_EQ(vr::EventArgs::Texts(pair), (std::vector<std::string>{"42", "1"}));
    EXPECT_TRUE(vr::EventArgs::Texts(none).empty());
}

} // namespace
