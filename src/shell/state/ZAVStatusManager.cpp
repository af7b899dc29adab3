/*
 * The shared object comes from the current engine's services, not a static.
 */
#include "shell/state/ZAVStatusManager.h"

#include "engine/core/Engine.h"

namespace vr {

ZAVStatusManager& ZAVStatusManager::Instance() {
    return engine::Engine::Current().Service<ZAVStatusManager>();
}

} // namespace vr
