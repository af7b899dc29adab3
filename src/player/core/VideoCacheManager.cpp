#include "player/core/VideoCacheManager.h"

#include "engine/core/LastInstance.h"

namespace vr {

ENGINE_COMPONENT(VideoCacheManager)

VideoCacheManager* VideoCacheManager::Instance() {
    auto& slot = engine::LastInstance<VideoCacheManager>();
    if (!slot)
        slot = engine::SceneObject::FindObjectOfType<VideoCacheManager>(true);
    return slot.get();
}

} // namespace vr
