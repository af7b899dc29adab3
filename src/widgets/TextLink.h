// Clickable spans of a rich-text label whose link ids start with "@" (user names in the live chat).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace vr {

class TextLink final : public engine::Component, public engine::PointerClickHandler {
public:
    // The label's TextLink, added when missing.
    static TextLink* Get(engine::Text* label);
    // A link span around the content, coloured when a colour (hex digits) is given. The content is
    // escaped, so text a user wrote cannot add tags or links of its own.
    static std::string GetLinkText(const std::string& id, const std::string& content,
                                   const std::string& color);

    void SetClickLinkEvent(std::function<void(const std::string&)> callback) {
        onClickLink = std::move(callback);
    }

    std::function<void(const std::string&)> onClickLink;

    void OnPointerClick(const engine::PointerEvent& e) override;
};

} // namespace vr
