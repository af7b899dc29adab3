// The gallery reader: photos of the device scaled to a longest side, and a video's frame at a given time,
// read off the main thread. The caller polls the task (once per frame) and reads the picture when it has
// finished.
#pragma once

#include "engine/media/Texture2D.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform {

class GalleryTask final {
public:
    bool IsCompleted() const;
    bool IsFaulted() const;
    // Why the read failed; empty unless faulted.
    std::string error() const;
    // The picture of a completed task; null while running and when faulted.
    std::shared_ptr<engine::Texture2D> result() const;

    // Called once by the reader, on any thread.
    void Complete(std::shared_ptr<engine::Texture2D> picture);
    void Fail(std::string error);

private:
    mutable std::mutex m_mutex;
    bool m_completed{false};
    std::string m_error;
    std::shared_ptr<engine::Texture2D> m_picture;
};

class Gallery {
public:
    virtual ~Gallery() = default;
    // A photo (PNG or JPEG) scaled down to at most maxSize pixels on its longer side.
    virtual std::shared_ptr<GalleryTask> LoadImageAtPath(const std::string& path, int maxSize,
                                                         bool generateMipmaps) = 0;
    // The video's frame at (or just after) the capture time, the last one for a shorter video, scaled
    // down to at most maxSize pixels on its longer side.
    virtual std::shared_ptr<GalleryTask> GetVideoThumbnail(const std::string& path, int maxSize,
                                                           double captureTimeSeconds,
                                                           bool generateMipmaps) = 0;
};

// Reads the files themselves, on a thread of its own: photos through the runtime's decoder (and its size
// cap), videos through FFmpeg.
class FileGallery final : public Gallery {
public:
    FileGallery();
    ~FileGallery() override;
    std::shared_ptr<GalleryTask> LoadImageAtPath(const std::string& path, int maxSize,
                                                 bool generateMipmaps) override;
    std::shared_ptr<GalleryTask> GetVideoThumbnail(const std::string& path, int maxSize,
                                                   double captureTimeSeconds, bool generateMipmaps) override;

    struct Worker;

private:
    std::unique_ptr<Worker> m_worker;
};

} // namespace platform
