// Mirrored copies of a readable texture.
#pragma once

#include "engine/media/Texture2D.h"

#include <memory>

namespace vr {

class ZAVImageProcessor final {
public:
    // Column x of the copy is the source's column width - 1 - x.
    static std::shared_ptr<engine::Texture2D> HorizontalFlipPic(const engine::Texture2D& source);
    // Row y of the copy is the source's row height - 1 - y.
    static std::shared_ptr<engine::Texture2D> VerticalFlipPic(const engine::Texture2D& source);
};

} // namespace vr
