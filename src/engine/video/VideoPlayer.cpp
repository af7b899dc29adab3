/*
 * Drives one playback backend and relays what happens in it as events. Open closes the old media,
 * makes the backend on first use and hands it the path and the stored settings; a close keeps the
 * backend for the next open. Update gathers the errors found while opening, then the backend's
 * events, and raises them in that order. The getters read the backend's state, or empty defaults
 * while nothing is open. m_openSerial changes with each open, close and destruction, which tells a
 * running delivery that its media is gone.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/video/VideoSystem.h"

#include <algorithm>
#include <filesystem>

namespace engine::video {

ENGINE_COMPONENT(VideoPlayer)

std::string_view PlayerEventName(PlayerEvent e) {
    switch (e) {
    case PlayerEvent::MetaDataReady:
        return "MetaDataReady";
    case PlayerEvent::ReadyToPlay:
        return "ReadyToPlay";
    case PlayerEvent::Started:
        return "Started";
    case PlayerEvent::FirstFrameReady:
        return "FirstFrameReady";
    case PlayerEvent::Stalled:
        return "Stalled";
    case PlayerEvent::Unstalled:
        return "Unstalled";
    case PlayerEvent::FinishedPlaying:
        return "FinishedPlaying";
    case PlayerEvent::Closing:
        return "Closing";
    case PlayerEvent::Error:
        return "Error";
    case PlayerEvent::PlaylistItemChanged:
        return "PlaylistItemChanged";
    }
    return "?";
}

std::string ResolveMediaPath(const MediaPath& path) {
    // With operator/, an absolute path.path would replace the streaming assets folder instead of
    // being appended to it.
    if (path.kind == PathKind::RelativeToStreamingAssets)
        return (std::filesystem::path(Application::streamingAssetsPath()) / path.path).string();
    if (path.path.starts_with("file://"))
        return path.path.substr(7);
    return path.path;
}

void VideoPlayer::Open(const MediaPath& path, bool start) {
    Close();
    if (m_open)
        return; // a Closing listener opened something else meanwhile
    m_path = path;
    m_open = true;
    ++m_openSerial;
    m_error = PlayerError::None;
    m_errorMessage.clear();
    if (path.path.empty()) {
        // Queued rather than raised, so the caller sees the error with the next Update, as it does
        // backend errors. m_open must already be true for that, since Update delivers nothing
        // while closed.
        m_early.push_back({PlayerEvent::Error, PlayerError::LoadFailed, "no path to open"});
        return;
    }
    if (!m_backend)
        m_backend = VideoSystem::CreateBackend();
    m_backend->Open(ResolveMediaPath(path), start);
    // Handed over on each open, because the setters may have run before there was a backend.
    m_backend->SetLooping(m_loop);
    m_backend->SetMuted(m_muted);
    m_backend->SetVolume(m_volume);
    m_backend->SetRate(m_rate);
}

void VideoPlayer::Play() {
    // Unlike the settings below, a call made while closed is not remembered.
    if (m_backend && m_open)
        m_backend->Play();
}

void VideoPlayer::Pause() {
    if (m_backend && m_open)
        m_backend->Pause();
}

void VideoPlayer::Seek(double seconds) {
    if (m_backend && m_open)
        m_backend->Seek(seconds);
}

void VideoPlayer::SetLooping(bool loop) {
    m_loop = loop;
    if (m_backend)
        m_backend->SetLooping(loop);
}

void VideoPlayer::SetMuted(bool muted) {
    m_muted = muted;
    if (m_backend)
        m_backend->SetMuted(muted);
}

void VideoPlayer::SetVolume(float volume) {
    // 1.5 is stored as 1 and -0.2 as 0, and the backend gets the stored value.
    m_volume = std::clamp(volume, 0.f, 1.f);
    if (m_backend)
        m_backend->SetVolume(m_volume);
}

void VideoPlayer::SetPlaybackRate(float rate) {
    m_rate = std::max(0.f, rate);
    if (m_backend)
        m_backend->SetRate(m_rate);
}

void VideoPlayer::Close() {
    if (!m_open)
        return;
    // Cleared before Closing is raised: a listener then sees a closed player, may open other
    // media, and a nested Close returns at once.
    m_open = false;
    ++m_openSerial;
    m_early.clear();
    if (m_backend)
        m_backend->Close();
    // Raised directly, not with the next Update, so listeners run inside Close.
    Raise(PlayerEvent::Closing);
}

PlaybackState VideoPlayer::State() const {
    // The backend outlives a close, so m_open is tested too; otherwise old media would still be
    // reported.
    return m_backend && m_open ? m_backend->state() : PlaybackState{};
}

bool VideoPlayer::hasMedia() const {
    return State().hasMedia;
}
bool VideoPlayer::hasPlaybackControl() const {
    return State().hasPlaybackControl;
}
double VideoPlayer::duration() const {
    return State().duration;
}
double VideoPlayer::position() const {
    return State().position;
}
TimeRanges VideoPlayer::bufferedRanges() const {
    return State().buffered;
}
TimeRanges VideoPlayer::seekableRanges() const {
    return State().seekable;
}
bool VideoPlayer::isPlaying() const {
    return State().playing;
}
bool VideoPlayer::isStalled() const {
    return State().stalled;
}
bool VideoPlayer::isFinished() const {
    return State().finished;
}
int VideoPlayer::videoWidth() const {
    return State().width;
}
int VideoPlayer::videoHeight() const {
    return State().height;
}
double VideoPlayer::frameRate() const {
    return State().frameRate;
}
DecodeStats VideoPlayer::stats() const {
    return State().stats;
}
int VideoPlayer::framesQueuedPeak() const {
    return State().framesQueuedPeak;
}
size_t VideoPlayer::queuedBytesPeak() const {
    return State().queuedBytesPeak;
}
std::shared_ptr<const VideoFrame> VideoPlayer::nextFrame() const {
    return m_backend && m_open ? m_backend->nextFrame() : nullptr;
}
std::shared_ptr<const VideoFrame> VideoPlayer::laterFrame() const {
    return m_backend && m_open ? m_backend->laterFrame() : nullptr;
}
std::shared_ptr<const VideoFrame> VideoPlayer::currentFrame() const {
    return m_backend && m_open ? m_backend->frame() : nullptr;
}

void VideoPlayer::Raise(PlayerEvent e, PlayerError error) {
    events.Invoke(*this, e, error);
}

void VideoPlayer::Start() {
    // A path from the template replaces one set in code before Start.
    if (!m_fieldPath.empty())
        media.path = m_fieldPath;
    // Media opened before Start stays open.
    if (!media.path.empty() && !m_open)
        Open(media, autoStart);
}

void VideoPlayer::Update() {
    if (!m_open)
        return;
    // Emptying m_early here delivers its errors once, ahead of the backend's events.
    std::vector<BackendEvent> happened = std::exchange(m_early, {});
    if (m_backend)
        m_backend->Update(happened);
    // A listener may close, reopen or destroy this player: what is left then belongs to old media.
    Ref<VideoPlayer> self(this);
    uint64_t serial = m_openSerial;
    for (auto& e : happened) {
        // self comes first, since m_openSerial may not be read once the player is destroyed. If a
        // listener reopens at serial 3, Close makes it 4 and Open 5, so the remaining events are
        // dropped.
        if (!self || m_openSerial != serial)
            return;
        if (e.event == PlayerEvent::Error) {
            // Stored before the event is raised, so a listener can read lastErrorMessage().
            m_error = e.error;
            m_errorMessage = e.message;
            Log::Warning("[Video]: " + m_path.path + ": " + e.message);
        } else if (e.event == PlayerEvent::Stalled || e.event == PlayerEvent::Unstalled) {
            Log::Info("[Video]: " + m_path.path +
                      (e.event == PlayerEvent::Stalled ? " stalled" : " plays on"));
        }
        Raise(e.event, e.error);
    }
}

void VideoPlayer::OnDestroy() {
    // No events while the object goes away; the worker ends here.
    m_open = false;
    // Ends a delivery in Update that is still running when a listener destroys the player.
    ++m_openSerial;
    m_backend.reset();
}

} // namespace engine::video
