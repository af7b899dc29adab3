// Video containers and streams of any bytes (what a server or a cache file can hand the player): opened
// and decoded a few frames, or refused with an error code, never a crash or a hang.
#include "engine/video/MediaDecoder.h"
#include "support/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto result = engine::video::ProbeMedia(data, size, 4);
    if (!result.opened)
        fuzzing::Expect(result.error != engine::video::PlayerError::None, "refused media without an error");
    return 0;
}
