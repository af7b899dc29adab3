/*
 * Runs tweens and sequences by advancing a test world's clock and compares positions, scales and
 * callback counts with values worked out from duration and ease. A tween starts when it is
 * created, and its handle can still set options, pause, complete or kill it. The world steps in
 * frames of a sixtieth of a second, so 0.1 seconds is 6 updates. Linear ease is set where a value
 * in mid-flight is checked exactly; the other tweens are judged by their end values or by loose
 * bounds.
 */
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

namespace {

// Member order matters: members are built from top to bottom, so the world exists before the box
// is created in it, and the box before its transform is taken. The reference t must not be used
// once the box is destroyed.
struct TweenFixture : ::testing::Test {
    testing::World world;
    SceneObject* box { SceneObject::Create("Box") };
    Transform& t { box->transform() };
};

using TweenTest = TweenFixture;

} // namespace

TEST_F(TweenTest, ReachesEndValuesOnTimeAndReportsOnce) {
    int updates = 0, completes = 0, kills = 0;
    Tween scale = Tweens::Scale(t, Vec3 { 1.5f, 1.5f, 1 }, 0.2).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completes;
        // Completion is reported before the kill callback, so no kill has been counted yet.
        EXPECT_EQ(kills, 0);
    });
    scale.OnKill([&] { ++kills; });
    Tween move = Tweens::LocalMoveX(t, 4, 0.5).SetEase(Ease::Linear);
    Tween turn = Tweens::LocalRotate(t, { 0, 90, 0 }, 0.5);

    world.Advance(0.1);
    EXPECT_GT(t.localScale().x, 1.0f);
    EXPECT_LT(t.localScale().x, 1.5f);
    // A fifth of the 0.5 seconds has passed, so x is a fifth of 4.
    EXPECT_NEAR(t.localPosition().x, 0.8f, 1e-4f);
    world.Advance(0.1);
    EXPECT_TRUE(Approximately(t.localScale(), { 1.5f, 1.5f, 1 }));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    // 0.2 seconds at 60 frames a second is 12 updates, the final one included.
    EXPECT_EQ(updates, 12);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(move.IsActive());

    world.Advance(0.3);
    EXPECT_NEAR(t.localPosition().x, 4, 1e-4f);
    EXPECT_NEAR(t.localEulerAngles().y, 90, 1e-2f);
    EXPECT_EQ(t.localPosition().y, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Runs on past the end to show that a finished tween reports nothing more.
    world.Advance(1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndRunForEver) {
    SceneObject* other = SceneObject::Create("Other");
    SceneObject* third = SceneObject::Create("Third");
    // One loop is one pass, so a yoyo needs 2 loops to go out and come back, taking 2 seconds
    // here.
    Tweens::Scale(t, 2.0f, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Tweens::LocalMoveY(other->transform(), 3, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
    Tween endless = Tweens::LocalMoveX(third->transform(), 1, 0.5).SetLoops(-1, LoopType::Yoyo);

    world.Advance(1);
    EXPECT_NEAR(t.localScale().x, 2, 1e-4f);
    world.Advance(0.5);
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-3f);
    // At 1.5 seconds the second pass is half done: a restart goes back to 0, so y is 1.5 and not
    // 4.5.
    EXPECT_NEAR(other->transform().localPosition().y, 1.5f, 1e-3f);
    world.Advance(0.5);
    // a yoyo comes back to where it started
    EXPECT_TRUE(Approximately(t.localScale(), Vec3::One()));
    world.Advance(1);
    EXPECT_NEAR(other->transform().localPosition().y, 3, 1e-4f);
    EXPECT_FALSE(Tweens::IsTweening(other));

    // Brings the total to 10.25 seconds, which is 20.5 passes of 0.5, so the tween is caught in
    // the middle of one.
    world.Advance(7.25);
    EXPECT_TRUE(endless.IsActive());
    // complete on an endless tween finishes the loop it is in
    endless.Complete();
    EXPECT_FALSE(endless.IsActive());
    float x = third->transform().localPosition().x;
    EXPECT_TRUE(Approximately(x, 0) || Approximately(x, 1)) << x;
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    int completes = 0, kills = 0;
    Tween stop = Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    stop.OnKill([&] { ++kills; });
    SceneObject* other = SceneObject::Create("Other");
    Tween finish = Tweens::LocalMoveX(other->transform(), 10, 1).OnComplete([&] { ++completes; });

    world.Advance(0.5);
    stop.Kill();
    // Kill(true) jumps to the end value and reports completion; the plain Kill above leaves x at 5
    // and reports the kill alone.
    finish.Kill(true);
    EXPECT_NEAR(t.localPosition().x, 5, 1e-3f);
    EXPECT_NEAR(other->transform().localPosition().x, 10, 1e-4f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    world.Advance(1);
    EXPECT_NEAR(t.localPosition().x, 5, 1e-3f);
    EXPECT_EQ(completes, 1);

    // a tween may kill itself from its own callback
    std::string big(100, 'x');
    // Declared before it is assigned because the callback captures it by reference.
    Tween self;
    self = Tweens::LocalMoveZ(t, 1, 1).OnUpdate([&self, big] {
        self.Kill();
        // Reads a captured string after the kill. The callback's storage must therefore last until
        // the call returns, even though its tween has ended.
        EXPECT_EQ(big.size(), 100u);
    });
    world.RunFrames(2);
    EXPECT_FALSE(self.IsActive());

    // killing by target
    Tweens::Scale(t, 3.0f, 1);
    Tweens::LocalMoveY(t, 3, 1);
    // Tweens made on a transform count as belonging to its object. The earlier ones on the box
    // have ended, so 2 are found, and true moves both to their end values.
    EXPECT_EQ(Tweens::Kill(box, true), 2);
    EXPECT_TRUE(Approximately(t.localScale(), { 3, 3, 3 }));
    EXPECT_NEAR(t.localPosition().y, 3, 1e-4f);
}

// When the target is destroyed neither OnComplete nor OnKill runs, and a sequence moving that
// target is dropped without reaching its later callback. Cleanup that must happen can't rely on
// these callbacks.
TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    int calls = 0;
    Tweens::Scale(t, 2.0f, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    auto seq = Sequence::Create();
    seq.Append(Tweens::LocalMoveX(t, 1, 0.5)).AppendCallback([&] { ++calls; });
    world.Advance(0.2);
    Destroy(box);
    world.Advance(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(seq.IsComplete());
}

TEST_F(TweenTest, DelayPauseAndTimeScale) {
    Tween late = Tweens::LocalMoveX(t, 2, 1).SetDelay(1).SetEase(Ease::Linear);
    world.Advance(0.5);
    // the start value is read when the delay is over
    t.SetLocalPosition({ 1, 0, 0 });
    world.Advance(1);
    // At 1.5 seconds the tween has run for half of its 1 second, from the changed start of 1
    // towards 2.
    EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-3f);
    late.Pause();
    world.Advance(1);
    EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-3f);
    late.Play();
    world.Advance(0.5);
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);

    SceneObject* other = SceneObject::Create("Other");
    // At time scale 0 ordinary tweens and delayed calls stand still, and a tween set to unscaled
    // time goes on.
    Time::SetTimeScale(0);
    Tweens::LocalMoveX(t, 0, 0.5);
    Tweens::LocalMoveX(other->transform(), 1, 0.5).SetUnscaledTime();
    bool called = false;
    Tweens::DelayedCall(0.2, [&] { called = true; });
    world.Advance(1);
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);
    EXPECT_NEAR(other->transform().localPosition().x, 1, 1e-4f);
    EXPECT_FALSE(called);
    // The delayed call was held, not lost: it still needs its full 0.2 seconds once time runs
    // again.
    Time::SetTimeScale(1);
    world.Advance(0.2);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, SequenceRunsItsPartsInTimeOrder) {
    std::vector<std::string> events;
    auto note = [&](std::string what) {
        // Records the time in rounded tenths of a second, so being a frame early or late does not
        // change the text. The name is captured by value because it must outlive this call.
        return [&events, what] { events.push_back(what + "@" + std::to_string(int(Time::time() * 10 + 0.5))); };
    };
    SceneObject* other = SceneObject::Create("Other");
    auto seq = Sequence::Create();
    seq.AppendCallback(note("begin"))
        .Append(Tweens::Scale(t, 2.0f, 0.5).OnComplete(note("grown")))
        .Join(Tweens::LocalMoveX(t, 1, 1).OnComplete(note("moved")))
        .AppendInterval(0.5)
        .AppendCallback(note("waited"))
        .Append(Tweens::Scale(t, 1.0f, 0.5).OnComplete(note("shrunk")))
        .Insert(0.2, Tweens::LocalMoveY(other->transform(), 1, 0.1).OnComplete(note("inserted")));
    seq.OnComplete(note("done"));
    EXPECT_NEAR(seq.Duration(), 2, 1e-9);

    world.Advance(0.7);
    // the second scale starts from where the first ended
    EXPECT_NEAR(t.localScale().x, 2, 1e-4f);
    world.Advance(1.3);
    EXPECT_TRUE(Approximately(t.localScale(), Vec3::One()));
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4f);
    EXPECT_NEAR(other->transform().localPosition().y, 1, 1e-4f);
    // The last part and the sequence end in the same frame, and the part reports first.
    std::vector<std::string> expected { "begin@0", "inserted@3", "grown@5", "moved@10", "waited@15", "shrunk@20", "done@20" };
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, LoopingSequenceRestartsAndYoyos) {
    int calls = 0;
    auto seq = Sequence::Create();
    seq.Append(Tweens::LocalMoveX(t, 1, 0.5).SetEase(Ease::Linear)).AppendCallback([&] { ++calls; });
    seq.SetLoops(3, LoopType::Restart);
    world.Advance(0.75);
    // At 0.75 seconds the second loop is half done, so x is 0.5 again.
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
    world.Advance(0.75);
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4f);
    // The callback sits at the very end of the loop and still runs once in each of the 3 loops.
    EXPECT_EQ(calls, 3);

    auto back = Sequence::Create();
    back.Append(Tweens::LocalMoveY(t, 2, 0.5).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
    world.Advance(0.75);
    // The way back is half done: y has gone from 0 to 2 and returned to 1.
    EXPECT_NEAR(t.localPosition().y, 1, 1e-3f);
    world.Advance(0.25);
    EXPECT_NEAR(t.localPosition().y, 0, 1e-4f);
    EXPECT_FALSE(back.IsActive());
}

TEST_F(TweenTest, GenericValuesFadeKeepsTheColour) {
    Color tint { 0.2f, 0.4f, 0.6f, 0 };
    // The setter receives a whole colour, so the red, green and blue that were read have to come
    // back unchanged while alpha goes to 1.
    Tweens::Fade(box, [&] { return tint; }, [&](Color c) { tint = c; }, 1, 0.3);
    std::vector<float> seen;
    Tweens::Value<float>(0, 10, 0.1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Vec2 anchored { 5, 5 };
    Tweens::Value<Vec2>(box, [&] { return anchored; }, [&](Vec2 v) { anchored = v; }, { 1, 2 }, 0.2)
        .SetRelative();
    world.Advance(0.3);
    EXPECT_EQ(tint, (Color { 0.2f, 0.4f, 0.6f, 1 }));
    ASSERT_EQ(seen.size(), 6u);
    // The first call comes after one frame, with a sixth of the way done; the start value 0 is not
    // reported.
    EXPECT_NEAR(seen.front(), 10 / 6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(seen.back(), 10);
    EXPECT_NEAR(anchored.x, 6, 1e-4f);
    EXPECT_NEAR(anchored.y, 7, 1e-4f);
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // Relies on Linear being the first curve and InOutBounce the last, with no gaps; a curve added
    // after it would not be visited.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(ApplyEase(Ease(e), 0), 0, 1e-5f);
        EXPECT_NEAR(ApplyEase(Ease(e), 1), 1, 1e-5f);
        float mid = ApplyEase(Ease(e), 0.5f);
        // The bounds reach beyond 0 and 1 because some curves overshoot on the way.
        EXPECT_GT(mid, -0.5f);
        EXPECT_LT(mid, 1.5f);
    }
    EXPECT_NEAR(ApplyEase(Ease::InOutCubic, 0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(ApplyEase(Ease::InQuad, 0.5f), 0.25f, 1e-5f);
    // The mirror of the line above: 1 - 0.5 * 0.5.
    EXPECT_NEAR(ApplyEase(Ease::OutQuad, 0.5f), 0.75f, 1e-5f);
    EXPECT_LT(ApplyEase(Ease::InBack, 0.2f), 0);
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.8f), 1);
    EXPECT_GT(ApplyEase(Ease::OutElastic, 0.1f), 1);
    // The first touch of the bounce: the curve opens as 7.5625 * x * x, and 2.75 squared is
    // 7.5625.
    EXPECT_NEAR(ApplyEase(Ease::OutBounce, 1 / 2.75f), 1, 1e-4f);
}

} // namespace engine
