/*
 * Strips the scheme from a path, starts the matching gallery read and waits for it in a coroutine.
 */
#include "widgets/images/GalleryCover.h"

#include "platform/Services.h"

namespace vr {

std::string WithoutFileScheme(std::string path) {
    // The search starts again from the front after each cut, so a scheme formed by joining the two
    // sides goes too.
    for (size_t at; (at = path.find("file://")) != std::string::npos;)
        path.erase(at, 7);
    return path;
}

std::shared_ptr<platform::GalleryTask> StartCoverRead(const std::string& path, bool isVideo, int maxSize,
                                                      bool mipmaps) {
    auto& gallery = platform::Services::gallery();
    return isVideo ? gallery.GetVideoThumbnail(WithoutFileScheme(path), maxSize, 2.0, mipmaps)
                   : gallery.LoadImageAtPath(WithoutFileScheme(path), maxSize, mipmaps);
}

// The coroutine takes its arguments by value, so the task lives on while it is suspended.
engine::Coroutine AwaitCover(std::shared_ptr<platform::GalleryTask> task,
                             std::function<void(const platform::GalleryTask&)> done) {
    while (!task->IsCompleted())
        co_await engine::NextFrame{};
    done(*task);
}

} // namespace vr
