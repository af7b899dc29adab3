// A recording standing in for the microphone: 16-bit PCM WAVE files written for a test, and a player
// that feeds one, over and over, into the runtime's microphone at its own rate as frames pass.
#pragma once

#include "engine/media/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

// Mono 16-bit PCM WAVE bytes of the samples (-1..1).
std::string WavBytes(const std::vector<float>& samples, int rate);
void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate);
// A tone whose every sample differs from its neighbours, so a dropped or repeated piece shows.
std::vector<float> Tone(int count, int rate);

class WavMicrophone final {
public:
    explicit WavMicrophone(std::shared_ptr<AudioClip> clip);
    ~WavMicrophone();
    WavMicrophone(const WavMicrophone&) = delete;
    WavMicrophone& operator=(const WavMicrophone&) = delete;
    // Samples fed so far.
    int fed() const { return m_fed; }

private:
    std::shared_ptr<AudioClip> m_clip;
    int m_fed{0};
    double m_owed{0};
    int m_hook{0};
};

} // namespace engine::testing
