/*
 * Holds a fixed-size block of interleaved samples that is read and written as a ring. The size is
 * set once in Create, and both accessors turn a per-channel offset into an index in the
 * interleaved array.
 */
#include "engine/media/AudioClip.h"

#include <algorithm>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->m_samples = std::max(0, lengthSamples);
    clip->m_channels = std::max(1, channels);
    clip->m_frequency = std::max(0, frequency);
    clip->m_data.assign(static_cast<size_t>(clip->m_samples) * static_cast<size_t>(clip->m_channels), 0.0f);
    return clip;
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (m_data.empty())
        return false;
    size_t n = m_data.size();
    // The modulo wraps offsets past the end: with 4 samples in 2 channels, offset 5 gives 10 % 8 =
    // 2, the second sample's first channel.
    size_t at = (static_cast<size_t>(std::max(0, offsetSamples)) * static_cast<size_t>(m_channels)) % n;
    for (auto& v : out) {
        v = m_data[at];
        at = (at + 1) % n;
    }
    return true;
}

bool AudioClip::SetData(const std::vector<float>& data, int offsetSamples) {
    if (m_data.empty())
        return false;
    size_t n = m_data.size();
    size_t at = (static_cast<size_t>(std::max(0, offsetSamples)) * static_cast<size_t>(m_channels)) % n;
    for (float v : data) {
        m_data[at] = v;
        at = (at + 1) % n;
    }
    return true;
}

} // namespace engine
