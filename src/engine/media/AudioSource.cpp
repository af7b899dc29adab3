/*
 * Keeps the play position and the playing and paused flags of a source; Update moves the position
 * on by unscaled time, so a changed time scale does not affect it. Play always restarts from zero,
 * while Pause and UnPause keep the position.
 */
#include "engine/media/AudioSource.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(AudioSource)

void AudioSource::Play() {
    if (!clip || clip->length() <= 0)
        return;
    m_playing = true;
    m_paused = false;
    m_time = 0;
    ++m_playCount;
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Pause() {
    if (m_playing) {
        m_playing = false;
        m_paused = true;
    }
}

void AudioSource::UnPause() {
    // Only a paused source resumes; Stop clears the flag, so a stopped one stays stopped.
    if (m_paused) {
        m_paused = false;
        m_playing = true;
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
    if (shot)
        m_oneShots.push_back({ shot, volumeScale });
}

void AudioSource::SetTime(float seconds) {
    float length = clip ? clip->length() : 0;
    m_time = std::clamp(seconds, 0.0f, length);
}

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
}

// A source that is switched off falls silent, as a real one would.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!m_playing)
        return;
    float length = clip ? clip->length() : 0;
    if (length <= 0) {
        Stop();
        return;
    }
    m_time += static_cast<float>(Time::unscaledDeltaTime()) * std::max(0.0f, pitch);
    if (m_time < length)
        return;
    // Keeps the overshoot so loops stay in step: 2.2 seconds into a 2 second clip becomes 0.2.
    if (loop)
        m_time = std::fmod(m_time, length);
    else
        Stop();
}

} // namespace engine
