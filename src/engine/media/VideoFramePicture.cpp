/*
 * Converts a video frame to an RGBA picture on the CPU. PictureOfFrame first checks that the
 * planes are long enough, then either copies RGBA rows or converts pixel by pixel: samples are
 * scaled to 0..1, stretched according to the range and combined with the coefficients of the
 * frame's matrix. The pixels are written directly into the texture's buffer, so Apply() is needed
 * at the end to move its version.
 */
#include "engine/media/VideoFramePicture.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

struct Coefficients {
    float rv, gu, gv, bu;
};

Coefficients Of(VideoFrame::Matrix m) {
    // R = Y + rv*V, G = Y - gu*U - gv*V, B = Y + bu*U, from each matrix's Kr and Kb.
    auto make = [](float kr, float kb) {
        float kg = 1 - kr - kb;
        return Coefficients{2 * (1 - kr), 2 * (1 - kb) * kb / kg, 2 * (1 - kr) * kr / kg, 2 * (1 - kb)};
    };
    switch (m) {
    case VideoFrame::Matrix::Bt709:
        return make(0.2126f, 0.0722f);
    case VideoFrame::Matrix::Bt2020:
        return make(0.2627f, 0.0593f);
    default:
        return make(0.299f, 0.114f);
    }
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

} // namespace

std::shared_ptr<Texture2D> PictureOfFrame(const VideoFrame& frame) {
    int w = frame.width, h = frame.height;
    if (w <= 0 || h <= 0)
        return nullptr;
    auto picture = Texture2D::Create(w, h);
    auto& out = picture->pixels();
    if (!frame.yuv()) {
        int stride = frame.strides[0] > 0 ? frame.strides[0] : w * 4;
        // The last row needs only its visible pixels, not the padding up to the stride, hence h -
        // 1 full strides plus one row.
        if (stride < w * 4 || frame.PlaneBytes(0) < size_t(stride) * (h - 1) + size_t(w) * 4)
            return nullptr;
        for (int y = 0; y < h; ++y)
            std::memcpy(&out[size_t(y) * w * 4], frame.Plane(0) + size_t(y) * stride, size_t(w) * 4);
        picture->Apply();
        return picture;
    }
    int bytes = frame.bytesPerSample();
    // All three planes are checked before the conversion because sample() reads without bounds
    // checks. It must also derive the same fallback stride as this loop.
    for (int p = 0; p < 3; ++p) {
        int pw = frame.PlaneWidth(p), ph = frame.PlaneHeight(p);
        int stride = frame.strides[size_t(p)] > 0 ? frame.strides[size_t(p)] : pw * bytes;
        if (stride < pw * bytes || frame.PlaneBytes(p) < size_t(stride) * (ph - 1) + size_t(pw) * bytes)
            return nullptr;
    }
    auto sample = [&](int p, int x, int y) -> float {
        const uint8_t* row =
            frame.Plane(p) + size_t(y) * size_t(frame.strides[size_t(p)] > 0 ? frame.strides[size_t(p)]
                                                                             : frame.PlaneWidth(p) * bytes);
        if (bytes == 2) {
            // Low byte first: bytes 0x00 and 0x02 make 512, about 0.5 of the 10-bit full scale
            // 1023.
            int v = row[x * 2] | (row[x * 2 + 1] << 8);
            return v / 1023.0f;
        }
        return row[x] / 255.0f;
    };
    Coefficients c = Of(frame.matrix);
    // Limited range: Y 16..235 and chroma 16..240 (in 8-bit steps) stretched to the full scale.
    float yScale = frame.fullRange ? 1.0f : 255.0f / 219.0f,
          yOffset = frame.fullRange ? 0.0f : 16.0f / 255.0f;
    // With limited range, a luma byte of 235 becomes (235 - 16) / 219 = 1.
    float cScale = frame.fullRange ? 1.0f : 255.0f / 224.0f;
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = &out[size_t(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            float Y = (sample(0, x, y) - yOffset) * yScale;
            // Each chroma sample serves a 2x2 block without interpolation. At width 5, the last
            // pixel x = 4 reads column 2, the last of the three columns PlaneWidth rounds up to.
            float U = (sample(1, x / 2, y / 2) - 0.5f) * cScale;
            float V = (sample(2, x / 2, y / 2) - 0.5f) * cScale;
            dst[x * 4 + 0] = ToByte(Y + c.rv * V);
            dst[x * 4 + 1] = ToByte(Y - c.gu * U - c.gv * V);
            dst[x * 4 + 2] = ToByte(Y + c.bu * U);
            dst[x * 4 + 3] = 255;
        }
    }
    picture->Apply();
    return picture;
}

} // namespace engine
