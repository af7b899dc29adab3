// The editor's face of the app's single player: the edited clip's first frame, play, pause, seek and
// stop, the background music kept in step with the clip, and the clip's own sound switched off and on.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class AudioSource;
}

namespace vr {

class ZAVVideoEditorPlayer final : public engine::Component {
public:
    // Told at each first frame of a video while the editor is open.
    int AddOnPlayerFirstFrameReady(engine::Delegate<void()> listener) {
        return OnPlayerFirstFrameReady.Add(std::move(listener));
    }
    int AddOnPlayerReadyAction(engine::Delegate<void()> listener) {
        return OnPlayerReady.Add(std::move(listener));
    }
    void RemoveOnReadyDelegate(int id) { OnPlayerReady.Remove(id); }
    void RemoveOnVideoFirstFrameReadyDelegate(int id) { OnPlayerFirstFrameReady.Remove(id); }

    void Play();
    void Pause();
    void Stop();
    // Whole seconds; plays on unless the pause picture shows.
    void SeekTo(int seconds);
    void SeekBGMTo(int seconds);
    // Loads and plays the music file unless it is the one loaded already.
    void setAudioUrl(const std::optional<std::string>& url);
    void RemoveBGM();
    void SetVideoVolume(float volume);
    void ReSetVideoVolume();
    void SetBGMVolume(float volume);
    bool IsHasBHM() const { return AudioUrl.has_value(); }

    engine::Event<> OnPlayerReady;
    engine::Event<> OnPlayerFirstFrameReady;
    engine::Ref<engine::AudioSource> audioSource;
    std::optional<std::string> AudioUrl;
    float ResetAudioVolume{1.0f};
    // Music files loaded so far, for tests and the screen's text.
    int musicLoads{0};

    void Start() override;

private:
    engine::Coroutine LoadMusic(std::string path, std::string wanted);
    void SyncBGM();
    engine::AudioSource& Source();
};

} // namespace vr
