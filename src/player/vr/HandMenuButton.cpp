#include "player/vr/HandMenuButton.h"

#include "player/vr/GlobleEventControl.h"
#include "player/vr/XRControllerButtonWatcher.h"

namespace vr {

ENGINE_COMPONENT(HandMenuButton)

void HandMenuButton::Start() {
    auto* watcher = GetComponent<XRControllerButtonWatcher>();
    if (!watcher)
        return;
    // the click panel's owner is looked up at the press: a scene may make it after this woke
    watcher->OnInputDown = [] {
        if (GlobleEventControl* clicks = GlobleEventControl::instence())
            clicks->onClick();
    };
}

} // namespace vr
