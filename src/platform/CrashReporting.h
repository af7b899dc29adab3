// The crash-reporting service. Its readiness check finishes on a worker thread; the continuation may only
// touch the service's own options and the log.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class CrashReporting {
public:
    // 0: available; anything else names what is missing.
    using DependencyStatus = int;
    static constexpr DependencyStatus kAvailable = 0;

    virtual ~CrashReporting() = default;
    // The continuation runs once, on a worker thread.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) = 0;
    // Thread-safe.
    virtual void SetReportUncaughtExceptionsAsFatal(bool fatal) = 0;
    virtual bool reportsUncaughtExceptionsAsFatal() const = 0;
};

// The stand-in for the service: answers the scripted status from its own thread.
class SimCrashReporting final : public CrashReporting {
public:
    ~SimCrashReporting() override;
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) override;
    void SetReportUncaughtExceptionsAsFatal(bool fatal) override { m_fatal = fatal; }
    bool reportsUncaughtExceptionsAsFatal() const override { return m_fatal; }

    DependencyStatus status{kAvailable};
    // Waits for every continuation started so far.
    void Join();

private:
    std::atomic<bool> m_fatal{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

} // namespace platform
