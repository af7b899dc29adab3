/*
 * Turns a click into a link lookup at its screen position, then a scheme check, and only then
 * hands the address to the system. The steps are static, so other components can use them without
 * an instance.
 */
#include "widgets/RichTextLinkOpener.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>

namespace vr {

ENGINE_COMPONENT(RichTextLinkOpener)

std::optional<std::string> RichTextLinkOpener::LinkAt(engine::SceneObject& object, engine::Vec2 screen) {
    auto* label = object.GetComponent<engine::Text>();
    return label ? label->LinkAtScreenPoint(screen) : std::nullopt;
}

bool RichTextLinkOpener::IsWebAddress(const std::string& address) {
    std::string lower = address;
    // std::tolower is undefined for negative values, hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.starts_with("http://") || lower.starts_with("https://");
}

bool RichTextLinkOpener::OpenWebAddress(const std::string& address) {
    if (!IsWebAddress(address)) {
        engine::Log::Warning("[Link]: not a web address, not opened");
        return false;
    }
    return engine::Application::OpenURL(address);
}

void RichTextLinkOpener::OnPointerClick(const engine::PointerEvent& e) {
    if (auto link = LinkAt(*sceneObject(), e.position))
        OpenWebAddress(*link);
}

} // namespace vr
