// A picture in memory: RGBA8 pixels that stay readable, with the few render flags the app sets.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };

class Texture2D final {
public:
    Texture2D(int width, int height);
    static std::shared_ptr<Texture2D> Create(int width, int height) { return std::make_shared<Texture2D>(width, height); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::string name;
    FilterMode filterMode { FilterMode::Bilinear };
    bool mipmaps { false };

    // Row-major from the top row, 4 bytes a pixel.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& pixels() { return m_pixels; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Resize(int width, int height);
    // Pixels changed through pixels() reach the screen after Apply(); SetPixel, Resize and LoadImage
    // count as changes themselves. The renderer uploads again when the version moves.
    void Apply() { ++m_version; }
    uint64_t version() const { return m_version; }

    // Pictures larger than this are refused before any pixel is decoded (outside input may claim any size).
    static constexpr int kMaxDecodeSide = 8192;
    static constexpr int64_t kMaxDecodePixels = int64_t { 8192 } * 4096;

    // Replaces size and pixels with a decoded PNG or JPEG; false (and unchanged, with the reason in
    // *error) when the data is not a picture or is larger than the decode cap.
    bool LoadImage(const std::vector<uint8_t>& encoded, std::string* error = nullptr);
    // Empty for a texture without pixels.
    std::vector<uint8_t> EncodeToPNG() const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    uint64_t m_version { 1 };
};

} // namespace engine
