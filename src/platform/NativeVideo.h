// The native media library's operations the editor and the publisher call ("zovid" on the phone):
// cutting a time range out of a video and mixing in background music, and small frames of a clip.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Cuts [startMs, startMs + durationMs) of srcPath into dstPath (MP4), dropping the source's sound when
// muteSrcAudio and mixing in bgmSrcPath (looped or cut to the range) when it is not empty. The picture is
// copied when the range starts on a key frame, else re-encoded (H.264); the sound is encoded (AAC).
// Blocks until the output file is complete; 0 on success, a negative status otherwise, in which case no
// file is left at dstPath. Runs on a worker thread.
int32_t CutAndMixBgm(const std::string& srcPath, const std::string& dstPath, int32_t startMs,
                     int32_t durationMs, const std::string& bgmSrcPath, bool muteSrcAudio);

} // namespace platform

// The library's C entry points under the names the app looks for. A getter handle belongs to one thread
// at a time; null when the file cannot be opened.
extern "C" {
int32_t cutAndMixBgm(const char* srcPath, const char* dstPath, int32_t startMs, int32_t durationMs,
                     const char* bgmSrcPath, bool muteSrcAudio);
void* thumbnailgetter_get(const char* video_path, int32_t width, int32_t height);
// Writes the frame at `seconds` (the first one at or after it, else the clip's last), scaled to the
// getter's size, as RGBA rows from the top into data (width * height * 4 bytes). 0 on success; on a
// failure the buffer is cleared to transparent black and the status is negative.
int32_t thumbnailgetter_get_thumbnail(void* getter, float seconds, uint8_t* data);
int32_t thumbnailgetter_destroy(void* getter);
}
