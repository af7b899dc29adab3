// Encoded pictures for tests: plain colours as PNG and JPEG, and the broken kinds a server may send.
#pragma once

#include "engine/media/Texture2D.h"

#include <turbojpeg.h>

#include <cstdint>
#include <string>

namespace engine::testing {

inline std::shared_ptr<Texture2D> Filled(int w, int h, Color c) {
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, c);
    return t;
}

inline std::string Png(const Texture2D& t) {
    auto bytes = t.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

inline std::string PngOf(int w, int h, Color c) {
    return Png(*Filled(w, h, c));
}

inline std::string JpegOf(int w, int h, Color c) {
    auto t = Filled(w, h, c);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, t->pixels().data(), w, 0, h, TJPF_RGBA, &out, &size, TJSAMP_420, 90, 0);
    std::string bytes(reinterpret_cast<char*>(out), size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

// A PNG whose header claims another size than its pixel data holds (with a valid checksum, so only the
// data can tell).
inline std::string PngClaiming(int w, int h) {
    std::string png = PngOf(4, 4, {1, 0, 0, 1});
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    // signature (8), length (4), "IHDR" (4), width, height, 5 more bytes, then the chunk's CRC
    put32(16, static_cast<uint32_t>(w));
    put32(20, static_cast<uint32_t>(h));
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<uint8_t>(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(29, ~crc);
    return png;
}

inline std::string TruncatedJpeg() {
    std::string jpeg = JpegOf(64, 64, {0, 0.5f, 1, 1});
    return jpeg.substr(0, jpeg.size() * 2 / 3);
}

inline const std::string& Gif() {
    static const std::string gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00"
        "\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
        43);
    return gif;
}

} // namespace engine::testing
