// Covers of the device's own photos and videos, read through the gallery reader and polled once per frame.
#pragma once

#include "engine/core/Coroutine.h"
#include "platform/Gallery.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

// The gallery reads plain paths: every "file://" goes.
std::string WithoutFileScheme(std::string path);

// A photo scaled to maxSize on its longer side, or a video's frame at 2 s.
std::shared_ptr<platform::GalleryTask> StartCoverRead(const std::string& path, bool isVideo, int maxSize,
                                                      bool mipmaps);

// Resumes once per frame until the task has finished, then hands it to `done`.
engine::Coroutine AwaitCover(std::shared_ptr<platform::GalleryTask> task,
                             std::function<void(const platform::GalleryTask&)> done);

} // namespace vr
