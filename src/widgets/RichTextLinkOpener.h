// Opens the web address of the link clicked in its rich-text label.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

#include <optional>
#include <string>

namespace vr {

class RichTextLinkOpener final : public engine::Component, public engine::PointerClickHandler {
public:
    // The link under a screen point of the object's label, if any.
    static std::optional<std::string> LinkAt(engine::SceneObject& object, engine::Vec2 screen);
    // Opens only http and https addresses: a label may carry text of any origin.
    static bool OpenWebAddress(const std::string& address);
    static bool IsWebAddress(const std::string& address);

    void OnPointerClick(const engine::PointerEvent& e) override;
};

} // namespace vr
