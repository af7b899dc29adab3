// The main video player's controller: the one component of the main scene that plays the feed.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoPlayer.h"

namespace vr {

class MediaController final : public engine::Component {
public:
    // The controller of the current scene, found on first use and kept; null where the scene has none.
    static MediaController* Instance();

    // Resumes the main video; with userChoice set the user's choice to play is remembered.
    void Play(bool userChoice = false);
    // Pauses the main video; with userChoice set the user's choice to pause is remembered, so forms
    // that come and go never resume it.
    void Pause(bool userChoice = false);
    // Moves on to the next work of the queue.
    void Next();

    bool isPlaying() const { return m_playing; }
    // Empties the player's video cache: the streams listed under "CACHE_MEDIA_PATHS", the list itself and
    // the media cache folder. Nothing when the list is empty.
    void ClearAllMediaCacheResource();
    // The playback position in seconds; 0 without a player, without playback control, or before the start.
    double GetCurrentTime() const;

    // The video player of the feed.
    engine::Ref<engine::video::VideoPlayer> MediaPlayerObj;

    void OnDestroy() override;

private:
    bool m_playing{true};
};

} // namespace vr
