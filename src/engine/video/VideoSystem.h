// Process-wide choices of the video player: which playback a new player gets (FFmpeg, or a scripted
// one a test installs), where audio goes, decoder threads, and the media cache. Main thread only.
#pragma once

#include "engine/video/AudioOutput.h"
#include "engine/video/MediaCache.h"
#include "engine/video/PlaybackBackend.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace engine::video {

class VideoSystem final {
public:
    using BackendFactory = std::function<std::unique_ptr<PlaybackBackend>()>;
    using FetcherFactory = std::function<std::unique_ptr<StreamFetcher>()>;

    // Null: FFmpeg playback.
    static void SetBackendFactory(BackendFactory factory);
    static std::unique_ptr<PlaybackBackend> CreateBackend();
    static std::unique_ptr<PlaybackBackend> CreateFfmpegBackend();

    static void SetAudioOutput(AudioOutputKind kind);
    static AudioOutputKind audioOutput();
    // 0: the decoder's own choice.
    static void SetDecoderThreads(int threads);
    static int decoderThreads();

    // How the media cache reaches HTTP; the platform layer registers its client here.
    static void SetFetcherFactory(FetcherFactory factory);
    // Made on first use, in the folder given (by default "cache/media" beside the data folder).
    static void SetMediaCacheFolder(std::filesystem::path folder);
    static MediaCache& mediaCache();
    // Where the media cache keeps its files, whether or not it has been made yet.
    static std::filesystem::path mediaCacheFolder();

    // Ends the media cache's downloads and restores the defaults (the fetcher factory stays).
    static void Reset();
};

} // namespace engine::video
