/*
 * Drives C++20 coroutines from the frame loop. A co_await suspends the routine and leaves a
 * WaitSpec in its promise; Step later tests that record with IsDue and hands the routine to Resume
 * once it is met. Unfinished states are held in m_all, while callers hold weak handles and a
 * waiting parent shares its child's state. Stop frees a suspended coroutine frame at once, but for
 * a routine that is executing it only sets a flag, and Resume frees the frame after the routine
 * suspends.
 */
#include "engine/core/Coroutine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
void SetWait(Coroutine::Handle h, WaitSpec w) { h.promise().wait = std::move(w); }
int64_t Frame() { return Engine::Current().time().frameCount; }
} // namespace

void NextFrame::await_suspend(Coroutine::Handle h) const {
    SetWait(h, { WaitSpec::Kind::NextFrame, 0, Frame(), {}, {} });
}

// The deadline is absolute on the scaled clock: Seconds(2) awaited at time 10 stores 12. The frame
// number is stored too, so even Seconds(0) waits for a later frame.
void Seconds::await_suspend(Coroutine::Handle h) const {
    SetWait(h, { WaitSpec::Kind::Seconds, Engine::Current().time().time + seconds, Frame(), {}, {} });
}

void RealSeconds::await_suspend(Coroutine::Handle h) const {
    SetWait(h, { WaitSpec::Kind::RealSeconds, Time::realtimeSinceStartup() + seconds, Frame(), {}, {} });
}

void EndOfFrame::await_suspend(Coroutine::Handle h) const {
    auto& e = Engine::Current();
    // Inside a frame before its end-of-frame step this frame's end counts; otherwise the next one's.
    int64_t target = e.IsBeforeEndOfFrame() ? e.time().frameCount : e.time().frameCount + 1;
    SetWait(h, { WaitSpec::Kind::EndOfFrame, 0, target, {}, {} });
}

void Until::await_suspend(Coroutine::Handle h) { SetWait(h, { WaitSpec::Kind::Until, 0, Frame(), predicate, {} }); }

// The child starts here, before await_ready is asked, and runs to its first suspension. If it
// finishes without suspending, the parent carries on without a wait.
Coroutine::ChildAwaiter Coroutine::promise_type::await_transform(Coroutine&& child) {
    return ChildAwaiter { Engine::Current().coroutines().StartNested(state, std::move(child)) };
}

bool Coroutine::ChildAwaiter::await_ready() { return !child || child->Finished(); }

void Coroutine::ChildAwaiter::await_suspend(Handle parent) {
    SetWait(parent, { WaitSpec::Kind::Child, 0, Frame(), {}, child });
}

bool CoroutineHandle::IsRunning() const {
    auto s = m_state.lock();
    return s && !s->Finished();
}

CoroutineHandle CoroutineScheduler::Start(Component* owner, Coroutine routine) {
    auto s = std::make_shared<CoroutineState>();
    s->handle = routine.Release();
    if (!s->handle)
        return {};
    s->handle.promise().state = s.get();
    s->owner = owner;
    // The raw address is only compared, never dereferenced. It outlives the owner, which lets Step
    // tell a destroyed owner from a routine that had none.
    s->ownerKey = owner;
    m_all.push_back(s);
    Resume(*s);
    return CoroutineHandle(s);
}

std::shared_ptr<CoroutineState> CoroutineScheduler::StartNested(CoroutineState* parent, Coroutine routine) {
    auto s = std::make_shared<CoroutineState>();
    s->handle = routine.Release();
    if (!s->handle)
        return nullptr;
    s->handle.promise().state = s.get();
    if (parent) {
        // Sharing the parent's owner means StopAll for that component reaches nested routines too.
        s->owner = parent->owner;
        s->ownerKey = parent->ownerKey;
    }
    m_all.push_back(s);
    Resume(*s);
    return s;
}

void CoroutineScheduler::Resume(CoroutineState& s) {
    s.running = true;
    s.handle.resume();
    s.running = false;
    auto& promise = s.handle.promise();
    if (s.handle.done()) {
        s.done = true;
        // An exception ends only its own routine. It is logged here and not passed on, so a parent
        // waiting for this child resumes as after a normal finish.
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& e) {
                Log::Error(std::string("[Coroutine]: routine threw: ") + e.what());
            } catch (...) {
                Log::Error("[Coroutine]: routine threw");
            }
        }
    }
    if (s.Finished()) {
        // a routine that stopped itself while running is freed now that it is suspended
        if (!s.done && promise.wait.child)
            Stop(promise.wait.child);
        // The promise reference points into this frame and must not be used after the destroy.
        s.handle.destroy();
        s.handle = {};
    }
}

void CoroutineScheduler::Stop(const std::shared_ptr<CoroutineState>& s) {
    if (s)
        Stop(*s);
}

void CoroutineScheduler::Stop(CoroutineState& s) {
    if (s.Finished())
        return;
    s.stopped = true;
    if (s.running)
        return; // freed by Resume once it suspends
    if (s.handle) {
        // The child pointer lives in the promise, so it is copied out before the frame goes.
        // Stopping A while it awaits B, which awaits C, thus ends all three.
        auto child = s.handle.promise().wait.child;
        s.handle.destroy();
        s.handle = {};
        if (child)
            Stop(child);
    }
}

void CoroutineScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < m_all.size(); ++i) {
        // Destroying a frame runs the destructors of its locals, which may start routines and grow
        // m_all; the index and the shared copy survive that.
        auto s = m_all[i];
        if (s->ownerKey == owner)
            Stop(s);
    }
}

bool CoroutineScheduler::IsDue(const CoroutineState& s, Phase phase) const {
    const auto& w = s.handle.promise().wait;
    auto& t = Engine::Current().time();
    if (phase == Phase::EndOfFrame)
        return w.kind == WaitSpec::Kind::EndOfFrame && t.frameCount >= w.frame;
    switch (w.kind) {
    case WaitSpec::Kind::None:
    case WaitSpec::Kind::NextFrame:
        return t.frameCount > w.frame;
    case WaitSpec::Kind::Seconds:
        // The small slack absorbs rounding in a clock built up from many frame deltas.
        return t.frameCount > w.frame && t.time >= w.until - 1e-9;
    case WaitSpec::Kind::RealSeconds:
        return t.frameCount > w.frame && Time::realtimeSinceStartup() >= w.until - 1e-9;
    case WaitSpec::Kind::EndOfFrame:
        return false;
    case WaitSpec::Kind::Until:
        return !w.predicate || w.predicate();
    case WaitSpec::Kind::Child:
        // A stopped child counts as finished, so its parent resumes instead of waiting forever.
        return !w.child || w.child->Finished();
    }
    return false;
}

void CoroutineScheduler::Step(Phase phase) {
    // The list only grows during a step (finished routines leave at its end), so its states stay alive.
    for (size_t i = 0; i < m_all.size(); ++i) {
        CoroutineState* s = m_all[i].get();
        if (s->Finished() || s->running)
            continue;
        // A key without a live owner means the component was destroyed, so its routine ends here
        // unresumed.
        if (s->ownerKey && !s->owner) {
            Stop(*s);
            continue;
        }
        bool due = false;
        try {
            due = IsDue(*s, phase);
        } catch (const std::exception& e) {
            Log::Error(std::string("[Coroutine]: wait condition threw: ") + e.what());
            Stop(*s);
            continue;
        }
        if (due)
            Resume(*s);
    }
    std::erase_if(m_all, [](const std::shared_ptr<CoroutineState>& s) { return s->Finished() && !s->running; });
}

double CoroutineScheduler::SecondsUntilDue(bool& everyFrame) const {
    auto& t = Engine::Current().time();
    double soonest = -1;
    auto take = [&soonest](double s) { soonest = soonest < 0 ? s : std::min(soonest, s); };
    for (const auto& s : m_all) {
        if (s->Finished() || !s->handle)
            continue;
        const auto& w = s->handle.promise().wait;
        switch (w.kind) {
        case WaitSpec::Kind::Seconds:
            // At time scale 0 a scaled wait cannot come due, so it adds nothing. Otherwise 2 game
            // seconds left at scale 0.5 give 4 real seconds.
            if (t.timeScale > 0)
                take(std::max(0.0, (w.until - t.time) / t.timeScale));
            break;
        case WaitSpec::Kind::RealSeconds:
            take(std::max(0.0, w.until - Time::realtimeSinceStartup()));
            break;
        case WaitSpec::Kind::Child:
            break;
        default:
            everyFrame = true;
        }
    }
    return soonest;
}

size_t CoroutineScheduler::Count() const {
    size_t n = 0;
    for (auto& s : m_all)
        if (!s->Finished())
            ++n;
    return n;
}

void CoroutineScheduler::Clear() {
    // A state may outlive the list through a shared pointer, so each is stopped before the list is
    // dropped.
    for (auto& s : m_all)
        Stop(s);
    m_all.clear();
}

} // namespace engine
