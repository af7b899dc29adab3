// Plays a clip on an object, as recorded state: what plays, from where, how loud; the play
// position advances with real frame time and a clip that is not looping stops at its end.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/media/AudioClip.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource final : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume { 1 };
    float pitch { 1 };
    bool loop { false };
    bool mute { false };
    bool playOnAwake { true };

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // A sound on top of whatever plays; recorded, it does not touch the main clip's state.
    void PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale = 1);

    bool isPlaying() const { return m_playing; }
    // Seconds into the clip.
    float time() const { return m_time; }
    void SetTime(float seconds);

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale;
    };
    const std::vector<OneShot>& oneShots() const { return m_oneShots; }
    int playCount() const { return m_playCount; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <typename B> static void Describe(B& b) {
        b.Field("volume", &AudioSource::volume);
        b.Field("pitch", &AudioSource::pitch);
        b.Field("loop", &AudioSource::loop);
        b.Field("mute", &AudioSource::mute);
        b.Field("playOnAwake", &AudioSource::playOnAwake);
    }

private:
    bool m_playing { false };
    bool m_paused { false };
    float m_time { 0 };
    int m_playCount { 0 };
    std::vector<OneShot> m_oneShots;
};

} // namespace engine
