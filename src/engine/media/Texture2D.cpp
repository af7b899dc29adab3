/*
 * Holds RGBA8 pixels in memory and converts them from PNG or JPEG and back to PNG. LoadImage picks
 * a decoder by the leading bytes; the decoder reads the header, lets CheckSize judge the claimed
 * dimensions and only then allocates and decodes. Decoders report through a string that is empty
 * on success. Each change of content made here raises the version, which tells the renderer to
 * upload again.
 */
#include "engine/media/Texture2D.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Adding 0.5 before the cast rounds to the nearest step, so 0.5 becomes 128; the clamp keeps the
// cast within a byte.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool IsPng(const std::vector<uint8_t>& d) {
    static const uint8_t sig[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    return d.size() >= 8 && std::memcmp(d.data(), sig, 8) == 0;
}

bool IsJpeg(const std::vector<uint8_t>& d) { return d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Returns an empty string when the size is acceptable. The 64-bit parameters keep the product from
// overflowing. Both limits matter: 8192x4096 is exactly at the pixel cap, while 8192x4097 fails
// although neither side is too long.
std::string CheckSize(int64_t w, int64_t h) {
    if (w <= 0 || h <= 0)
        return "the picture has no pixels";
    if (w > Texture2D::kMaxDecodeSide || h > Texture2D::kMaxDecodeSide || w * h > Texture2D::kMaxDecodePixels)
        return "the picture of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than the decode cap";
    return {};
}

std::string DecodePng(const std::vector<uint8_t>& data, int& w, int& h, std::vector<uint8_t>& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        std::string err = std::string("not a readable PNG: ") + image.message;
        png_image_free(&image);
        return err;
    }
    if (auto err = CheckSize(image.width, image.height); !err.empty()) {
        png_image_free(&image);
        return err;
    }
    // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it;
    // libpng then converts palette, grey or 16-bit input to 8-bit RGBA while reading.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::string err = std::string("a broken PNG: ") + image.message;
        png_image_free(&image);
        return err;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    out = std::move(pixels);
    return {};
}

std::string DecodeJpeg(const std::vector<uint8_t>& data, int& w, int& h, std::vector<uint8_t>& out) {
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return "the JPEG decoder could not start";
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    std::string err;
    if (tjDecompressHeader3(tj, data.data(), static_cast<unsigned long>(data.size()), &width, &height, &subsampling,
                            &colorspace) != 0) {
        err = std::string("not a readable JPEG: ") + tjGetErrorStr2(tj);
    } else if (err = CheckSize(width, height); err.empty()) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // A pitch of 0 means tightly packed rows, width * 4 bytes each, which is the layout
        // m_pixels uses.
        bool failed = tjDecompress2(tj, data.data(), static_cast<unsigned long>(data.size()), pixels.data(),
                                    width, 0, height, TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0;
        // Both header and decode messages are copied into strings before tjDestroy, since the text
        // belongs to the decoder. A warning other than a premature end still yields a picture.
        std::string message = failed ? tjGetErrorStr2(tj) : "";
        // A file cut off mid-scan decodes with a warning and grey rows below the cut: broken all the same.
        if (failed &&
            (tjGetErrorCode(tj) == TJERR_FATAL || message.find("Premature end") != std::string::npos)) {
            err = "a broken JPEG: " + message;
        } else {
            w = width;
            h = height;
            out = std::move(pixels);
        }
    }
    tjDestroy(tj);
    return err;
}
} // namespace

Texture2D::Texture2D(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0) {}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Color::Clear();
    // Widening to size_t first keeps the offset out of int range limits. In a texture 4 pixels
    // wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return { p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f };
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++m_version;
}

// The old picture is discarded, not scaled or cropped: every pixel becomes zero, even when the
// size stays the same.
void Texture2D::Resize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
    ++m_version;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& encoded, std::string* error) {
    // Decoding goes into locals, and the members are assigned only after success, so a failed load
    // leaves the texture and its version as they were.
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string err;
    if (IsPng(encoded))
        err = DecodePng(encoded, w, h, pixels);
    else if (IsJpeg(encoded))
        err = DecodeJpeg(encoded, w, h, pixels);
    else
        err = "neither a PNG nor a JPEG";
    if (!err.empty()) {
        if (error)
            *error = err;
        return false;
    }
    m_width = w;
    m_height = h;
    m_pixels = std::move(pixels);
    ++m_version;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    if (m_width <= 0 || m_height <= 0)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_width);
    image.height = static_cast<png_uint_32>(m_height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first pass only measures the encoded size, the second writes into a buffer of that size.
    // Row stride 0 again means tightly packed rows.
    if (!png_image_write_get_memory_size(image, size, 0, m_pixels.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, m_pixels.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

} // namespace engine
