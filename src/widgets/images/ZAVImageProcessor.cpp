/*
 * Both flips run through one template that fills a new texture pixel by pixel, and they differ
 * only in the lambda that says which source pixel a target pixel comes from.
 */
#include "widgets/images/ZAVImageProcessor.h"

#include <algorithm>

namespace vr {

namespace {

template <typename Map>
std::shared_ptr<engine::Texture2D> Flipped(const engine::Texture2D& source, Map from) {
    int w = source.width(), h = source.height();
    auto copy = engine::Texture2D::Create(w, h);
    copy->mipmaps = true;
    const auto& src = source.pixels();
    auto& dst = copy->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mapping goes from target to source: with w = 4, a horizontal flip fills x = 0
            // from column 3.
            auto [sx, sy] = from(x, y, w, h);
            std::copy_n(&src[(size_t(sy) * w + sx) * 4], 4, &dst[(size_t(y) * w + x) * 4]);
        }
    copy->Apply();
    return copy;
}

} // namespace

std::shared_ptr<engine::Texture2D> ZAVImageProcessor::HorizontalFlipPic(const engine::Texture2D& source) {
    return Flipped(source, [](int x, int y, int w, int) { return std::pair{w - 1 - x, y}; });
}

std::shared_ptr<engine::Texture2D> ZAVImageProcessor::VerticalFlipPic(const engine::Texture2D& source) {
    return Flipped(source, [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; });
}

} // namespace vr
