// A sound file of any format FFmpeg reads (MP3, AAC, WAV, ...), decoded whole into a clip.
#pragma once

#include "engine/media/AudioClip.h"

#include <memory>
#include <string>

namespace engine {

class AudioFile final {
public:
    // Null, with the reason in *error, when the file cannot be read or holds no sound. At most two
    // channels are kept; long files are cut at maxSeconds.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error = nullptr,
                                           double maxSeconds = 600);
};

} // namespace engine
