// Rich text, links and the text utilities. Pieces of the input (split at zero bytes) play a user's text,
// a link id, its content and colour. Escaped user text never becomes markup, wherever it is placed, and a
// link made around user text is exactly one link, whose shown text is that user text.
#include "engine/ui/TextGenerator.h"
#include "support/FuzzRun.h"
#include "widgets/TextExtension.h"
#include "widgets/TextLink.h"
#include "widgets/VESKTextExtension.h"

namespace {

using engine::TextGenerator;
using vr::TextExtension;

// What the layout shows of plain characters: invalid bytes become U+FFFD.
std::string AsShown(std::string_view text) {
    return engine::EncodeUtf8(engine::DecodeUtf8(text));
}

engine::TextLayout Lay(std::string_view text) {
    engine::TextSettings settings;
    settings.wrap = false;
    return TextGenerator::Generate(text, settings);
}

void EscapedTextStaysText(const std::string& user) {
    std::string escaped = TextExtension::EscapeRichText(user);
    for (const std::string& markup :
         {escaped, "<b>" + escaped + "</b>", "<color=red>" + escaped + "</color>"}) {
        fuzzing::Expect(Lay(markup).links.empty(), "escaped user text made a link");
        fuzzing::Expect(TextGenerator::StripTags(markup) == AsShown(escaped),
                        "escaped user text became markup");
    }
}

void OneLinkPerLinkMade(const std::string& id, const std::string& content, const std::string& color,
                        const std::string& around) {
    std::string escapedAround = TextExtension::EscapeRichText(around);
    std::string link = vr::TextLink::GetLinkText(id, content, color);
    auto layout = Lay(escapedAround + link + escapedAround);
    fuzzing::Expect(layout.links.size() == 1, "a link made around user text is not exactly one link");
    const std::string& shownId = layout.links[0].id;
    fuzzing::Expect(shownId.starts_with("@") && shownId.find_first_of("<>\" ") == std::string::npos,
                    "a link's id carries markup");
    fuzzing::Expect(TextGenerator::StripTags(link) == AsShown(TextExtension::EscapeRichText(content)),
                    "a link does not show its content as written");
}

void Utilities(const std::string& text, const std::string& other, size_t count) {
    size_t characters = TextExtension::CharacterCount(text);
    fuzzing::Expect(TextExtension::CharacterCount(TextExtension::Prefix(text, count)) ==
                        std::min(count, characters),
                    "a prefix has the wrong length");
    fuzzing::Expect(TextExtension::Utf16Length(text) >= characters, "fewer UTF-16 units than characters");
    TextExtension::EllipsisString(text, static_cast<int>(count));
    TextExtension::GrownHeight(text, 10, static_cast<int>(count));
    vr::VESKTextExtension::InsertFormat(text, static_cast<int>(count % 64), other);
    vr::VESKTextExtension::EmailIsSure(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    auto pieces = fuzzing::Pieces(data + 1, size - 1, 4);
    EscapedTextStaysText(pieces[0]);
    OneLinkPerLinkMade(pieces[1], pieces[2], pieces[3], pieces[0]);
    Utilities(pieces[0], pieces[1], data[0]);
    return 0;
}
