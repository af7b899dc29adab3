// A piece of sound in memory: interleaved float samples at a frequency. Microphone recordings
// land here; playback is recorded state until the media layer gives it sound.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip final {
public:
    // lengthSamples counts samples per channel.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    std::string name;
    int samples() const { return m_samples; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    // Seconds.
    float length() const { return m_frequency > 0 ? float(m_samples) / float(m_frequency) : 0.0f; }

    // Fills out (its size decides how much) from a sample offset per channel, wrapping round the
    // end as looping recordings do; false when the clip is empty.
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    // Writes from an offset, wrapping round the end; false when the clip is empty.
    bool SetData(const std::vector<float>& data, int offsetSamples);
    const std::vector<float>& data() const { return m_data; }

private:
    int m_samples { 0 };
    int m_channels { 1 };
    int m_frequency { 0 };
    std::vector<float> m_data;
};

} // namespace engine
