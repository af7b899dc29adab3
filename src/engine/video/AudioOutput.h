// Where decoded audio goes: the sound device through SDL2 where one opens, otherwise a silent sink
// that takes samples at the same real-time pace, so the audio clock runs either way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine::video {

class AudioOutput {
public:
    // Fills `frames` interleaved frames; runs on the output's own thread.
    using Pull = std::function<void(int16_t* out, int frames)>;

    virtual ~AudioOutput() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
};

enum class AudioOutputKind { DeviceOrSilent, Silent };

// Starts pulling at once; destroying the output stops it, after which pull is never called again.
std::unique_ptr<AudioOutput> StartAudioOutput(AudioOutputKind kind, int rate, int channels,
                                              AudioOutput::Pull pull);

} // namespace engine::video
