/*
 * Holds the process-wide video settings and builds playbacks and the media cache from them.
 * CreateBackend asks the installed factory, or else makes an FFmpeg playback with the decoder
 * threads and audio kind set at that moment. Such a playback reads http(s) addresses through the
 * media cache and other locations as files. The cache is made on first use, with the folder and
 * fetcher in force then.
 */
#include "engine/video/VideoSystem.h"

#include "engine/app/Application.h"
#include "engine/video/FfmpegPlayback.h"

namespace engine::video {

namespace {

struct Settings {
    VideoSystem::BackendFactory backends;
    AudioOutputKind audio{AudioOutputKind::DeviceOrSilent};
    int threads{0};
    std::filesystem::path cacheFolder;
    std::unique_ptr<MediaCache> cache;
};

Settings& S() {
    static Settings s;
    return s;
}

// Kept apart from Settings, so a registered client stays through Reset.
VideoSystem::FetcherFactory& Fetchers() {
    static VideoSystem::FetcherFactory f;
    return f;
}

} // namespace

bool IsHttpUrl(std::string_view path) {
    return path.starts_with("http://") || path.starts_with("https://");
}

bool IsLiveStreamUrl(std::string_view path) {
    if (path.starts_with("rtmp://") || path.starts_with("rtmps://"))
        return true;
    if (!IsHttpUrl(path))
        return false;
    // Cuts query and fragment before the ending is compared: "live.m3u8?x=1" is tested as
    // "live.m3u8".
    std::string_view bare = path.substr(0, path.find_first_of("?#"));
    return bare.ends_with(".m3u8") || bare.ends_with(".flv");
}

void VideoSystem::SetBackendFactory(BackendFactory factory) {
    S().backends = std::move(factory);
}

std::unique_ptr<PlaybackBackend> VideoSystem::CreateBackend() {
    return S().backends ? S().backends() : CreateFfmpegBackend();
}

std::unique_ptr<PlaybackBackend> VideoSystem::CreateFfmpegBackend() {
    FfmpegPlayback::Config config;
    config.decoderThreads = S().threads;
    config.audio = S().audio;
    config.openSource = [](const std::string& location, std::string* error) -> std::shared_ptr<ByteSource> {
        // The cache is looked up when a source opens, not when the playback is made, so a folder
        // set in between counts.
        if (IsHttpUrl(location))
            return mediaCache().OpenStream(location, error);
        return OpenFileSource(location, error);
    };
    return std::make_unique<FfmpegPlayback>(std::move(config));
}

void VideoSystem::SetAudioOutput(AudioOutputKind kind) {
    S().audio = kind;
}
AudioOutputKind VideoSystem::audioOutput() {
    return S().audio;
}
void VideoSystem::SetDecoderThreads(int threads) {
    S().threads = std::max(0, threads);
}
int VideoSystem::decoderThreads() {
    return S().threads;
}

void VideoSystem::SetFetcherFactory(FetcherFactory factory) {
    // A cache already made keeps its fetcher; the new factory serves the next one made.
    Fetchers() = std::move(factory);
}

void VideoSystem::SetMediaCacheFolder(std::filesystem::path folder) {
    S().cacheFolder = std::move(folder);
    // Ends references handed out by mediaCache(); its next call makes a cache in the new folder.
    S().cache.reset();
}

std::filesystem::path VideoSystem::mediaCacheFolder() {
    auto& s = S();
    if (s.cache)
        return s.cache->folder();
    return s.cacheFolder.empty()
               ? std::filesystem::path(Application::persistentDataParentPath()) / "cache" / "media"
               : s.cacheFolder;
}

MediaCache& VideoSystem::mediaCache() {
    auto& s = S();
    if (!s.cache) {
        auto folder = mediaCacheFolder();
        // Without a factory the cache is given a null fetcher.
        s.cache = std::make_unique<MediaCache>(folder, Fetchers() ? Fetchers()() : nullptr);
    }
    return *s.cache;
}

void VideoSystem::Reset() {
    auto& s = S();
    s.cache.reset();
    s.backends = nullptr;
    s.audio = AudioOutputKind::DeviceOrSilent;
    s.threads = 0;
    s.cacheFolder.clear();
}

} // namespace engine::video
