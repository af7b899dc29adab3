#include "engine/core/MainThread.h"

#include "engine/core/Log.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::thread::id g_main = std::this_thread::get_id();
} // namespace

void MainThread::Post(std::function<void()> action) {
    if (!action)
        return;
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(action));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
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
