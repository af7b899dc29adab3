// Where the start scene's windows stand.
#pragma once

namespace engine {
class Component;
}

namespace vr {

// Keeps a window at the main camera's height while it stands in the world; a window on a screen canvas
// follows the screen instead.
void KeepAtCameraHeight(engine::Component& window);

} // namespace vr
