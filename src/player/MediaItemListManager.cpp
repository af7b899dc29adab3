/*
 * Finds the scene's play queue on first use, keeps it for later calls and forgets it when that
 * same component is destroyed.
 */
#include "player/MediaItemListManager.h"

namespace vr {

ENGINE_COMPONENT(MediaItemListManager)

namespace {
engine::Ref<MediaItemListManager> g_instance;
}

MediaItemListManager* MediaItemListManager::Instance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<MediaItemListManager>(true);
    return g_instance.get();
}

void MediaItemListManager::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

} // namespace vr
