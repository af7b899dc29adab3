#include "widgets/VESKKRLLink.h"

#include "engine/ui/Selectable.h"
#include "widgets/RichTextLinkOpener.h"

namespace vr {

ENGINE_COMPONENT(VESKKRLLink)

void VESKKRLLink::Start() {
    // the label receives pointer presses only through a selectable
    if (!GetComponent<engine::Selectable>())
        sceneObject()->AddComponent<engine::Selectable>();
}

void VESKKRLLink::OnPointerUp(const engine::PointerEvent& e) {
    if (auto link = RichTextLinkOpener::LinkAt(*sceneObject(), e.position))
        RichTextLinkOpener::OpenWebAddress(*link);
}

} // namespace vr
