#include "engine/video/FfmpegPlayback.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine::video {

namespace {
constexpr int kAudioRate = 48000;
constexpr int kAudioChannels = 2;
constexpr double kAudioAhead = 1.0; // seconds of audio decoded ahead
constexpr double kAudioLow = 0.25;  // below this the worker decodes past the frame target
// Frame times are rounded to the stream's time base; a frame this close before the target is at it.
constexpr double kSeekTolerance = 0.001;
// Between an output's takes the sound clock runs on with real time for at least this long.
constexpr double kAudioSmoothMin = 0.05;
std::atomic<uint64_t> g_frameSerial{1};
// How much lower than the app's other threads the decoding runs (a nice value).
constexpr int kDecoderNice = 10;
} // namespace

namespace {

// Decoded pictures go back to the decoder on its worker thread: the last reference often ends on the
// main thread (a frame dropped, a picture replaced), and giving the buffers back takes the decoder's
// pool lock, which its frame threads take all the time.
struct Returns {
    std::mutex mutex;
    std::vector<std::shared_ptr<const void>> held;
    std::atomic<bool> pending{false};
    bool open{true};

    void Give(std::shared_ptr<const void> buffers) {
        std::lock_guard lock(mutex);
        if (!open)
            return; // the worker is gone: let go here, after the lock
        held.push_back(std::move(buffers));
        pending = true;
    }
    // On the worker thread.
    void Release(std::vector<std::shared_ptr<const void>>& spare) {
        {
            std::lock_guard lock(mutex);
            spare.swap(held);
            pending = false;
        }
        spare.clear();
    }
    void Close() {
        std::vector<std::shared_ptr<const void>> rest;
        std::lock_guard lock(mutex);
        open = false;
        rest.swap(held);
    }
};

// The frame's buffers come back through `returns` when the last reference to them goes.
void ReturnThrough(const std::shared_ptr<Returns>& returns, VideoFrame& frame) {
    if (!frame.buffers)
        return;
    const void* raw = frame.buffers.get();
    frame.buffers =
        std::shared_ptr<const void>(raw, [returns, buffers = std::move(frame.buffers)](const void*) mutable {
            returns->Give(std::move(buffers));
        });
}

} // namespace

struct FfmpegPlayback::Shared {
    struct QueuedFrame {
        std::shared_ptr<VideoFrame> frame;
        uint64_t serial;
    };
    struct QueuedAudio {
        AudioChunk chunk;
        uint64_t serial;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    std::shared_ptr<ByteSource> source;
    std::string liveUrl;              // a live stream the decoder reads itself (no source)
    std::atomic<bool> reading{false}; // the worker waits in the demuxer for a live stream's bytes
    std::shared_ptr<Returns> returns{std::make_shared<Returns>()};

    // main thread -> worker
    uint64_t serial{0};
    bool seekPending{false};
    double seekTarget{0};
    bool lagging{false}; // the decoder trails the clock: skip what can be skipped
    // The sound ran dry while playing and the output has not taken a whole request since: the clock runs on
    // in real time from audioSkipBefore (at audioSkipAt, when audioSkipRuns), and what comes back of the
    // sound is left out up to where that clock has got to.
    bool audioDry{false};
    double audioSkipBefore{0};
    std::chrono::steady_clock::time_point audioSkipAt;
    bool audioSkipRuns{false};

    // worker -> main thread
    std::vector<BackendEvent> events;
    bool infoReady{false};
    MediaInfo info;
    std::deque<QueuedFrame> frames;
    size_t frameBytes{0}; // of `frames`
    int peak{0};
    size_t peakBytes{0};
    bool eof{false}; // everything of `serial` is decoded
    bool firstOfSerial{false};
    int64_t decoded{0};
    int64_t dropped{0};

    // audio, read by the output's thread
    std::deque<QueuedAudio> audio;
    size_t audioRead{0};    // samples of the front chunk already played
    int64_t audioQueued{0}; // samples
    double audioClock{0};   // the end of what the output last took
    std::chrono::steady_clock::time_point audioClockAt;
    double audioPulled{0}; // seconds the output last took
    bool audioClockValid{false};
    bool audioPlaying{false};
    float volume{1};
    bool muted{false};

    double AudioSeconds() const { return static_cast<double>(audioQueued) / kAudioChannels / kAudioRate; }

    bool HasRoom() const {
        if (!infoReady)
            return true;
        bool videoRoom = !info.hasVideo || frames.size() < 2 ||
                         (frameBytes < kQueueBytesAhead &&
                          frames.back().frame->time - frames.front().frame->time < kVideoAhead);
        bool underMax = frames.size() < 3 || frameBytes < kQueueBytesMax;
        bool audioRoom = !info.hasAudio || AudioSeconds() < kAudioAhead;
        bool audioLow = info.hasAudio && AudioSeconds() < kAudioLow;
        // Until the first frame after an open or a seek, audio may run ahead (within bounds) to reach it.
        bool awaiting = !firstOfSerial && AudioSeconds() < 4 * kAudioAhead;
        return (videoRoom && audioRoom) || ((audioLow || awaiting) && underMax);
    }

    void PushFrame(QueuedFrame f) {
        frameBytes += f.frame->bytes();
        frames.push_back(std::move(f));
    }
    size_t QueuedOf(uint64_t of) const {
        return size_t(
            std::count_if(frames.begin(), frames.end(), [of](const auto& f) { return f.serial == of; }));
    }
    // After the first picture of `of`: the decoder has not yet the pictures the clock waits for, and
    // can still queue them.
    bool StartWaits(uint64_t of) const {
        return QueuedOf(of) < FfmpegPlayback::kStartAhead && !(eof && serial == of) && HasRoom();
    }
    std::shared_ptr<VideoFrame> PopFrame() {
        auto f = std::move(frames.front().frame);
        frames.pop_front();
        frameBytes -= f ? f->bytes() : 0;
        return f;
    }
    // While the main thread takes no frames (a long frame of its own) the sound plays on, and the worker
    // decodes on past its span to reach the sound's packets. Frames the sound has passed would only be
    // dropped by the next take: past the span they are let go here, rather than held up to the most bytes.
    void DropPassedFrames() {
        if (!audioPlaying || !audioClockValid || frames.size() < 3 ||
            frames.back().frame->time - frames.front().frame->time < kVideoAhead)
            return;
        while (frames.size() > 2 && frames[0].serial == serial && frames[1].serial == serial &&
               frames[1].frame->time <= audioClock) {
            PopFrame();
            ++dropped;
        }
    }
    void ClearFrames() {
        frames.clear();
        frameBytes = 0;
    }

    void Pull(int16_t* out, int count) {
        size_t want = static_cast<size_t>(count) * kAudioChannels;
        size_t done = 0;
        {
            std::lock_guard lock(mutex);
            auto now = std::chrono::steady_clock::now();
            // Back from dry: the sound rejoins the clock where it has got to by now, less this request, as
            // the clock runs one take ahead of what is heard while sound leads it.
            double skipBefore = audioSkipBefore;
            if (audioDry && audioSkipRuns)
                skipBefore += std::chrono::duration<double>(now - audioSkipAt).count() -
                              static_cast<double>(count) / kAudioRate;
            while (audioPlaying && done < want && !audio.empty()) {
                auto& front = audio.front();
                double length = static_cast<double>(front.chunk.samples.size()) / kAudioChannels / kAudioRate;
                if (front.serial != serial || front.chunk.time + length <= skipBefore) {
                    audioQueued -= static_cast<int64_t>(front.chunk.samples.size() - audioRead);
                    audio.pop_front();
                    audioRead = 0;
                    continue;
                }
                const auto& s = front.chunk.samples;
                if (front.chunk.time < skipBefore) {
                    size_t skip =
                        static_cast<size_t>((skipBefore - front.chunk.time) * kAudioRate) * kAudioChannels;
                    skip = std::min(skip, s.size());
                    if (skip > audioRead) {
                        audioQueued -= static_cast<int64_t>(skip - audioRead);
                        audioRead = skip;
                    }
                    if (audioRead == s.size()) {
                        audio.pop_front();
                        audioRead = 0;
                        continue;
                    }
                }
                size_t n = std::min(want - done, s.size() - audioRead);
                float gain = muted ? 0.f : volume;
                for (size_t i = 0; i < n; ++i)
                    out[done + i] = static_cast<int16_t>(s[audioRead + i] * gain);
                done += n;
                audioRead += n;
                audioQueued -= static_cast<int64_t>(n);
                audioClock = front.chunk.time + static_cast<double>(audioRead) / kAudioChannels / kAudioRate;
                audioClockValid = true;
                if (audioRead == s.size()) {
                    audio.pop_front();
                    audioRead = 0;
                }
            }
            if (done > 0) {
                audioClockAt = now;
                audioPulled = static_cast<double>(done) / kAudioChannels / kAudioRate;
            }
            if (done == want)
                audioDry = false;
        }
        if (done < want)
            std::memset(out + done, 0, (want - done) * sizeof(int16_t));
        if (done > 0)
            wake.notify_all();
    }

    void Push(BackendEvent e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
};

namespace {

void RunWorker(std::shared_ptr<FfmpegPlayback::Shared> shared, int threads) {
    auto& s = *shared;
    // The screen comes first: this thread and the decoder's own threads, which it starts and which
    // inherit its priority, take the cores the main and render threads leave.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kDecoderNice);
    MediaDecoder decoder;
    MediaDecoder::Options options;
    options.threads = threads;
    options.audioRate = kAudioRate;
    options.audioChannels = kAudioChannels;
    options.interrupt = &s.stop;
    struct Closer {
        Returns& returns;
        ~Closer() { returns.Close(); }
    } closer{*s.returns};
    std::vector<std::shared_ptr<const void>> spare;
    bool opened = s.liveUrl.empty() ? decoder.Open(s.source, options) : decoder.OpenLive(s.liveUrl, options);
    if (!opened) {
        if (!s.stop)
            s.Push({PlayerEvent::Error, decoder.errorCode(), decoder.error()});
        return;
    }
    {
        std::lock_guard lock(s.mutex);
        s.info = decoder.info();
        s.infoReady = true;
        s.events.push_back({PlayerEvent::MetaDataReady, PlayerError::None, {}});
    }
    bool readySent = false;
    bool skipping = false;
    uint64_t serial = 0;
    double skipBefore = -1;
    int64_t lastNumber = -1;
    std::shared_ptr<VideoFrame> frame;
    AudioChunk chunk;
    for (;;) {
        {
            s.returns->Release(spare);
            std::unique_lock lock(s.mutex);
            s.wake.wait(lock, [&] {
                return s.stop || s.seekPending || s.returns->pending || (!s.eof && s.HasRoom());
            });
            if (s.stop)
                return;
            if (s.returns->pending && !s.seekPending && (s.eof || !s.HasRoom()))
                continue; // buffers to give back, nothing else to do yet
            if (s.lagging != skipping) {
                skipping = s.lagging;
                decoder.SkipNonReferenceFrames(skipping);
            }
            if (s.seekPending) {
                s.seekPending = false;
                serial = s.serial;
                skipBefore = s.seekTarget;
                lastNumber = -1;
                lock.unlock();
                // a live stream is not seekable: frames before the target are skipped as they come
                if (s.liveUrl.empty() && !decoder.Seek(skipBefore) && !s.stop)
                    Log::Warning("[Video]: seek to " + std::to_string(skipBefore) + " s failed");
                continue;
            }
        }
        s.reading = true;
        auto step = decoder.Next(frame, chunk);
        s.reading = false;
        std::lock_guard lock(s.mutex);
        if (s.stop)
            return;
        if (s.seekPending)
            continue; // whatever came out belongs to the old position
        if (step == MediaDecoder::Step::Video) {
            ++s.decoded;
            if (frame->time < skipBefore - kSeekTolerance)
                continue;
            // frames the decoder skipped to catch up were never shown either
            if (lastNumber >= 0 && frame->frameNumber > lastNumber + 1)
                s.dropped += frame->frameNumber - lastNumber - 1;
            lastNumber = frame->frameNumber;
            frame->serial = g_frameSerial.fetch_add(1);
            ReturnThrough(s.returns, *frame);
            s.PushFrame({std::move(frame), serial});
            s.firstOfSerial = true;
            s.DropPassedFrames();
            while (s.frames.size() > 2 && s.frameBytes > FfmpegPlayback::kQueueBytesMax) {
                s.PopFrame();
                ++s.dropped;
            }
            s.peak = std::max(s.peak, static_cast<int>(s.frames.size()));
            s.peakBytes = std::max(s.peakBytes, s.frameBytes);
        } else if (step == MediaDecoder::Step::Audio) {
            double length = static_cast<double>(chunk.samples.size()) / kAudioChannels / kAudioRate;
            if (chunk.time + length < skipBefore)
                continue;
            s.audioQueued += static_cast<int64_t>(chunk.samples.size());
            s.audio.push_back({std::move(chunk), serial});
            if (!s.info.hasVideo)
                s.firstOfSerial = true;
        } else if (step == MediaDecoder::Step::End) {
            s.eof = true;
        } else {
            s.events.push_back({PlayerEvent::Error, decoder.errorCode(), decoder.error()});
            s.eof = true;
            return;
        }
        if (!readySent && s.firstOfSerial) {
            readySent = true;
            s.events.push_back({PlayerEvent::ReadyToPlay, PlayerError::None, {}});
        }
    }
}

} // namespace

FfmpegPlayback::FfmpegPlayback(Config config) : m_config(std::move(config)) {}

FfmpegPlayback::~FfmpegPlayback() {
    Close();
}

void FfmpegPlayback::Open(const std::string& location, bool autoStart) {
    Close();
    if (location != m_location)
        m_refetched = false;
    m_location = location;
    m_shared = std::make_shared<Shared>();
    m_wantPlay = autoStart;
    m_last = std::chrono::steady_clock::now();
    m_live = IsLiveStreamUrl(location);
    if (m_live) {
        m_shared->liveUrl = location;
        m_worker = std::thread(RunWorker, m_shared, m_config.decoderThreads);
        return;
    }
    std::string error;
    auto source =
        m_config.openSource ? m_config.openSource(location, &error) : OpenFileSource(location, &error);
    if (!source) {
        m_failed = true;
        m_shared->events.push_back(
            {PlayerEvent::Error, PlayerError::LoadFailed, "cannot open " + location + ": " + error});
        return;
    }
    m_shared->source = source;
    m_sourceSize = source->Size();
    m_worker = std::thread(RunWorker, m_shared, m_config.decoderThreads);
}

void FfmpegPlayback::Close() {
    if (m_shared) {
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->stop = true;
        }
        m_shared->wake.notify_all();
        if (m_shared->source)
            m_shared->source->Cancel();
    }
    if (m_worker.joinable())
        m_worker.join();
    m_audio.reset();
    m_shared.reset();
    m_info = {};
    m_hasMedia = m_ready = m_failed = m_playing = m_wantPlay = m_finished = m_stalled = false;
    m_startedSent = m_firstFrameSent = m_eof = false;
    m_clock = 0;
    m_newestTime = -1;
    m_serial = 0;
    m_awaitingFrame = true;
    m_awaitingNext = false;
    m_awaitingUpload = false;
    m_frame.reset();
    m_frameLate = false;
    m_next.reset();
    m_later.reset();
    m_stats = {};
    m_peak = 0;
    m_peakBytes = 0;
    m_trailingFor = 0;
    m_sourceSize = -1;
    m_sourceAvailable = 0;
    m_pendingSeek = -1;
    m_live = false;
    m_starvedFor = 0;
}

void FfmpegPlayback::Play() {
    m_wantPlay = true;
    if (m_finished) {
        m_finished = false;
        StartSeek(0);
    }
}

void FfmpegPlayback::Pause() {
    m_wantPlay = false;
    m_playing = false;
    if (m_shared) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->audioPlaying = false;
    }
}

void FfmpegPlayback::Seek(double seconds) {
    if (m_failed || !m_shared)
        return;
    if (!m_hasMedia) {
        m_pendingSeek = seconds; // taken up once the length is known
        return;
    }
    if (std::isfinite(m_info.duration))
        seconds = std::min(seconds, m_info.duration);
    m_finished = false;
    StartSeek(std::max(0.0, seconds));
}

void FfmpegPlayback::StartSeek(double seconds) {
    if (!m_shared)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_serial = ++m_shared->serial;
        m_shared->seekPending = true;
        m_shared->seekTarget = seconds;
        m_shared->ClearFrames();
        m_shared->audio.clear();
        m_shared->audioQueued = 0;
        m_shared->audioRead = 0;
        m_shared->audioClock = seconds;
        m_shared->audioClockValid = false;
        m_shared->audioDry = false;
        m_shared->audioSkipBefore = 0;
        m_shared->audioSkipRuns = false;
        m_shared->lagging = false;
        m_shared->eof = false;
        m_shared->firstOfSerial = false;
    }
    m_shared->wake.notify_all();
    m_clock = seconds;
    m_eof = false;
    m_newestTime = -1;
    m_awaitingFrame = true;
    m_awaitingNext = false;
    m_awaitingUpload = false;
}

void FfmpegPlayback::SetVolume(float volume) {
    if (!m_shared)
        return;
    std::lock_guard lock(m_shared->mutex);
    m_shared->volume = std::clamp(volume, 0.f, 1.f);
}

void FfmpegPlayback::SetMuted(bool muted) {
    if (!m_shared)
        return;
    std::lock_guard lock(m_shared->mutex);
    m_shared->muted = muted;
}

void FfmpegPlayback::SetRate(double rate) {
    m_rate = std::clamp(rate, 0.0, 1000.0);
}

bool FfmpegPlayback::ClockRuns() const {
    // A live stream's clock runs on through a stall: what arrives late is skipped up to it, so the picture
    // comes back at the live edge rather than behind it.
    return m_playing && !m_awaitingFrame && !m_awaitingNext && !m_awaitingUpload && !(m_stalled && !m_live);
}

double FfmpegPlayback::AdvanceClock(double dt, bool audioClock, double audioTime) {
    bool ran = std::exchange(m_clockRan, ClockRuns());
    if (!m_clockRan)
        return m_clock;
    // Sound sets the pace where it plays; otherwise real time does. A slow decoder never slows the
    // clock: what it cannot deliver in time is dropped instead. A clock that starts runs from now, as the
    // sound does: the time since the last update (a long frame, say) passed while it stood.
    double clock = audioClock ? audioTime : m_clock + (ran ? dt : 0) * m_rate;
    return std::max(clock, m_clock);
}

void FfmpegPlayback::Update(std::vector<BackendEvent>& events) {
    if (!m_shared)
        return;
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    auto& s = *m_shared;
    bool openAudio = false;
    bool restart = false;
    bool refetch = false;
    bool sourceWaiting = m_live ? s.reading.load() : s.source && s.source->Waiting();
    if (s.source)
        m_sourceAvailable = s.source->Available();
    {
        std::lock_guard lock(s.mutex);
        for (auto& e : s.events) {
            if (e.event == PlayerEvent::MetaDataReady) {
                m_info = s.info;
                m_hasMedia = true;
                openAudio = m_info.hasAudio;
            } else if (e.event == PlayerEvent::ReadyToPlay) {
                m_ready = true;
            } else if (e.event == PlayerEvent::Error) {
                if (!m_refetched && !m_firstFrameSent && e.error != PlayerError::None && s.source &&
                    s.source->DropIfBroken()) {
                    refetch = true;
                    break;
                }
                m_failed = true;
            }
            events.push_back(std::move(e));
        }
        s.events.clear();
        m_stats.decoded = s.decoded;
        m_peak = s.peak;
        m_peakBytes = s.peakBytes;

        m_playing = m_wantPlay && m_ready && !m_failed && !m_finished;
        // Audio that ran dry (the decoder is late) leaves the clock to real time until the output takes sound
        // again: sound that is only queued may lie wholly behind the clock and be left out.
        if (m_playing && s.audioClockValid && s.audio.empty() && !s.eof)
            s.audioDry = true;
        bool audioClock = m_info.hasAudio && m_rate == 1 && !(s.eof && s.audio.empty()) && !s.audioDry;
        if (m_awaitingNext) {
            // the second picture after the first is waited for a frame's time at most
            double frameTime = m_info.frameRate > 0 ? 1 / m_info.frameRate : 0.04;
            if (!s.StartWaits(m_serial) ||
                (m_nextSince && std::chrono::duration<double>(now - *m_nextSince).count() >= frameTime))
                m_awaitingNext = false;
        }
        if (m_awaitingUpload && !m_awaitingNext) {
            if (!m_uploadSince)
                m_uploadSince = now;
            // the queue as it is now: m_next is the last update's, and may be empty while the next came since
            auto next = std::find_if(s.frames.begin(), s.frames.end(),
                                     [this](const auto& f) { return f.serial == m_serial; });
            // the first picture had an update's time to be drawn: without the upload thread, no wait
            if (!m_frame || !m_frame->onGpu || next == s.frames.end() || next->frame->onGpu ||
                std::chrono::duration<double>(now - *m_uploadSince).count() >= kStartUploadWait)
                m_awaitingUpload = false;
        }
        bool audioPlays =
            m_playing && m_rate == 1 && !m_awaitingFrame && !m_awaitingNext && !m_awaitingUpload;
        if (audioPlays && !s.audioPlaying)
            s.audioClockAt = now; // the sound stood still until now
        s.audioPlaying = audioPlays;
        if (m_rate != 1)
            while (!s.audio.empty() && s.audio.front().chunk.time < m_clock) {
                s.audioQueued -= static_cast<int64_t>(s.audio.front().chunk.samples.size() - s.audioRead);
                s.audio.pop_front();
                s.audioRead = 0;
            }
        while (!s.frames.empty() && s.frames.front().serial != m_serial)
            s.PopFrame();
        if (!s.frames.empty())
            m_newestTime = s.frames.back().frame->time;
        m_eof = s.eof && s.serial == m_serial;
        // An output takes sound in chunks (10 ms and more, later on a loaded machine): between them the
        // clock moves on with real time, up to the length of the last chunk, so frames fall due one by one
        // rather than in pairs at each take.
        double audioTime = s.audioClock;
        if (s.audioClockValid)
            audioTime += std::clamp(std::chrono::duration<double>(now - s.audioClockAt).count(), 0.0,
                                    std::max(s.audioPulled, kAudioSmoothMin));
        m_clock = AdvanceClock(dt, audioClock && s.audioClockValid, audioTime);
        if (s.audioDry) {
            s.audioSkipBefore = m_clock;
            s.audioSkipAt = now;
            s.audioSkipRuns = ClockRuns();
        }

        std::shared_ptr<VideoFrame> shown;
        int popped = 0;
        // A seek asked before the length was known goes first: nothing of the start is shown before it.
        bool seekWaits = m_pendingSeek >= 0;
        if (m_awaitingFrame && !s.frames.empty() && !seekWaits) {
            // The first frame after an open or a seek shows at once, also while paused.
            shown = s.PopFrame();
            popped = 1;
            m_awaitingFrame = false;
            m_awaitingNext = s.StartWaits(m_serial);
            m_nextSince.reset();
            // only a new size or kind gets new planes (slow to make): a seek in the same picture reuses them
            m_awaitingUpload = !m_frame || m_frame->width != shown->width ||
                               m_frame->height != shown->height || m_frame->format != shown->format;
            m_uploadSince.reset();
            // a live stream's times count from the publisher's start, not from when this player joined
            if (m_live)
                m_clock = std::max(m_clock, shown->time);
        }
        // the wait for the picture after the next counts from when the next came
        if (m_awaitingNext && !m_nextSince && s.QueuedOf(m_serial) > 0)
            m_nextSince = now;
        while (!seekWaits && !s.frames.empty() && s.frames.front().frame->time <= m_clock) {
            shown = s.PopFrame();
            ++popped;
        }
        if (popped > 1)
            m_stats.dropped += popped - 1;
        m_stats.dropped += std::exchange(s.dropped, 0);
        double interval = m_info.frameRate > 0 ? 1 / m_info.frameRate : 0.04;
        if (shown) {
            // the picture before never reached the screen (the renderer drew around it): dropped
            if (m_frame && m_frame->drawnAround && !m_frame->drawn) {
                --m_stats.shown;
                m_stats.late -= m_frameLate;
                ++m_stats.dropped;
            }
            m_frameLate = shown->time < m_clock - 1.5 * interval;
            m_stats.late += m_frameLate;
            ++m_stats.shown;
            m_frame = std::move(shown);
        }
        // Behind: the newest picture the decoder made trails the clock by more than two frames, for
        // more than half a second on end.
        double newest = !s.frames.empty() ? s.frames.back().frame->time : m_frame ? m_frame->time : m_clock;
        bool trailing = m_playing && m_info.hasVideo && !m_eof && !m_awaitingFrame && !m_stalled &&
                        newest < m_clock - 2 * interval;
        m_trailingFor = trailing ? m_trailingFor + dt : 0;
        m_stats.behind = m_trailingFor > 0.5;
        m_stats.lag = m_frame && m_playing ? std::max(0.0, m_clock - m_frame->time - interval) : 0;
        s.lagging = trailing;
        m_next = !s.frames.empty() && s.frames.front().serial == m_serial ? s.frames.front().frame : nullptr;
        m_later =
            m_next && s.frames.size() > 1 && s.frames[1].serial == m_serial ? s.frames[1].frame : nullptr;
        if (!m_info.hasVideo && m_awaitingFrame && s.firstOfSerial)
            m_awaitingFrame = false;

        bool drained = s.frames.empty() && s.audio.empty();
        bool starved = m_info.hasVideo ? s.frames.empty() : s.audio.empty();
        bool stalled = m_playing && !m_eof && starved && sourceWaiting;
        // A live stream's frames come just in time, so its queue runs dry between them: only a wait of
        // kLiveStallAfter seconds counts.
        if (m_live) {
            m_starvedFor = stalled ? m_starvedFor + dt : 0;
            stalled = m_stalled ? stalled : m_starvedFor >= kLiveStallAfter;
        }
        if (stalled != m_stalled) {
            m_stalled = stalled;
            events.push_back(
                {stalled ? PlayerEvent::Stalled : PlayerEvent::Unstalled, PlayerError::None, {}});
        }
        if (m_playing && m_eof && drained && !m_awaitingFrame) {
            double end = std::isfinite(m_info.duration) ? m_info.duration : m_clock;
            double frameLength = m_info.frameRate > 0 ? 1 / m_info.frameRate : 0;
            bool atEnd = !m_info.hasVideo || !m_frame || m_clock >= m_frame->time + frameLength - 1e-6;
            if (atEnd) {
                if (m_loop) {
                    restart = true;
                } else {
                    m_finished = true;
                    m_playing = false;
                    s.audioPlaying = false;
                    m_clock = std::max(m_clock, end);
                    events.push_back({PlayerEvent::FinishedPlaying, PlayerError::None, {}});
                }
            }
        }
    }
    s.wake.notify_all();
    if (refetch) {
        Log::Info("[Video]: " + m_location + " was stored broken; fetching it again");
        m_refetched = true;
        Open(m_location, m_wantPlay);
        return;
    }
    if (restart)
        StartSeek(0);
    if (m_hasMedia && m_pendingSeek >= 0)
        Seek(std::exchange(m_pendingSeek, -1.0));
    if (openAudio && !m_audio) {
        auto shared = m_shared;
        AudioOutput::Pull pull = [shared](int16_t* out, int n) { shared->Pull(out, n); };
        m_audio = m_config.makeAudio
                      ? m_config.makeAudio(kAudioRate, kAudioChannels, std::move(pull))
                      : StartAudioOutput(m_config.audio, kAudioRate, kAudioChannels, std::move(pull));
    }
    if (m_playing && !m_startedSent) {
        m_startedSent = true;
        events.push_back({PlayerEvent::Started, PlayerError::None, {}});
    }
    if (m_frame && !m_firstFrameSent) {
        m_firstFrameSent = true;
        events.push_back({PlayerEvent::FirstFrameReady, PlayerError::None, {}});
    }
}

PlaybackState FfmpegPlayback::state() const {
    PlaybackState st;
    st.hasMedia = m_hasMedia;
    st.hasPlaybackControl = m_hasMedia && !m_failed;
    st.duration = m_hasMedia ? m_info.duration : 0;
    st.position = std::isfinite(st.duration) ? std::clamp(m_clock, 0.0, st.duration) : m_clock;
    st.playing = m_playing;
    st.stalled = m_stalled;
    st.finished = m_finished;
    st.width = m_info.width;
    st.height = m_info.height;
    st.frameRate = m_info.frameRate;
    st.hasAudio = m_info.hasAudio;
    st.stats = m_stats;
    st.framesQueuedPeak = m_peak;
    st.queuedBytesPeak = m_peakBytes;
    if (m_hasMedia && std::isfinite(m_info.duration)) {
        double share = m_sourceSize > 0 ? static_cast<double>(m_sourceAvailable) / m_sourceSize : 1.0;
        st.buffered = {{0, m_info.duration * std::clamp(share, 0.0, 1.0)}};
        if (m_info.seekable)
            st.seekable = {{0, m_info.duration}};
    } else if (m_hasMedia) {
        st.seekable = {{0, std::max(0.0, m_newestTime)}};
        st.buffered = st.seekable;
    }
    return st;
}

} // namespace engine::video
