// Demuxing and decoding of one stream with libavformat/libavcodec, read through a ByteSource:
// video frames as I420 planes, audio resampled to interleaved 16-bit at a fixed rate. Synchronous;
// the player runs it on its worker thread, the fuzz target on bytes.
#pragma once

#include "engine/media/VideoFrame.h"
#include "engine/video/ByteSource.h"
#include "engine/video/VideoTypes.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine::video {

struct MediaInfo {
    double duration{0}; // kUnknownDuration when the container does not say
    int width{0};
    int height{0};
    double frameRate{0};
    bool hasVideo{false};
    bool hasAudio{false};
    bool seekable{false};
    std::string videoCodec;
    std::string audioCodec;
};

struct AudioChunk {
    double time{0};
    std::vector<int16_t> samples; // interleaved
};

class MediaDecoder final {
public: // The largest picture a VR camera makes (8K by 4K); anything larger is refused before decoding, as
    // are absurd audio rates and channel counts.
    static constexpr int kMaxVideoWidth = 8192;
    static constexpr int kMaxVideoHeight = 4096;
    static constexpr int kMaxSampleRate = 384000;
    static constexpr int kMaxChannels = 16;

    struct Options {
        int threads{0}; // 0: as many as the picture size and rate need (see DecoderThreadsFor)
        int audioRate{48000};
        int audioChannels{2};
        bool decodeAudio{true};
        // Polled while the demuxer waits; true ends the wait with a failure.
        const std::atomic<bool>* interrupt{nullptr};
    };

    enum class Step { Video, Audio, End, Failed };

    // Frame threads for a picture of this size and rate: each one delays the first picture by a frame
    // and costs a copy of the decoder's state and pictures, so a small picture gets a few, 8K at 30 fps
    // most cores.
    static int DecoderThreadsFor(int width, int height, double frameRate, int cores);

    MediaDecoder();
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // False with errorCode() and error() set when the bytes are no media this build can play.
    bool Open(std::shared_ptr<ByteSource> source, const Options& options);
    // A live stream at an address (IsLiveStreamUrl), read by the library as it arrives; never seekable.
    bool OpenLive(const std::string& url, const Options& options);
    const MediaInfo& info() const { return m_info; }

    // The next decoded frame or chunk, in stream order; End once everything is out; Failed on a
    // broken stream or a read failure.
    Step Next(std::shared_ptr<VideoFrame>& frame, AudioChunk& audio);
    // Moves to the key frame at or before the time; frames before it are the caller's to skip.
    bool Seek(double seconds);
    // While on, frames no other frame refers to are not decoded at all (to catch up with the clock).
    void SkipNonReferenceFrames(bool skip);

    PlayerError errorCode() const { return m_errorCode; }
    const std::string& error() const { return m_error; }
    int64_t framesDecoded() const { return m_framesDecoded; }
    // Time of the newest video frame out of the decoder.
    double lastVideoTime() const { return m_lastVideoTime; }

private:
    struct Impl;
    bool Fail(PlayerError code, std::string message);
    bool FinishOpen(const Options& options);
    bool ReceiveVideo();
    bool ReceiveAudio();
    // Fails, saying so, once the decoder was refused a picture larger than the player takes.
    bool RefusedLargePicture();

    std::unique_ptr<Impl> m_impl;
    MediaInfo m_info;
    PlayerError m_errorCode{PlayerError::None};
    std::string m_error;
    int64_t m_framesDecoded{0};
    double m_lastVideoTime{-1};
    std::deque<std::shared_ptr<VideoFrame>> m_videoOut;
    std::deque<AudioChunk> m_audioOut;
};

// Opens the bytes as media and decodes up to maxFrames video frames; how much was understood, for
// fuzzing and quick checks. Never throws, whatever the bytes.
struct ProbeResult {
    bool opened{false};
    int64_t frames{0};
    int64_t audioChunks{0};
    PlayerError error{PlayerError::None};
};
ProbeResult ProbeMedia(const uint8_t* data, size_t size, int maxFrames = 8);

} // namespace engine::video
