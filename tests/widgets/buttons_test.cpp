/*
 * Drives the button widgets through simulated pointer input and checks how often their callbacks
 * fire. A Pad supplies a world with its own clock, an event system and a 200 by 100 image to act
 * on; a test adds one widget to that image, subscribes counting lambdas, then alternates pointer
 * calls with clock advances. No real time passes, so the advances on either side of an expectation
 * bracket the widget's time limit.
 */
#include "engine/ui/EventSystem.h"
#include "shell/events/EventDispatcher.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/ButtonLoading.h"
#include "widgets/ButtonOnPressdEvent.h"
#include "widgets/VESKButton.h"
#include "widgets/ZAVButton.h"
#include "widgets/ZAVSingleOrDoubleExtension.h"

#include <gtest/gtest.h>

namespace {

using engine::PointerButton;
using engine::SceneObject;

// Members initialise in declaration order: the world comes before the objects made in it, and the
// canvas before the image that takes it as parent. Reordering them would pass an unset pointer.
struct Pad {
    engine::testing::World world;
    engine::EventSystem* events = engine::testing::MakeEventSystem();
    SceneObject* canvas = engine::testing::MakeCanvas();
    SceneObject* target = engine::testing::MakeImage("Target", canvas, {0, 0, 200, 100});
    void Press(PointerButton b = PointerButton::Left) { events->PointerDownOn(*target, b); }
    void Release(PointerButton b = PointerButton::Left) { events->PointerUpOn(*target, b); }
};

// Press and Release run without an advance between them, so the gap is the whole time from one
// press to the next. 0.4 s gives a double click and 0.6 s does not, which puts the limit between
// the two.
TEST(ZAVButton, DoubleClickIsMeasuredPressToPressAndTheFirstPressNeverCounts) {
    for (auto [gap, doubles] : {std::pair{0.4, 1}, std::pair{0.6, 0}}) {
        Pad pad;
        pad.world.Advance(0.2); // a first press while the clock is young is still no double click
        auto* button = pad.target->AddComponent<vr::ZAVButton>();
        int n = 0;
        button->onDoubleClick().Add([&] { ++n; });
        pad.Press();
        pad.Release();
        EXPECT_EQ(n, 0);
        pad.world.Advance(gap);
        pad.Press();
        pad.Release();
        EXPECT_EQ(n, doubles) << gap;
    }
}

// The hold lasts 1.4 + 1.8 = 3.2 s. No call by 1.4 s but two by 3.2 s when repeating fits a wait
// of about 1.5 s, with calls near 1.5 and 3.0 s. Without repeat the second one must stay away.
TEST(ZAVButton, AHoldFiresOneLongClickOrRepeatsEveryWaitTime) {
    for (auto [repeat, expected] : {std::pair{false, 1}, std::pair{true, 2}}) {
        Pad pad;
        auto* button = pad.target->AddComponent<vr::ZAVButton>();
        button->onLongContinue = repeat;
        int longs = 0;
        button->onLongClick().Add([&] { ++longs; });
        pad.Press();
        pad.world.Advance(1.4);
        EXPECT_EQ(longs, 0);
        pad.world.Advance(1.8);
        pad.Release();
        // Time runs on after the release, so a hold that was not ended would add calls and break
        // the count.
        pad.world.Advance(3);
        EXPECT_EQ(longs, expected) << repeat;
    }
}

TEST(ZAVButton, OnlyThePrimaryButtonPressesAndReleases) {
    Pad pad;
    auto* button = pad.target->AddComponent<vr::ZAVButton>();
    int downs = 0, ups = 0;
    button->onDown().Add([&] { ++downs; });
    button->onUp().Add([&] { ++ups; });
    pad.Press(PointerButton::Right);
    pad.Release(PointerButton::Right);
    // Both counters only grow, so a zero sum proves that neither callback ran.
    EXPECT_EQ(downs + ups, 0);
    pad.Press();
    EXPECT_TRUE(button->isDown());
    pad.Release();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

struct TapCounts {
    int clicks = 0, doubles = 0, presses = 0;
};

// The lambdas keep references to the caller's counters, so c has to stay alive while taps can
// still be reported. The frame run at the end lets the new component take part in an update before
// its first input.
vr::ZAVSingleOrDoubleExtension* Taps(Pad& pad, TapCounts& c) {
    auto* taps = pad.target->AddComponent<vr::ZAVSingleOrDoubleExtension>();
    taps->onClick.Add([&c] { ++c.clicks; });
    taps->onDoubleClick.Add([&c] { ++c.doubles; });
    taps->onPress.Add([&c] { ++c.presses; });
    pad.world.RunFrames(1);
    return taps;
}

TEST(ZAVSingleOrDoubleExtension, ATapIsReportedAfterTheIntervalTwoTapsAsOneDoubleAndAHoldAsAPress) {
    Pad pad;
    TapCounts c;
    Taps(pad, c);
    pad.events->ClickOn(*pad.target);
    pad.world.Advance(0.3);
    EXPECT_EQ(c.clicks, 0);
    // This makes 0.45 s since the tap. With no report at 0.3 s and one now, the interval ends
    // between those two times.
    pad.world.Advance(0.15);
    EXPECT_EQ(c.clicks, 1);

    pad.events->ClickOn(*pad.target);
    pad.world.Advance(0.2);
    pad.events->ClickOn(*pad.target);
    // The wait outlasts the interval, so a single tap wrongly left over from the pair would be
    // reported by now and raise clicks to 2.
    pad.world.Advance(0.5);
    EXPECT_EQ(c.doubles, 1);
    EXPECT_EQ(c.clicks, 1);

    pad.Press();
    pad.world.Advance(1);
    EXPECT_GT(c.presses, 0);
    pad.Release();
    pad.world.Advance(0.5);
    EXPECT_EQ(c.clicks, 1) << "the release of a long press is no tap";
}

TEST(ZAVSingleOrDoubleExtension, ASliderNoticeDropsPendingTapsUntilTheNextPress) {
    Pad pad;
    TapCounts c;
    auto* taps = Taps(pad, c);
    pad.events->ClickOn(*pad.target);
    // Called while the tap is still waiting out its interval, this cancels it. Nothing resets the
    // flag by hand afterwards: the press inside the next ClickOn is enough to make taps count
    // again.
    taps->SetIsOnClick(true);
    pad.world.Advance(0.5);
    EXPECT_EQ(c.clicks, 0);
    pad.events->ClickOn(*pad.target);
    pad.world.Advance(0.5);
    EXPECT_EQ(c.clicks, 1);
}

TEST(ButtonLoading, RefusesClicksForFiveSecondsAfterOneWhileShowingItsLoadingPicture) {
    Pad pad;
    auto* label = SceneObject::Create("Label", pad.target)->AddComponent<engine::Text>();
    auto* loading = SceneObject::Create("Loading", pad.target)->AddComponent<engine::RawImage>();
    auto* button = pad.target->AddComponent<vr::ButtonLoading>();
    button->BtnText = label;
    button->LoadingImage = loading;
    pad.world.RunFrames(1);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    pad.events->ClickOn(*pad.target);
    EXPECT_TRUE(loading->sceneObject()->activeSelf());
    EXPECT_FALSE(label->sceneObject()->activeSelf());
    pad.world.Advance(2);
    pad.events->ClickOn(*pad.target);
    EXPECT_EQ(clicks, 1);
    // The clock is now 5.2 s past the accepted click but only 3.2 s past the refused one, so a
    // refused click must not restart the five seconds.
    pad.world.Advance(3.2);
    EXPECT_TRUE(button->CanClick());
    EXPECT_TRUE(label->sceneObject()->activeSelf());
    pad.events->ClickOn(*pad.target);
    EXPECT_EQ(clicks, 2);

    // The timer is a separate scene object found by name. Asserting that it exists first gives
    // meaning to its absence after the button is destroyed.
    ASSERT_TRUE(SceneObject::Find("_clickTimer"));
    engine::Destroy(pad.target);
    pad.world.RunFrames(1);
    EXPECT_FALSE(SceneObject::Find("_clickTimer")) << "the timer goes with its button";
}

TEST(ButtonOnPressdEvent, FiresOnPressThenEveryFrameAfterThePingUntilReleaseWhereverThePointerGoes) {
    Pad pad;
    auto* press = pad.target->AddComponent<vr::ButtonOnPressdEvent>();
    press->Ping = 0.5f;
    int fired = 0;
    press->OnPressedEvent.Add([&] { ++fired; });
    pad.Press();
    EXPECT_EQ(fired, 1);
    pad.world.Advance(0.45);
    EXPECT_EQ(fired, 1) << "nothing before the ping";
    pad.world.Advance(0.1);
    int afterPing = fired;
    EXPECT_GT(afterPing, 1);
    // The point lies far outside the 200 by 100 target, yet the three frames that follow must
    // still add exactly three calls.
    pad.events->PointerMove({1500, 900});
    pad.world.RunFrames(3);
    EXPECT_EQ(fired, afterPing + 3) << "one a frame, and leaving the object does not end the press";
    pad.Release();
    pad.world.Advance(1);
    EXPECT_EQ(fired, afterPing + 3);

    // Unlike a pointer press, which fires at once, LongPress(true) makes no immediate call: the
    // count is still unchanged after 0.45 s.
    press->LongPress(true);
    pad.world.Advance(0.45);
    EXPECT_EQ(fired, afterPing + 3) << "a hold started by hand waits for the ping too";
    pad.world.Advance(0.1);
    EXPECT_GT(fired, afterPing + 3);
    press->LongPress(false);
    int stopped = fired;
    pad.world.Advance(1);
    EXPECT_EQ(fired, stopped);
}

TEST(VESKButton, NotInteractableRefusesClicksAndShowsItsLoadingObjectInsteadOfTheLabel) {
    Pad pad;
    auto* label = SceneObject::Create("Label", pad.target);
    auto* loading = SceneObject::Create("Loading", pad.target);
    auto* button = pad.target->AddComponent<vr::VESKButton>();
    button->BtnText = label;
    button->LodingObj = loading;
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    // The objects are checked with no clock advance after the call, so the swap between label and
    // loading object has to happen inside the setter.
    button->SetIsCanInteractable(false);
    EXPECT_FALSE(button->IsCanInteractable());
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(label->activeSelf());
    pad.events->ClickOn(*pad.target);
    EXPECT_EQ(clicks, 0);

    button->SetIsCanInteractable(true);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(label->activeSelf());
    pad.events->ClickOn(*pad.target);
    EXPECT_EQ(clicks, 1);

    // without a loading object only the interactable state changes
    button->LodingObj.reset();
    // The label stays visible this time, since there is nothing to show in its place, but the
    // click is still refused.
    button->SetIsCanInteractable(false);
    EXPECT_TRUE(label->activeSelf());
    pad.events->ClickOn(*pad.target);
    EXPECT_EQ(clicks, 1);
}

} // namespace
