#include "widgets/TextLink.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "widgets/TextExtension.h"

#include <algorithm>
#include <cctype>

namespace vr {

ENGINE_COMPONENT(TextLink)

namespace {
bool IsHexColor(const std::string& color) {
    return (color.size() == 6 || color.size() == 8) &&
           std::all_of(color.begin(), color.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// An id ends at the first character that could close or open a tag, in bytes or as the layout decodes them.
std::string SafeId(const std::string& id) {
    std::string out;
    for (char c : TextExtension::ValidUtf8(id)) {
        if (c == '<' || c == '>' || c == '"' || c == ' ')
            break;
        out += c;
    }
    return out;
}
} // namespace

TextLink* TextLink::Get(engine::Text* label) {
    if (!label)
        return nullptr;
    engine::SceneObject* object = label->sceneObject();
    if (auto* existing = object->GetComponent<TextLink>())
        return existing;
    return object->AddComponent<TextLink>();
}

std::string TextLink::GetLinkText(const std::string& id, const std::string& content,
                                  const std::string& color) {
    std::string link = "@" + SafeId(id);
    std::string shown = TextExtension::EscapeRichText(content);
    // a colour that is not hex digits would end up inside the tag as it stands: drop it
    if (color.empty() || !IsHexColor(color))
        return "<link=" + link + ">" + shown + "</link>";
    return "<link=" + link + "><color=#" + color + ">" + shown + "</color></link>";
}

void TextLink::OnPointerClick(const engine::PointerEvent& e) {
    auto* label = GetComponent<engine::Text>();
    if (!label)
        return;
    std::optional<std::string> link = label->LinkAtScreenPoint(e.position);
    if (!link)
        return;
    std::string id = link->empty() ? std::string() : link->substr(1);
    engine::Log::Info("点击超文本: " + id);
    if (onClickLink)
        onClickLink(id);
}

} // namespace vr
