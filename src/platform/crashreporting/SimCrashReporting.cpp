/*
 * Delivers the scripted dependency status to each continuation on its own thread, which Join or
 * the destructor waits for.
 */
#include "platform/CrashReporting.h"

namespace platform {

SimCrashReporting::~SimCrashReporting() {
    Join();
}

void SimCrashReporting::CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) {
    std::lock_guard lock(m_mutex);
    m_threads.emplace_back([continuation = std::move(continuation), status = status] {
        if (continuation)
            continuation(status);
    });
}

void SimCrashReporting::Join() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    // Joined after the lock is released, so waiting here does not hold the mutex.
    for (auto& t : threads)
        t.join();
}

} // namespace platform
