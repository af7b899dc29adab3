/*
 * Announces play and pause of the main video as events, reports the playback position and empties
 * the media cache. Play and Pause change their state before dispatching, so listeners already see
 * the new value.
 */
#include "player/MediaController.h"

#include "engine/app/Settings.h"
#include "engine/video/VideoSystem.h"
#include "player/VESKFileUtil.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/state/VESKCommonUtil.h"
#include "shell/state/ZAVStatusManager.h"

#include <nlohmann/json.hpp>

namespace vr {

ENGINE_COMPONENT(MediaController)

namespace {
engine::Ref<MediaController> g_instance;
}

MediaController* MediaController::Instance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<MediaController>(true);
    return g_instance.get();
}

// Only a user's choice changes the stored status, to 1 here and 2 in Pause; other calls leave the
// last choice in place. The event goes out even when the video is already playing.
void MediaController::Play(bool userChoice) {
    m_playing = true;
    if (userChoice)
        ZAVStatusManager::Instance().MediaPlayStatus = 1;
    EventDispatcher::Instance().dispatchEvent(EventName::VESK_MEDIA_PLAY);
}

void MediaController::Pause(bool userChoice) {
    m_playing = false;
    if (userChoice)
        ZAVStatusManager::Instance().MediaPlayStatus = 2;
    EventDispatcher::Instance().dispatchEvent(EventName::VESK_MEDIA_PAUSE);
}

void MediaController::Next() {}

double MediaController::GetCurrentTime() const {
    auto* player = MediaPlayerObj.get();
    if (!player || !player->hasPlaybackControl())
        return 0;
    double t = player->position();
    return t > 0 ? t : 0;
}

void MediaController::ClearAllMediaCacheResource() {
    std::string listed = engine::Settings::GetString("CACHE_MEDIA_PATHS");
    if (listed.empty())
        return;
    // Parsed without exceptions: if the stored text is damaged or no array, the streams are
    // skipped, but the key is still deleted and the folder emptied.
    auto paths = nlohmann::json::parse(listed, nullptr, false);
    if (paths.is_array())
        for (const auto& path : paths)
            if (path.is_string())
                engine::video::VideoSystem::mediaCache().Remove(path.get<std::string>());
    engine::Settings::DeleteKey("CACHE_MEDIA_PATHS");
    VESKFileUtil::CleanCache(VESKCommonUtil::CACHE_SAVE_PATH());
}

void MediaController::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

} // namespace vr
