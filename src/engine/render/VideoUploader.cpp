#include "engine/render/VideoUploader.h"

#include "engine/core/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

namespace engine {

namespace {

// A band (1 MiB) is copied in well under a millisecond: one that takes longer waited in the driver.
constexpr auto kSlowBand = std::chrono::milliseconds(3);

} // namespace

std::unique_ptr<VideoUploader> VideoUploader::Create() {
    auto up = Make();
    if (!up)
        Log::Info(
            "[Render]: no second GL context to share textures with; video frames upload on the main thread");
    return up;
}

std::unique_ptr<VideoUploader> VideoUploader::Make() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext share = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || share == EGL_NO_CONTEXT)
        return nullptr;
    const char* exts = eglQueryString(display, EGL_EXTENSIONS);
    if (!exts || !std::strstr(exts, "EGL_KHR_surfaceless_context"))
        return nullptr;
    EGLint id = 0;
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (eglQueryContext(display, share, EGL_CONFIG_ID, &id) && id > 0) {
        const EGLint attrs[] = {EGL_CONFIG_ID, id, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display, attrs, &config, 1, &count) || count < 1)
            config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, share, contextAttrs);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto up = std::unique_ptr<VideoUploader>(new VideoUploader());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    up->m_software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    up->m_display = display;
    up->m_context = context;
    up->m_thread = std::thread([u = up.get()] { u->Run(); });
    return up;
}

VideoUploader::~VideoUploader() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_resumed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (auto& job : m_jobs) // never started: nothing of theirs reached GL
        job->done = true;
    eglDestroyContext(m_display, m_context);
}

std::shared_ptr<VideoUploader::Job> VideoUploader::Submit(std::shared_ptr<const VideoFrame> frame,
                                                          std::array<GLuint, 3> planes) {
    auto job = std::make_shared<Job>();
    job->frame = std::move(frame);
    job->planes = planes;
    bool held;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
        held = m_held;
    }
    // While the main thread draws, the writes could only wait for it: the thread is woken once the
    // drawing is done (Resume), not in the midst of it to fall asleep again.
    if (!held)
        m_wake.notify_all();
    return job;
}

bool VideoUploader::Done(Job& job) {
    std::lock_guard lock(m_mutex);
    return job.done;
}

void VideoUploader::Hold() {
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void VideoUploader::Resume() {
    bool queued;
    {
        std::lock_guard lock(m_mutex);
        if (!std::exchange(m_held, false))
            return;
        queued = !m_jobs.empty();
    }
    m_resumed.notify_all();
    if (queued) // jobs given while held
        m_wake.notify_all();
}

bool VideoUploader::Finish(Job& job) {
    {
        std::unique_lock lock(m_mutex);
        if (!job.done) {
            bool held = std::exchange(m_held, false); // the writes this thread waits for go on
            m_resumed.notify_all();
            m_wake.notify_all(); // given while held, it may not have started yet
            m_finished.wait(lock, [&] { return job.done; });
            m_held = held;
        }
    }
    if (job.written) {
        glWaitSync(job.written, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(job.written);
        job.written = nullptr;
    }
    job.frame.reset(); // the decoder's buffers go back as soon as they are on the GPU
    return job.ok;
}

void VideoUploader::Run() {
    auto display = static_cast<EGLDisplay>(m_display);
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_context))) {
        Log::Warning("[Render]: the video upload context cannot be made current; uploads fail");
    }
    // A software GPU has written the texture when the call returns, and its fences wait for every
    // context's drawing in its one shared queue, a whole frame of it: there, no fence is needed or wanted.
    const bool software = m_software;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            break;
        auto job = m_jobs.front();
        m_jobs.pop_front();
        lock.unlock();
        // Reused planes are written at once: spare ones come free of draws (their fence has passed), and an
        // entry refilling its own is guarded by the driver's wait across contexts. A software GPU may
        // still wait for all its queued drawing inside a write, its texture lock held, where a finished
        // scene it has not recycled yet lists the texture (often, under load): once a band took that long,
        // the rest of the picture waits for the drawing first, without the lock. (A wait before every band
        // waited for each frame the main thread drew meanwhile: under load, 40-700 ms an upload.)
        const bool reused = job->planes[0] != 0;
        bool drainFirst = false;
        std::optional<std::chrono::steady_clock::time_point> bandStart;
        bool ok = WriteVideoPlanes(job->planes, *job->frame, !reused, [&] {
            auto now = std::chrono::steady_clock::now();
            if (software && reused && bandStart && now - *bandStart > kSlowBand)
                drainFirst = true;
            {
                std::unique_lock held(m_mutex);
                m_resumed.wait(held, [&] { return !m_held || m_stop; });
            }
            if (drainFirst)
                glFinish();
            bandStart = std::chrono::steady_clock::now();
        });
        GLsync written = software ? nullptr : glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        lock.lock();
        job->ok = ok;
        job->written = written;
        job->done = true;
        m_finished.notify_all();
    }
    lock.unlock();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

} // namespace engine
