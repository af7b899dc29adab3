// Making tweens: transform scale, position, rotation; any float/Vec2/Vec3/Color/Quat value through a
// getter and setter (anchored positions, colours and alphas of graphics are built on these);
// delayed calls. Tweens start playing on the frame after they are made and advance once per frame
// in the tween phase, on scaled time unless told otherwise. The default ease is OutQuad.
#pragma once

#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Tweens final {
public:
    static Tween Scale(Transform& transform, Vec3 to, double seconds);
    static Tween Scale(Transform& transform, float to, double seconds);
    static Tween ScaleX(Transform& transform, float to, double seconds);
    static Tween ScaleY(Transform& transform, float to, double seconds);
    static Tween ScaleZ(Transform& transform, float to, double seconds);

    static Tween Move(Transform& transform, Vec3 to, double seconds);
    static Tween MoveX(Transform& transform, float to, double seconds);
    static Tween MoveY(Transform& transform, float to, double seconds);
    static Tween MoveZ(Transform& transform, float to, double seconds);
    static Tween LocalMove(Transform& transform, Vec3 to, double seconds);
    static Tween LocalMoveX(Transform& transform, float to, double seconds);
    static Tween LocalMoveY(Transform& transform, float to, double seconds);
    static Tween LocalMoveZ(Transform& transform, float to, double seconds);

    // To Euler angles in degrees, the shortest way round.
    static Tween Rotate(Transform& transform, Vec3 eulerTo, double seconds);
    static Tween LocalRotate(Transform& transform, Vec3 eulerTo, double seconds);

    // Any value read and written through a pair of functions; the start is read when the tween
    // starts. target (may be null) is the object whose destruction ends the tween.
    template <typename T>
    static Tween Value(const Object* target, std::function<T()> get, std::function<void(T)> set, T to,
                       double seconds) {
        auto core = std::make_shared<ValueTween<T>>();
        core->get = std::move(get);
        core->set = std::move(set);
        core->to = to;
        return Make(core, target, seconds);
    }
    // From a given start value, reporting every step.
    template <typename T> static Tween Value(T from, T to, double seconds, std::function<void(T)> onValue) {
        auto core = std::make_shared<ValueTween<T>>();
        core->hasFrom = true;
        core->from = from;
        core->set = std::move(onValue);
        core->to = to;
        return Make(core, nullptr, seconds);
    }
    // The colour of anything through its getter and setter.
    static Tween ToColor(const Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                         double seconds);
    // Only the alpha of a colour; the colour's other channels stay whatever they are meanwhile.
    static Tween Fade(const Object* target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
                      double seconds);

    // Calls fn once after the delay (as a tween, so it follows pause, kill and time scale).
    static Tween DelayedCall(double seconds, std::function<void()> fn, const Object* target = nullptr);

    // Every playing tween tied to the object; returns how many were killed.
    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);
    // Tweens currently playing or paused on their own (sequences count once).
    static int ActiveCount();
    // Whether a tween moves on the next frame (a playing one; paused ones wait for a call).
    static bool AnyPlaying();

    // Hands a new tween to the frame loop (factories and Sequence::Create call it).
    static void Start(const std::shared_ptr<TweenCore>& core);

private:
    static Tween Make(const std::shared_ptr<TweenCore>& core, const Object* target, double seconds);
};

// The per-engine list of playing tweens, advanced in the tween phase of each frame.
class TweenRunner final {
public:
    TweenRunner();
    ~TweenRunner();
    void Add(std::shared_ptr<TweenCore> core);
    void Advance();
    const std::vector<std::shared_ptr<TweenCore>>& tweens() const { return m_tweens; }

private:
    std::vector<std::shared_ptr<TweenCore>> m_tweens;
    int m_hook { 0 };
};

} // namespace engine
