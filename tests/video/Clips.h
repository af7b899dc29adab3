// Clips the ffmpeg tool makes once per build folder: 2 s at 25 fps (50 frames), each frame carrying
// its number as 8 bright or dark columns (bit i in column i), so a test reads which frame it got.
#pragma once

#include "engine/media/VideoFrame.h"

#include <string>

namespace vidtest {

constexpr int kFrames = 50;
constexpr double kFps = 25;

enum class Clip { H264, H264Aac, Mpeg4, Mpeg4Aac, Stereo, NotMedia, Truncated, UnknownCodec, Big };

// Path of the clip, made on first use; fails the test when the tool cannot make it.
std::string ClipPath(Clip clip);
std::string ReadFile(const std::string& path);

// The number drawn into a decoded frame.
int FrameNumberOf(const engine::VideoFrame& frame);
// Mean luma of a rectangle of a frame.
double MeanLuma(const engine::VideoFrame& frame, int x0, int y0, int x1, int y1);

} // namespace vidtest
