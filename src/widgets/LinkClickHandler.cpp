/*
 * Asks the label on its own object which link lies under the click and passes it to onLinkClicked;
 * without a label or a hit, nothing is raised.
 */
#include "widgets/LinkClickHandler.h"

#include "engine/ui/Text.h"

namespace vr {

ENGINE_COMPONENT(LinkClickHandler)

void LinkClickHandler::Awake() {
    textComponent = GetComponent<engine::Text>();
}

void LinkClickHandler::OnPointerClick(const engine::PointerEvent& e) {
    if (!textComponent)
        return;
    if (std::optional<std::string> link = textComponent->LinkAtScreenPoint(e.position))
        onLinkClicked.Invoke(*link);
}

} // namespace vr
