// Playback on FFmpeg: one worker thread demuxes and decodes into a bounded frame queue and an audio
// buffer; the main thread takes the frame due at the clock each frame. Audio is the clock when the
// media has it (and plays at normal speed); otherwise a real-time clock is.
#pragma once

#include "engine/video/AudioOutput.h"
#include "engine/video/MediaDecoder.h"
#include "engine/video/PlaybackBackend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace engine::video {

class FfmpegPlayback final : public PlaybackBackend {
public:
    // How far the worker decodes ahead: a span of video, within a budget of bytes; and the most bytes it
    // keeps while audio runs short. A frame or two always fits, whatever its size.
    static constexpr double kVideoAhead = 0.2;
    static constexpr size_t kQueueBytesAhead = size_t(96) << 20;
    static constexpr size_t kQueueBytesMax = size_t(256) << 20;
    // Pictures the decoder has after the first one of an open or a seek before the clock starts.
    static constexpr size_t kStartAhead = 2;
    // Longest the clock waits at the first picture for the next one to reach the GPU.
    static constexpr double kStartUploadWait = 0.1;
    // How long a live stream may bring nothing before it counts as stalled.
    static constexpr double kLiveStallAfter = 1.0;

    struct Config {
        int decoderThreads{0};
        AudioOutputKind audio{AudioOutputKind::DeviceOrSilent};
        SourceOpener openSource;
        // Where set, makes the sound output in place of `audio` (tests: an output of their own pace).
        std::function<std::unique_ptr<AudioOutput>(int rate, int channels, AudioOutput::Pull)> makeAudio;
    };

    explicit FfmpegPlayback(Config config);
    ~FfmpegPlayback() override;

    void Open(const std::string& location, bool autoStart) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Seek(double seconds) override;
    void SetLooping(bool loop) override { m_loop = loop; }
    void SetVolume(float volume) override;
    void SetMuted(bool muted) override;
    void SetRate(double rate) override;

    void Update(std::vector<BackendEvent>& events) override;
    PlaybackState state() const override;
    std::shared_ptr<const VideoFrame> frame() const override { return m_frame; }
    std::shared_ptr<const VideoFrame> nextFrame() const override { return m_next; }
    std::shared_ptr<const VideoFrame> laterFrame() const override { return m_later; }

    struct Shared;

private:
    void StartSeek(double seconds);
    bool ClockRuns() const;
    double AdvanceClock(double dt, bool audioClock, double audioTime);

    Config m_config;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    std::unique_ptr<AudioOutput> m_audio;

    MediaInfo m_info;
    bool m_hasMedia{false};
    bool m_ready{false};
    bool m_failed{false};
    bool m_playing{false};
    bool m_wantPlay{false};
    bool m_loop{false};
    bool m_finished{false};
    bool m_stalled{false};
    bool m_startedSent{false};
    bool m_firstFrameSent{false};
    bool m_eof{false};
    double m_rate{1};
    double m_clock{0};
    double m_pendingSeek{-1};
    double m_newestTime{-1};
    uint64_t m_serial{0};
    bool m_awaitingFrame{true};
    // The first picture after an open or a seek is up and the decoder has not yet the two after it: the
    // clock waits for them (the second of them a frame's time at most), or they fall due the moment they
    // come (a decoder starts slowly), with no time to reach the screen.
    bool m_awaitingNext{false};
    std::optional<std::chrono::steady_clock::time_point> m_nextSince; // the first of them came
    // Then, where the first picture went to the GPU by the renderer's upload thread, the clock waits for
    // the next one to be there too (kStartUploadWait at most): the first pictures of a size each get new
    // planes, several times slower to make than to fill again (at 8K longer than a frame), so with the
    // clock running the third or fourth of them would come too late and be dropped.
    bool m_awaitingUpload{false};
    std::optional<std::chrono::steady_clock::time_point> m_uploadSince;
    bool m_clockRan{false}; // in the last update
    std::shared_ptr<const VideoFrame> m_frame;
    bool m_frameLate{false}; // m_frame counts as late
    std::shared_ptr<const VideoFrame> m_next, m_later;
    DecodeStats m_stats;
    int m_peak{0};
    size_t m_peakBytes{0};
    double m_trailingFor{0}; // seconds the decoder has trailed the clock on end
    std::chrono::steady_clock::time_point m_last;
    int64_t m_sourceSize{-1};
    int64_t m_sourceAvailable{0};
    // A stored stream that did not decode is fetched again once per location.
    std::string m_location;
    bool m_refetched{false};
    bool m_live{false};
    double m_starvedFor{0};
};

} // namespace engine::video
