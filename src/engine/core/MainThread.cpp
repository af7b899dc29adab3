/*
 * Actions posted from other threads gather in a queue until the frame loop drains them, and the
 * loop sleeps between frames on a condition variable that Post and Wake signal. The queue, the
 * wake flag and the main thread's id are shared by the whole process.
 */
#include "engine/core/MainThread.h"

#include "engine/core/Log.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {
std::mutex g_mutex;
std::condition_variable g_posted;
bool g_woken = false;
std::vector<std::function<void()>> g_queue;
std::thread::id g_main = std::this_thread::get_id();
} // namespace

void MainThread::Post(std::function<void()> action) {
    if (!action)
        return;
    {
        std::lock_guard lock(g_mutex);
        g_queue.push_back(std::move(action));
    }
    g_posted.notify_one();
}

void MainThread::Wake() {
    {
        std::lock_guard lock(g_mutex);
        g_woken = true;
    }
    g_posted.notify_one();
}

bool MainThread::Rest(double seconds) {
    std::unique_lock lock(g_mutex);
    // Work that arrived before the rest is noticed here, so its signal is not lost. With zero or
    // negative seconds nothing is waited for, yet the wake flag is still used up below.
    bool early = g_woken || !g_queue.empty();
    if (!early && seconds > 0)
        early = g_posted.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [] { return g_woken || !g_queue.empty(); });
    g_woken = false;
    return early;
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        // Swapping lets actions run without the lock, so one that posts again neither deadlocks
        // nor extends this batch.
        batch.swap(g_queue);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("[MainThread]: posted action threw: ") + e.what());
        } catch (...) {
            Log::Error("[MainThread]: posted action threw");
        }
    }
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_main; }

void MainThread::Bind() {
    // Declared outside the locked block so that the dropped actions are destroyed after the lock
    // is released; their captures may run code of their own.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(g_mutex);
        g_main = std::this_thread::get_id();
        dropped.swap(g_queue);
    }
}

size_t MainThread::Pending() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

} // namespace engine
