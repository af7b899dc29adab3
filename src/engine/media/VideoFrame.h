// One decoded picture of a video as the player hands it to displays: YUV 4:2:0 planes (8-bit, or 10-bit
// in 16-bit little-endian samples; converted to colour when drawn, with the frame's own matrix and
// range) or RGBA, with its presentation time. Frames are shared read-only once made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct VideoFrame {
    enum class Format { I420, I420P10, RGBA };
    // The YUV to RGB matrix the picture was made with.
    enum class Matrix { Bt601, Bt709, Bt2020 };

    Format format{Format::I420};
    int width{0};
    int height{0};
    // I420: Y, U, V (U and V at half width and height, rounded up); RGBA: plane 0 only.
    std::array<std::vector<uint8_t>, 3> planes;
    std::array<int, 3> strides{0, 0, 0}; // bytes per row of each plane
    // Planes held by someone else (the decoder's own reference-counted buffers), kept alive by
    // `buffers`; where set they stand in for `planes`, so a decoded picture is never copied.
    std::array<const uint8_t*, 3> data{nullptr, nullptr, nullptr};
    std::shared_ptr<const void> buffers;
    Matrix matrix{Matrix::Bt601};
    bool fullRange{false};  // 0-255 (JPEG) levels rather than 16-235
    double time{0};         // seconds from the start of the media
    int64_t frameNumber{0}; // 0-based index in decode order of the stream
    uint64_t serial{0};     // unique per frame made in this process
    // Set by the renderer on the drawing thread: a picture it had to draw around (still on its way to
    // the GPU) and whether it did reach the screen after all. One drawn around and never drawn was not
    // shown, whatever the player handed on.
    mutable bool drawnAround{false};
    mutable bool drawn{false};
    // Set by the renderer on the drawing thread once it sees the picture written to the GPU by its upload
    // thread (ready to draw at once); a picture drawn without that thread never has it.
    mutable bool onGpu{false};

    bool yuv() const { return format != Format::RGBA; }
    int bytesPerSample() const { return format == Format::I420P10 ? 2 : 1; }
    int PlaneWidth(int p) const { return p == 0 ? width : (width + 1) / 2; }
    int PlaneHeight(int p) const { return p == 0 ? height : (height + 1) / 2; }
    const uint8_t* Plane(int p) const { return data[size_t(p)] ? data[size_t(p)] : planes[size_t(p)].data(); }
    // Bytes readable from Plane(p).
    size_t PlaneBytes(int p) const {
        return data[size_t(p)] ? size_t(strides[size_t(p)]) * size_t(PlaneHeight(p))
                               : planes[size_t(p)].size();
    }
    // What the picture holds in memory, for bounding queues.
    size_t bytes() const {
        size_t n = 0;
        for (int p = 0; p < (yuv() ? 3 : 1); ++p)
            n += PlaneBytes(p);
        return n;
    }
};

} // namespace engine
