// The timeline every tween shares (delay, loops, easing, callbacks), and value tweens over a
// getter/setter pair. Scripts hold tweens through engine::Tween handles; this is the machinery.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

enum class LoopType { Restart, Yoyo };

class TweenCore {
public:
    virtual ~TweenCore() = default;

    double duration { 0 };
    double delay { 0 };
    Ease ease { Ease::OutQuad };
    int loops { 1 }; // -1: for ever
    LoopType loopType { LoopType::Restart };
    bool unscaledTime { false };
    bool relative { false };
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    // A tween tied to an object stops, without callbacks, once that object is destroyed.
    void SetTarget(const Object* target);
    const void* targetKey() const { return m_targetKey; }
    virtual bool TargetGone() const { return m_hasTarget && m_target.expired(); }

    // Delay plus every loop; infinite for endless loops.
    double FullDuration() const;
    double position() const { return m_position; }
    // Moves the timeline to a time since the start (delay included), applying values and running
    // callbacks the way playing there would.
    void GoTo(double position);
    // Back to the start values, as a restarting sequence needs.
    virtual void Rewind();
    // Jumps to the end (the end of the current loop when looping for ever) and runs OnComplete.
    void Finish();
    // Marks it dead and runs OnKill (unless silent); callbacks are released.
    void Kill(bool silent);

    bool begun() const { return m_begun; }
    bool completed() const { return m_completed; }
    bool killed() const { return m_killed; }
    bool playing { true };
    bool nested { false }; // owned by a sequence, not played on its own
    int64_t createdFrame { 0 };

protected:
    // Start values are taken when the tween first plays past its delay.
    virtual void OnBegin() {}
    // Shows the timeline moving from one place to another (loop index and time within the loop).
    virtual void Advance(int fromLoop, double fromLocal, int toLoop, double toLocal) = 0;
    // Progress within a loop, 0..1, running backwards on the odd loops of a yoyo.
    double Fraction(int loop, double local) const;

private:
    void Locate(double position, int& loop, double& local) const;

    std::weak_ptr<void> m_target;
    const void* m_targetKey { nullptr };
    bool m_hasTarget { false };
    double m_position { 0 };
    bool m_begun { false };
    bool m_completed { false };
    bool m_killed { false };
};

template <typename T> struct TweenMath {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
};
template <> struct TweenMath<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) {
        return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
    }
    static Color Add(const Color& a, const Color& b) { return { a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a }; }
};
template <> struct TweenMath<Quat> {
    static Quat Lerp(const Quat& a, const Quat& b, float t) { return Quat::Slerp(a, b, t); }
    static Quat Add(const Quat& a, const Quat& b) { return b * a; }
};

template <typename T> class ValueTween final : public TweenCore {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    T to {};
    // Without a getter the tween starts from a given value.
    bool hasFrom { false };
    T from {};

protected:
    void OnBegin() override {
        if (!hasFrom && get)
            from = get();
        m_end = relative ? TweenMath<T>::Add(from, to) : to;
    }
    void Advance(int, double, int toLoop, double toLocal) override {
        if (TargetGone() || !set)
            return;
        set(TweenMath<T>::Lerp(from, m_end, ApplyEase(ease, static_cast<float>(Fraction(toLoop, toLocal)))));
    }

private:
    T m_end {};
};

} // namespace engine
