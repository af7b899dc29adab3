// A playback without decoding, for tests that need no pixels: the test sets duration, position and
// ranges and emits events; the playback records what the player asked of it. Its clock runs with
// the frame time while playing unless the test holds it.
#pragma once

#include "engine/video/PlaybackBackend.h"

#include <memory>
#include <vector>

namespace engine::video {

class ScriptedPlayback final : public PlaybackBackend {
public:
    ~ScriptedPlayback() override;

    // What the player asked.
    std::string location;
    bool autoStart{false};
    int opens{0};
    int closes{0};
    bool wantsPlay{false};
    std::vector<double> seeks;
    bool loop{false};
    float volume{1};
    bool muted{false};
    double rate{1};

    // What the test sets.
    PlaybackState scripted;
    bool clockRuns{true};
    std::shared_ptr<const VideoFrame> shownFrame;
    std::shared_ptr<const VideoFrame> nextShown;  // the picture due after it
    std::shared_ptr<const VideoFrame> laterShown; // and the one after that

    // Delivered at the player's next update, in order. MetaDataReady and ReadyToPlay also give the
    // playback its media and control; FinishedPlaying stops it; Stalled and Unstalled set the stall.
    void Emit(PlayerEvent event, PlayerError error = PlayerError::None, std::string message = {});

    void Open(const std::string& location, bool autoStart) override;
    void Close() override;
    void Play() override { wantsPlay = true; }
    void Pause() override { wantsPlay = false; }
    void Seek(double seconds) override;
    void SetLooping(bool l) override { loop = l; }
    void SetVolume(float v) override { volume = v; }
    void SetMuted(bool m) override { muted = m; }
    void SetRate(double r) override { rate = r; }

    void Update(std::vector<BackendEvent>& events) override;
    PlaybackState state() const override;
    std::shared_ptr<const VideoFrame> frame() const override { return shownFrame; }
    std::shared_ptr<const VideoFrame> nextFrame() const override { return nextShown; }
    std::shared_ptr<const VideoFrame> laterFrame() const override { return laterShown; }

private:
    friend class ScriptedVideo;
    std::vector<BackendEvent> m_pending;
    std::weak_ptr<std::vector<ScriptedPlayback*>> m_list;
};

// Installs itself as the players' playback while alive (the test World keeps one) and lists every
// scripted playback made, newest last.
class ScriptedVideo final {
public:
    ScriptedVideo();
    ~ScriptedVideo();
    ScriptedVideo(const ScriptedVideo&) = delete;
    ScriptedVideo& operator=(const ScriptedVideo&) = delete;

    // Valid while the player that owns it keeps it; null when none was made.
    ScriptedPlayback* last() const;
    size_t made() const { return m_made; }

private:
    std::shared_ptr<std::vector<ScriptedPlayback*>> m_live;
    size_t m_made{0};
};

} // namespace engine::video
