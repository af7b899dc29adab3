// Real clips, bent: decoded well past their first frames (a fault that shows only after a few dozen frames,
// in a later packet or a mid-stream change of size or format), with the frames counted.
#include "engine/video/MediaDecoder.h"
#include "support/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kFrames = 96;
    auto result = engine::video::ProbeMedia(data, size, kFrames);
    if (!result.opened)
        fuzzing::Expect(result.error != engine::video::PlayerError::None, "refused media without an error");
    fuzzing::Expect(result.frames <= kFrames, "more frames than asked for");
    fuzzing::Expect(result.frames >= 0 && result.audioChunks >= 0, "a negative count");
    return 0;
}
