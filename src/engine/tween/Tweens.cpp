/*
 * Builds tweens over transforms and getter/setter values, and plays them all from one list. The
 * factories end in Make, which sets duration and target and hands the core to the TweenRunner
 * service. A frame hook then calls TweenRunner::Advance, which moves each core's timeline by the
 * frame's time and kills it once complete. The queries and Tweens::Kill walk that same list,
 * matching on target key, and pass over tweens that are already killed or owned by a sequence.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

namespace {

TweenRunner& Runner() { return Engine::Current().Service<TweenRunner>(); }

using Axis = float Vec3::*;

// Each step reads the whole vector again and replaces one component, so an x tween and a y tween
// can run on the same transform without undoing each other. The lambdas hold a plain pointer,
// which is why the scene object goes in as target: once it is gone, the runner kills the tween
// instead of advancing it.
Tween AxisTween(Transform& t, float to, double seconds, Axis axis, Vec3 (Transform::*get)() const,
                void (Transform::*set)(Vec3)) {
    Transform* tr = &t;
    return Tweens::Value<float>(
        &t.sceneObject(), [tr, axis, get] { return (tr->*get)().*axis; },
        [tr, axis, get, set](float v) {
            Vec3 p = (tr->*get)();
            p.*axis = v;
            (tr->*set)(p);
        },
        to, seconds);
}

Tween VecTween(Transform& t, Vec3 to, double seconds, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3)) {
    Transform* tr = &t;
    return Tweens::Value<Vec3>(
        &t.sceneObject(), [tr, get] { return (tr->*get)(); }, [tr, set](Vec3 v) { (tr->*set)(v); }, to, seconds);
}

// The angles become a quaternion once, when the tween is made. ValueTween then slerps between two
// orientations, so extra whole turns in the angles are not played.
Tween RotationTween(Transform& t, Vec3 euler, double seconds, Quat (Transform::*get)() const,
                    void (Transform::*set)(Quat)) {
    Transform* tr = &t;
    return Tweens::Value<Quat>(
        &t.sceneObject(), [tr, get] { return (tr->*get)(); }, [tr, set](Quat q) { (tr->*set)(q); },
        Quat::Euler(euler), seconds);
}

} // namespace

// Negative times count as 0. The returned handle shares the core with the runner, which skips it
// on the frame it was made, so the caller can still set ease, delay or loops before the first
// step.
Tween Tweens::Make(const std::shared_ptr<TweenCore>& core, const Object* target, double seconds) {
    core->duration = std::max(0.0, seconds);
    core->SetTarget(target);
    Start(core);
    return Tween(core);
}

void Tweens::Start(const std::shared_ptr<TweenCore>& core) { Runner().Add(core); }

Tween Tweens::Scale(Transform& t, Vec3 to, double s) {
    return VecTween(t, to, s, &Transform::localScale, &Transform::SetLocalScale);
}
Tween Tweens::Scale(Transform& t, float to, double s) { return Scale(t, Vec3 { to, to, to }, s); }
Tween Tweens::ScaleX(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::x, &Transform::localScale, &Transform::SetLocalScale);
}
Tween Tweens::ScaleY(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::y, &Transform::localScale, &Transform::SetLocalScale);
}
Tween Tweens::ScaleZ(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::z, &Transform::localScale, &Transform::SetLocalScale);
}

Tween Tweens::Move(Transform& t, Vec3 to, double s) {
    return VecTween(t, to, s, &Transform::position, &Transform::SetPosition);
}
Tween Tweens::MoveX(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::x, &Transform::position, &Transform::SetPosition);
}
Tween Tweens::MoveY(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::y, &Transform::position, &Transform::SetPosition);
}
Tween Tweens::MoveZ(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::z, &Transform::position, &Transform::SetPosition);
}
Tween Tweens::LocalMove(Transform& t, Vec3 to, double s) {
    return VecTween(t, to, s, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween Tweens::LocalMoveX(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::x, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween Tweens::LocalMoveY(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::y, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, double s) {
    return AxisTween(t, to, s, &Vec3::z, &Transform::localPosition, &Transform::SetLocalPosition);
}

Tween Tweens::Rotate(Transform& t, Vec3 euler, double s) {
    return RotationTween(t, euler, s, &Transform::rotation, &Transform::SetRotation);
}
Tween Tweens::LocalRotate(Transform& t, Vec3 euler, double s) {
    return RotationTween(t, euler, s, &Transform::localRotation, &Transform::SetLocalRotation);
}

Tween Tweens::ToColor(const Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                      double seconds) {
    return Value<Color>(target, std::move(get), std::move(set), to, seconds);
}

Tween Tweens::Fade(const Object* target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
                   double seconds) {
    auto alphaOf = [get] { return get().a; };
    // Works on a fresh copy of the colour at each step, so the getter runs all through the fade
    // and not just at its start.
    auto setAlpha = [get, set](float a) {
        Color c = get();
        c.a = a;
        set(c);
    };
    return Value<float>(target, alphaOf, setAlpha, alpha, seconds);
}

// The wait sits in delay and the duration is 0, so a call after 2 seconds is a tween with delay 2
// that completes as soon as the delay has passed. It has no setter, so ValueTween::Advance applies
// nothing. If the target is destroyed first, the runner kills the tween silently and fn does not
// run.
Tween Tweens::DelayedCall(double seconds, std::function<void()> fn, const Object* target) {
    auto core = std::make_shared<ValueTween<float>>();
    core->delay = std::max(0.0, seconds);
    core->onComplete = std::move(fn);
    return Make(core, target, 0);
}

int Tweens::Kill(const Object* target, bool complete) {
    if (!target)
        return 0;
    // Gathered before any is killed, because a callback run by a kill may start a new tween, and
    // growing the runner's list would break a loop over it.
    std::vector<Tween> found;
    for (auto& core : Runner().tweens())
        if (core->targetKey() == target && !core->killed() && !core->nested)
            found.emplace_back(core);
    for (auto& t : found)
        t.Kill(complete);
    return static_cast<int>(found.size());
}

// Paused tweens count. The TargetGone check matters because keys are bare addresses: a new object
// may reuse the address of a destroyed one whose tween is still waiting to be removed.
bool Tweens::IsTweening(const Object* target) {
    for (auto& core : Runner().tweens())
        if (target && core->targetKey() == target && !core->killed() && !core->nested && !core->TargetGone())
            return true;
    return false;
}

int Tweens::ActiveCount() {
    int n = 0;
    for (auto& core : Runner().tweens())
        if (!core->killed() && !core->nested && !core->TargetGone())
            ++n;
    return n;
}

bool Tweens::AnyPlaying() {
    for (auto& core : Runner().tweens())
        if (!core->killed() && !core->nested && core->playing)
            return true;
    return false;
}

TweenRunner::TweenRunner() { m_hook = Engine::Current().AddFrameHook(FramePhase::Tweens, [this] { Advance(); }); }

// The hook captures this, so it must be removed before the runner goes away, or the next tween
// phase would call into a destroyed object.
TweenRunner::~TweenRunner() {
    if (Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(m_hook);
}

void TweenRunner::Add(std::shared_ptr<TweenCore> core) {
    core->createdFrame = Engine::Current().time().frameCount;
    m_tweens.push_back(std::move(core));
}

void TweenRunner::Advance() {
    auto& time = Engine::Current().time();
    // Tweens made during this pass join the list but wait for the next frame. Tweens leave the list only
    // at the end of the pass, so the list keeps each one alive while its callbacks run.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        // Points at the core, not at its slot in the list, so it stays valid when a callback adds
        // a tween and the vector reallocates.
        TweenCore* core = m_tweens[i].get();
        if (core->killed() || core->nested)
            continue;
        if (core->TargetGone()) {
            core->Kill(true);
            continue;
        }
        if (!core->playing || core->createdFrame == time.frameCount)
            continue;
        core->GoTo(core->position() + (core->unscaledTime ? time.unscaledDeltaTime : time.deltaTime));
        // A finished tween is killed with callbacks on, so onKill runs after completion too. The
        // killed mark is what lets the erase below drop it.
        if (core->completed())
            core->Kill(false);
    }
    // Nested tweens leave as well: from then on their sequence drives them, and advancing them
    // here would move them twice.
    std::erase_if(m_tweens, [](const std::shared_ptr<TweenCore>& c) { return c->killed() || c->nested; });
}

} // namespace engine
