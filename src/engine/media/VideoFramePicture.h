// A decoded video frame as an RGBA picture (rows from the top), converted on the CPU with the frame's own
// matrix and range, for the few places that keep a still of what a player shows.
#pragma once

#include "engine/media/Texture2D.h"
#include "engine/media/VideoFrame.h"

#include <memory>

namespace engine {

// Null for a frame without pixels or with planes shorter than its size asks for.
std::shared_ptr<Texture2D> PictureOfFrame(const VideoFrame& frame);

} // namespace engine
