// The editor's face of the app's single player: the edited clip's first frame, play, stop, and the main
// player's sound while the editor's music plays.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"

namespace vr {

class ZAVVideoEditorPlayer final : public engine::Component {
public:
    // Told at each first frame of a video while the editor is open.
    int AddOnPlayerFirstFrameReady(engine::Delegate<void()> listener) {
        return OnPlayerFirstFrameReady.Add(std::move(listener));
    }
    void Play();
    void Pause();
    void Stop();
    // Whole seconds; plays on unless the pause picture shows.
    void SeekTo(int seconds);
    void SeekBGMTo(int seconds);
    void RemoveBGM();
    void ReSetVideoVolume();

    engine::Event<> OnPlayerFirstFrameReady;
    float rememberedVolume{1.0f};

    void Start() override;
};

} // namespace vr
