/*
 * Resamples RGBA pictures to a given size and writes them out as PNG. Both helpers work on their
 * arguments alone and report failure by a null or false result.
 */
#include "create/publish/FileUtils.h"

#include "engine/core/AtomicFile.h"

#include <algorithm>
#include <cmath>

namespace vr {

std::shared_ptr<engine::Texture2D> FileUtils::ScaleTexture(const engine::Texture2D& src, int width,
                                                           int height) {
    if (width <= 0 || height <= 0 || src.width() <= 0 || src.height() <= 0)
        return nullptr;
    auto out = engine::Texture2D::Create(width, height);
    const auto& in = src.pixels();
    auto& px = out->pixels();
    const int sw = src.width(), sh = src.height();
    for (int y = 0; y < height; ++y) {
        // the sample at relative (x / width, y / height) in texel space, centres at half texels
        float fy = std::clamp(static_cast<float>(y) / height * sh - 0.5f, 0.0f, sh - 1.0f);
        // The second sample stops at the last row, so the bottom edge is blended with itself and
        // not read past the end.
        int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, sh - 1);
        float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            // Going from 4 texels to 2, target 1 gives 1 / 2 * 4 - 0.5 = 1.5, an even mix of
            // texels 1 and 2; target 0 gives -0.5, which is clamped to texel 0.
            float fx = std::clamp(static_cast<float>(x) / width * sw - 0.5f, 0.0f, sw - 1.0f);
            int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, sw - 1);
            float tx = fx - x0;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) {
                    return static_cast<float>(in[(static_cast<size_t>(yy) * sw + xx) * 4 + c]);
                };
                float top = at(x0, y0) * (1 - tx) + at(x1, y0) * tx;
                float bottom = at(x0, y1) * (1 - tx) + at(x1, y1) * tx;
                px[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
    out->Apply();
    return out;
}

bool FileUtils::TextureToFile(const engine::Texture2D& picture, const std::string& path) {
    auto png = picture.EncodeToPNG();
    if (png.empty())
        return false;
    // The result of Write tests true on failure, hence the negation.
    return !engine::AtomicFile::Write(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

} // namespace vr
