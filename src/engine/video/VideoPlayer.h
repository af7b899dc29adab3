// The video player component: opens a local file (streaming assets included) or an http(s) stream,
// plays it on its own worker, and hands the frame due each frame to the displays that show it.
// Events reach listeners on the main thread, in order.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/video/PlaybackBackend.h"
#include "engine/video/VideoTypes.h"

#include <memory>
#include <string>

namespace engine::video {

class VideoPlayer final : public Component {
public:
    // What a template sets: opened when the component starts, if a path is given.
    MediaPath media;
    bool autoStart{true};
    // The platform decoder an Android build opens media with (1 the system player, 2 ExoPlayer); set
    // while no media is open. Desktop decoding is the same for both.
    int platformDecodingInterface{2};

    // Closes what was open (raising Closing) and opens the path; errors come as the Error event.
    void Open(const MediaPath& path, bool autoStart = true);
    void Open(PathKind kind, const std::string& path, bool autoStart = true) {
        Open(MediaPath{kind, path}, autoStart);
    }
    void Play();
    void Pause();
    // To the first frame at or after the time.
    void Seek(double seconds);
    void SetLooping(bool loop);
    void SetMuted(bool muted);
    void SetVolume(float volume);
    void SetPlaybackRate(float rate);
    void Close();

    const MediaPath& mediaPath() const { return m_path; }
    bool isOpen() const { return m_open; }
    // The meta data is known (duration, size).
    bool hasMedia() const;
    bool hasPlaybackControl() const;
    // Seconds; 0 without media, kUnknownDuration for a live stream.
    double duration() const;
    double position() const;
    TimeRanges bufferedRanges() const;
    TimeRanges seekableRanges() const;
    bool isPlaying() const;
    bool isPaused() const { return hasPlaybackControl() && !isPlaying(); }
    bool isStalled() const;
    bool isFinished() const;
    bool isLooping() const { return m_loop; }
    bool isMuted() const { return m_muted; }
    float volume() const { return m_volume; }
    float playbackRate() const { return m_rate; }
    int videoWidth() const;
    int videoHeight() const;
    double frameRate() const;
    DecodeStats stats() const;
    // Most frames the decoder held ahead at once since the open.
    int framesQueuedPeak() const;
    size_t queuedBytesPeak() const;
    // The frame displays show now; null until the first frame of the open media.
    std::shared_ptr<const VideoFrame> currentFrame() const;
    std::shared_ptr<const VideoFrame> nextFrame() const;
    std::shared_ptr<const VideoFrame> laterFrame() const; // due after nextFrame()
    PlayerError lastError() const { return m_error; }
    const std::string& lastErrorMessage() const { return m_errorMessage; }

    // (player, event, error code); the message of an error is lastErrorMessage().
    Event<VideoPlayer&, PlayerEvent, PlayerError> events;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <typename B> static void Describe(B& b) {
        b.Field("path", &VideoPlayer::m_fieldPath);
        b.Custom("pathKind", [](VideoPlayer& p, const nlohmann::json& j, FieldContext&) -> std::string {
            if (!j.is_number_integer() || (j.get<int>() != 0 && j.get<int>() != 2))
                return "expected 0 (absolute path or address) or 2 (streaming assets)";
            p.media.kind = static_cast<PathKind>(j.get<int>());
            return {};
        });
        b.Field("autoStart", &VideoPlayer::autoStart);
        b.Property("loop", &VideoPlayer::SetLooping);
        b.Property("muted", &VideoPlayer::SetMuted);
        b.Property("volume", &VideoPlayer::SetVolume);
        b.Property("playbackRate", &VideoPlayer::SetPlaybackRate);
    }

private:
    PlaybackState State() const;
    void Raise(PlayerEvent e, PlayerError error = PlayerError::None);

    std::unique_ptr<PlaybackBackend> m_backend;
    std::string m_fieldPath;
    MediaPath m_path;
    bool m_open{false};
    uint64_t m_openSerial{0};
    bool m_loop{false};
    bool m_muted{false};
    float m_volume{1};
    float m_rate{1};
    PlayerError m_error{PlayerError::None};
    std::string m_errorMessage;
    std::vector<BackendEvent> m_early; // found while opening, raised with the next update
};

// Where a media path points on this machine: streaming assets resolved, "file://" dropped.
std::string ResolveMediaPath(const MediaPath& path);

} // namespace engine::video
