// Picture helpers of the editor and the publisher: bilinear scaling and PNG files.
#pragma once

#include "engine/media/Texture2D.h"

#include <memory>
#include <string>

namespace vr {

class FileUtils final {
public:
    // A new picture of the target size; target pixel (x, y) is the bilinear sample of the source at
    // (x / width, y / height). Null for an empty source or size.
    static std::shared_ptr<engine::Texture2D> ScaleTexture(const engine::Texture2D& source, int width,
                                                           int height);
    // Encodes as PNG and writes it, replacing any file there; false when it could not be written.
    static bool TextureToFile(const engine::Texture2D& picture, const std::string& path);
};

} // namespace vr
