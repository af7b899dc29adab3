#include "player/core/VideoCacheManager.h"

#include "engine/core/LastInstance.h"

namespace vr {

ENGINE_COMPONENT(VideoCacheManager)

VideoCacheManager* VideoCacheManager::Instance() {
    return engine::KeptOrFound<VideoCacheManager>();
}

} // namespace vr
