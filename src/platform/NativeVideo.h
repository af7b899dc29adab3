// The native media library's operations the editor and the publisher call ("zovid" on the phone):
// cutting a time range out of a video and mixing in background music.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Cuts [startMs, startMs + durationMs) of srcPath into dstPath (MP4), dropping the source's sound when
// muteSrcAudio. Blocks until the output file is complete; 0 on success, a negative status otherwise, in
// which case no file is left at dstPath. Runs on a worker thread.
// The music (bgmSrcPath) is not mixed in yet: a non-empty path is accepted and the cut goes on without it.
int32_t CutAndMixBgm(const std::string& srcPath, const std::string& dstPath, int32_t startMs,
                     int32_t durationMs, const std::string& bgmSrcPath, bool muteSrcAudio);

} // namespace platform
