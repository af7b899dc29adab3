/*
 * Copies its own object's position to Panel3d once at start, then deactivates itself even if no
 * panel is set.
 */
#include "player/menus/RemoveScreenLock.h"

#include "engine/core/SceneObject.h"

namespace vr {

ENGINE_COMPONENT(RemoveScreenLock)

void RemoveScreenLock::Start() {
    if (auto* panel = Panel3d.get())
        panel->transform().SetPosition(sceneObject()->transform().position());
    sceneObject()->SetActive(false);
}

} // namespace vr
