// Reports the id of the link clicked in its rich-text label.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"

#include <string>

namespace engine {
class Text;
}

namespace vr {

class LinkClickHandler final : public engine::Component, public engine::PointerClickHandler {
public:
    using LinkClickedEvent = engine::Event<std::string>;

    LinkClickedEvent onLinkClicked;
    engine::Ref<engine::Text> textComponent;

    void Awake() override;
    void OnPointerClick(const engine::PointerEvent& e) override;
};

} // namespace vr
