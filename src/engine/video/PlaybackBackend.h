// What a player component drives: the FFmpeg playback, or a scripted one in tests. Everything here
// is called on the main thread; Update runs once a frame and hands over what happened since.
#pragma once

#include "engine/media/VideoFrame.h"
#include "engine/video/ByteSource.h"
#include "engine/video/VideoTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::video {

struct BackendEvent {
    PlayerEvent event{PlayerEvent::Error};
    PlayerError error{PlayerError::None};
    std::string message;
};

struct PlaybackState {
    bool hasMedia{false};           // the meta data is known
    bool hasPlaybackControl{false}; // ready to play, pause and seek
    double duration{0};             // kUnknownDuration for a live stream
    double position{0};
    TimeRanges buffered;
    TimeRanges seekable;
    bool playing{false};
    bool stalled{false};
    bool finished{false};
    int width{0};
    int height{0};
    double frameRate{0};
    bool hasAudio{false};
    DecodeStats stats;
    int framesQueuedPeak{0};
    size_t queuedBytesPeak{0}; // the most the decoded-frame queue held
};

// Opens the stream a location names; http(s) locations come from the media cache. Null with the
// reason when it cannot be opened.
using SourceOpener =
    std::function<std::shared_ptr<ByteSource>(const std::string& location, std::string* error)>;

class PlaybackBackend {
public:
    virtual ~PlaybackBackend() = default;

    // `location` is a local path or an http(s) address.
    virtual void Open(const std::string& location, bool autoStart) = 0;
    virtual void Close() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Seek(double seconds) = 0;
    virtual void SetLooping(bool loop) = 0;
    virtual void SetVolume(float volume) = 0; // 0..1
    virtual void SetMuted(bool muted) = 0;
    virtual void SetRate(double rate) = 0;

    virtual void Update(std::vector<BackendEvent>& events) = 0;
    virtual PlaybackState state() const = 0;
    // The frame due now; null until the first one.
    virtual std::shared_ptr<const VideoFrame> frame() const = 0;
    // The frame due after it, and the one after that, when already decoded.
    virtual std::shared_ptr<const VideoFrame> nextFrame() const { return nullptr; }
    virtual std::shared_ptr<const VideoFrame> laterFrame() const { return nullptr; }
};

} // namespace engine::video
