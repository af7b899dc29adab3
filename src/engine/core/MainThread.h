// The main thread's work queue: any thread posts, the frame loop drains it at the start of each frame.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class MainThread final {
public:
    // Safe from any thread; the action runs on the main thread at the start of the next frame.
    static void Post(std::function<void()> action);
    // Runs everything queued so far (and what those actions post meanwhile is left for the next drain).
    static void Drain();
    static bool IsMainThread();
    // The calling thread becomes the main thread; queued actions are dropped.
    static void Bind();
    static size_t Pending();
    // The frame loop's rest between frames: returns after `seconds`, or sooner once an action is posted or
    // another thread calls Wake (input arrived, say). A wake that came before the rest ends it at once.
    // True when it ended early.
    static bool Rest(double seconds);
    static void Wake();
};

} // namespace engine
