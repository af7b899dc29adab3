/*
 * Moves a window to the camera's height only if its root canvas stands in the world; with no
 * canvas found, nothing moves.
 */
#include "shell/windows/WindowPattern.h"

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "widgets/VESKPositionUtil.h"

namespace vr {

void KeepAtCameraHeight(engine::Component& window) {
    auto* canvas = window.GetComponentInParent<engine::Canvas>();
    if (canvas && canvas->rootCanvas()->renderMode == engine::CanvasMode::World)
        VESKPositionUtil::FixPositionYWithMainCamera(window.transform());
}

} // namespace vr
