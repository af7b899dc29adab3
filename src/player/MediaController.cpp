#include "player/MediaController.h"

#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/state/ZAVStatusManager.h"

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

void MediaController::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

} // namespace vr
