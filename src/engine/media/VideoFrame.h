// One decoded picture of a video as the player hands it to displays: YUV 4:2:0 planes (converted to
// colour when drawn) or RGBA, with its presentation time. Frames are shared read-only once made.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

struct VideoFrame {
    enum class Format { I420, RGBA };

    Format format{Format::I420};
    int width{0};
    int height{0};
    // I420: Y, U, V (U and V at half width and height, rounded up); RGBA: plane 0 only.
    std::array<std::vector<uint8_t>, 3> planes;
    std::array<int, 3> strides{0, 0, 0}; // bytes per row of each plane
    double time{0};                      // seconds from the start of the media
    int64_t frameNumber{0};              // 0-based index in decode order of the stream
    uint64_t serial{0};                  // unique per frame made in this process
};

} // namespace engine
