/*
 * Opens the configured address on pointer release; an empty address does nothing.
 */
#include "widgets/JumpWebUrlController.h"

#include "engine/app/Application.h"

namespace vr {

ENGINE_COMPONENT(JumpWebUrlController)

void JumpWebUrlController::OnPointerUp(const engine::PointerEvent&) {
    if (!url.empty())
        engine::Application::OpenURL(url);
}

} // namespace vr
