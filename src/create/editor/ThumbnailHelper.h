// Small frames of the clip being edited, decoded on a worker thread by the native library and handed to
// the main thread. A getter delivers only the frames of its own latest request, and frees its native
// handle once, when it is dropped.
#pragma once

#include "engine/core/Delegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Texture2D;
}

namespace vr {

class ThumbnailHelper final {
public:
    // Bytes of one frame (width * height * 4, RGBA rows from the top), empty when it could not be decoded;
    // the frame's position in the request from 0.
    using OnThumbnailCallback = engine::Delegate<void(const std::vector<uint8_t>& data, int index)>;

    // Main thread only: frames arrive through the main thread's queue.
    ThumbnailHelper(std::string video_path, int width, int height);
    ~ThumbnailHelper();
    ThumbnailHelper(const ThumbnailHelper&) = delete;
    ThumbnailHelper& operator=(const ThumbnailHelper&) = delete;

    int AddThumbnailCallback(OnThumbnailCallback listener);
    void RemoveThumbnailCallback(int id);
    // Frames at start_time, start_time + step, ... (num of them) on a new worker; an earlier request of
    // this getter is stopped and its frames still on their way are dropped.
    void getThumbnails(float start_time, float step, int num);
    // One frame on this thread, delivered at once with index 0; only once the getter is open.
    void getThumbnail(float seconds);
    void stop_get_thumbnails();
    // A delivered frame as a picture; null (with a log line naming the place) for empty bytes or bytes
    // of another size.
    static std::shared_ptr<engine::Texture2D> Picture(const std::vector<uint8_t>& data, int width, int height,
                                                      int index);

    const std::string video_path;
    const int width;
    const int height;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread looper;
};

} // namespace vr
