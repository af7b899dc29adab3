// Video frames written into their textures on a thread of their own, through a second GL context that
// shares the renderer's objects: the player's next frame is sent ahead, so a frame with a new picture
// costs the main thread no more than one without. Renderer-internal.
#pragma once

#include "engine/media/VideoFrame.h"

#include <GLES3/gl3.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

struct GpuVideo;

class VideoUploader final {
public:
    struct Job {
        std::shared_ptr<const VideoFrame> frame;
        std::array<GLuint, 3> planes{0, 0, 0}; // made by the upload when 0
        // set by the upload thread
        bool done{false};
        bool ok{false};
        GLsync written{nullptr};
    };

    // Null where no second context can share the current one's objects (no EGL, or another GL).
    static std::unique_ptr<VideoUploader> Create();
    ~VideoUploader();
    VideoUploader(const VideoUploader&) = delete;
    VideoUploader& operator=(const VideoUploader&) = delete;

    // `planes` must be free of draws still reading them. Given while held, the job starts on Resume (or
    // when waited for).
    std::shared_ptr<Job> Submit(std::shared_ptr<const VideoFrame> frame, std::array<GLuint, 3> planes);
    // Waits for the job, then for its writes to reach the GPU; false when the upload failed (its planes
    // are the caller's to free either way).
    bool Finish(Job& job);
    bool Done(Job& job);
    // While the main thread draws, writes wait between bands of rows: the driver's texture lock, which
    // its draws take too, is then held for one band at most.
    void Hold();
    void Resume();
    // A software GPU (llvmpipe): writing a texture an earlier frame drew from may wait for all drawing.
    bool software() const { return m_software; }

private:
    VideoUploader() = default;
    static std::unique_ptr<VideoUploader> Make();
    void Run();

    void* m_display{nullptr};
    void* m_context{nullptr};
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished, m_resumed;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_stop{false};
    bool m_held{false};
    bool m_software{false};
    std::thread m_thread;
};

// The frame's planes into textures (each made when 0); false when a plane is too short. Any thread
// whose context shares the textures. Written in bands of rows, `between` called before each.
bool WriteVideoPlanes(std::array<GLuint, 3>& planes, const VideoFrame& frame, bool fresh,
                      const std::function<void()>& between = {});

} // namespace engine
