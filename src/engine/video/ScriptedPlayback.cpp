/*
 * Plays no media: a test queues events with Emit and sets the state fields, and Update applies
 * both when the player polls. While a ScriptedVideo lives, its factory supplies VideoSystem's
 * backends and lists the live ones, so a test can reach the newest through last().
 */
#include "engine/video/ScriptedPlayback.h"

#include "engine/core/Time.h"
#include "engine/video/VideoSystem.h"

#include <algorithm>
#include <cmath>

namespace engine::video {

void ScriptedPlayback::Emit(PlayerEvent event, PlayerError error, std::string message) {
    m_pending.push_back({event, error, std::move(message)});
}

void ScriptedPlayback::Open(const std::string& where, bool start) {
    location = where;
    autoStart = start;
    wantsPlay = start;
    ++opens;
    scripted.hasMedia = scripted.hasPlaybackControl = scripted.finished = scripted.stalled = false;
    scripted.position = 0;
    shownFrame.reset();
    m_pending.clear();
}

// Unlike Open, which keeps the scripted duration and size, this resets the whole state.
void ScriptedPlayback::Close() {
    ++closes;
    scripted = {};
    shownFrame.reset();
    wantsPlay = false;
    m_pending.clear();
}

void ScriptedPlayback::Seek(double seconds) {
    seeks.push_back(seconds);
    scripted.position = std::max(0.0, seconds);
    // FinishedPlaying also cleared wantsPlay, so seeking back does not by itself resume playback.
    scripted.finished = false;
}

void ScriptedPlayback::Update(std::vector<BackendEvent>& events) {
    for (auto& e : std::exchange(m_pending, {})) {
        switch (e.event) {
        case PlayerEvent::MetaDataReady:
            scripted.hasMedia = true;
            break;
        case PlayerEvent::ReadyToPlay:
            scripted.hasMedia = scripted.hasPlaybackControl = true;
            break;
        case PlayerEvent::FinishedPlaying:
            scripted.finished = true;
            wantsPlay = false;
            break;
        case PlayerEvent::Stalled:
            scripted.stalled = true;
            break;
        case PlayerEvent::Unstalled:
            scripted.stalled = false;
            break;
        default:
            break;
        }
        events.push_back(std::move(e));
    }
    // Worked out after the events, so a ReadyToPlay delivered in this call already moves the
    // clock.
    scripted.playing = wantsPlay && scripted.hasPlaybackControl && !scripted.finished;
    if (clockRuns && scripted.playing && !scripted.stalled) {
        scripted.position += Time::unscaledDeltaTime() * rate;
        // At 9.95 of 10 s, a 0.1 s step stops at 10; FinishedPlaying still has to be emitted by
        // the script. Zero or infinite durations set no limit.
        if (std::isfinite(scripted.duration) && scripted.duration > 0)
            scripted.position = std::min(scripted.position, scripted.duration);
    }
}

PlaybackState ScriptedPlayback::state() const {
    return scripted;
}

ScriptedPlayback::~ScriptedPlayback() {
    // The lock fails once the ScriptedVideo is gone, so a playback may outlive it.
    if (auto list = m_list.lock())
        std::erase(*list, this);
}

ScriptedVideo::ScriptedVideo() : m_live(std::make_shared<std::vector<ScriptedPlayback*>>()) {
    VideoSystem::SetBackendFactory([this]() -> std::unique_ptr<PlaybackBackend> {
        auto playback = std::make_unique<ScriptedPlayback>();
        playback->m_list = m_live;
        // Not owning: the caller gets the playback, whose destructor removes this entry.
        m_live->push_back(playback.get());
        ++m_made;
        return playback;
    });
}

ScriptedVideo::~ScriptedVideo() {
    // The factory captured this, so it must not outlast the object.
    VideoSystem::SetBackendFactory(nullptr);
}

ScriptedPlayback* ScriptedVideo::last() const {
    return m_live->empty() ? nullptr : m_live->back();
}

} // namespace engine::video
