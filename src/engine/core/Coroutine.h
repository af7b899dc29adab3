// C++20 coroutines run by the frame loop on behalf of a component, and the waits they may await.
#pragma once

#include "engine/core/Ref.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
struct CoroutineState;

struct WaitSpec {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Child };
    Kind kind { Kind::None };
    double until { 0 };
    int64_t frame { 0 };
    std::function<bool()> predicate;
    std::shared_ptr<CoroutineState> child;
};

// Return type of a routine: `Coroutine Blink() { co_await Seconds(1); ... }`. Nothing runs until it is
// started with Component::StartCoroutine; awaiting another Coroutine runs it as a nested step.
class [[nodiscard]] Coroutine final {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct ChildAwaiter {
        std::shared_ptr<CoroutineState> child;
        bool await_ready();
        void await_suspend(Handle parent);
        void await_resume() {}
    };

    struct promise_type {
        WaitSpec wait;
        std::exception_ptr error;
        CoroutineState* state { nullptr };

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ChildAwaiter await_transform(Coroutine&& child);
        template <typename A> A&& await_transform(A&& awaitable) { return std::forward<A>(awaitable); }
    };

    Coroutine(Coroutine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (m_handle)
            m_handle.destroy();
    }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Coroutine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// Resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume once this much scaled game time has passed (never in the same frame).
struct Seconds {
    double seconds;
    explicit Seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume once this much real (unscaled) time has passed.
struct RealSeconds {
    double seconds;
    explicit RealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume at the end of the current frame (after LateUpdate), or of the next one when already past it.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume in the first coroutine step in which the predicate holds; no wait when it holds already.
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};

// Resume when a future-like operation (anything with isDone()) is done.
template <typename Op> Until Done(std::shared_ptr<Op> op) {
    return Until([op] { return !op || op->isDone(); });
}

// What StartCoroutine returns: a way to stop the routine or ask whether it still runs.
class CoroutineHandle final {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::weak_ptr<CoroutineState> s) : m_state(std::move(s)) {}
    bool IsRunning() const;
    std::shared_ptr<CoroutineState> state() const { return m_state.lock(); }

private:
    std::weak_ptr<CoroutineState> m_state;
};

struct CoroutineState {
    Coroutine::Handle handle;
    Ref<Component> owner;
    const Component* ownerKey { nullptr };
    bool running { false };
    bool stopped { false };
    bool done { false };
    ~CoroutineState() {
        if (handle)
            handle.destroy();
    }
    bool Finished() const { return stopped || done; }
};

// Runs every routine of one engine.
class CoroutineScheduler final {
public:
    enum class Phase { Update, EndOfFrame };

    CoroutineHandle Start(Component* owner, Coroutine routine);
    std::shared_ptr<CoroutineState> StartNested(CoroutineState* parent, Coroutine routine);
    void Stop(const std::shared_ptr<CoroutineState>& state);
    void Stop(CoroutineState& state);
    void StopAll(const Component* owner);
    void Step(Phase phase);
    size_t Count() const;
    // Real seconds until the first timed wait is due, or a negative value when none waits on time;
    // `everyFrame` says whether one waits frame by frame or on a condition (looked at every frame). Child
    // waits go with their child.
    double SecondsUntilDue(bool& everyFrame) const;
    void Clear();

private:
    bool IsDue(const CoroutineState& s, Phase phase) const;
    void Resume(CoroutineState& s);
    std::vector<std::shared_ptr<CoroutineState>> m_all;
};

} // namespace engine
