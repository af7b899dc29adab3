// A handle to a running tween: settings chain (`Tweens::Scale(t, 1.2f, 0.1).SetEase(Ease::OutBack)`),
// and control (pause, play, kill). A handle outliving its tween is harmless: it reads as inactive.
#pragma once

#include "engine/tween/TweenCore.h"

#include <functional>
#include <memory>

namespace engine {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : m_core(std::move(core)) {}

    // Settings; they take effect when given before the tween starts playing.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(double seconds);
    // loops -1 plays for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Real time rather than scaled game time (keeps running while the game is paused by timeScale 0).
    Tween& SetUnscaledTime(bool unscaled = true);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Ties the tween to an object: destroying the object kills the tween without callbacks.
    Tween& SetTarget(const Object* target);

    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Pause();
    void Play();
    // Stops the tween where it is, or first jumps to its end (running OnComplete) when complete is set.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Still playing or paused: not completed, killed or destroyed with its target.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Time since the start, delay included.
    double Elapsed() const;
    // Delay plus all loops (infinite for endless loops).
    double Duration() const;

    const std::shared_ptr<TweenCore>& core() const { return m_core; }

protected:
    std::shared_ptr<TweenCore> m_core;
};

} // namespace engine
