// Reads RIFF WAVE files (PCM 8/16/24/32-bit integers or 32-bit floats) into audio clips; a recording
// stands in for a live microphone this way.
#pragma once

#include "engine/media/AudioClip.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class WavFile final {
public:
    // Files above this are refused (10 minutes of 48 kHz stereo float is about 230 MB).
    static constexpr size_t kMaxBytes = 256u * 1024 * 1024;

    // Null, with the reason in *error, for a file that is missing, too large or not a WAVE file we read.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> Parse(std::string_view bytes, std::string name,
                                            std::string* error = nullptr);
};

} // namespace engine
