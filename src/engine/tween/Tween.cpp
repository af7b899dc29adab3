/*
 * Forwards each call on the handle to the shared tween core, and does nothing or returns a neutral
 * value when the handle is empty. Setters return the handle so that calls can be chained.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (m_core)
        m_core->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    if (m_core)
        m_core->delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (m_core) {
        // Any negative count becomes -1 for endless, and 0 becomes 1.
        m_core->loops = loops < 0 ? -1 : std::max(1, loops);
        m_core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (m_core)
        m_core->unscaledTime = unscaled;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (m_core)
        m_core->relative = relative;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (m_core)
        m_core->SetTarget(target);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    // Kill lets go of the callbacks, so a dead tween must not be given new ones that would keep
    // their captures alive.
    if (m_core && !m_core->killed())
        m_core->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (m_core && !m_core->killed())
        m_core->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    if (m_core && !m_core->killed())
        m_core->onKill = std::move(fn);
    return *this;
}

void Tween::Pause() {
    if (m_core)
        m_core->playing = false;
}

void Tween::Play() {
    if (m_core)
        m_core->playing = true;
}

void Tween::Kill(bool complete) {
    // A tween inside a sequence is driven by that sequence and cannot be ended through its own
    // handle.
    if (!m_core || m_core->nested || m_core->killed())
        return;
    if (complete)
        m_core->Finish();
    // Harmless if a callback run by Finish has already killed the tween, as a second Kill returns
    // at once.
    m_core->Kill(false);
}

bool Tween::IsActive() const { return m_core && !m_core->killed() && !m_core->TargetGone(); }

bool Tween::IsPlaying() const { return IsActive() && m_core->playing; }

bool Tween::IsComplete() const { return m_core && m_core->completed(); }

double Tween::Elapsed() const { return m_core ? m_core->position() : 0; }

double Tween::Duration() const { return m_core ? m_core->FullDuration() : 0; }

} // namespace engine
