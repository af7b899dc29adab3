// Cutting texts to a visible length with an ellipsis, and measuring them as the size rules count.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace vr {

class TextExtension final {
public:
    // Cuts to what the label shows in its rectangle: the visible characters less one, then "…".
    static void SetTextWithEllipsis(engine::Text* label, const std::string& text);
    // Longer than count: the first count - 1 characters, then "…".
    static void SetTextWithEllipsis(engine::Text* label, const std::string& text, int count);
    // Longer than count: the first count - 1 characters, then "..."; line breaks become "\n" as two
    // characters.
    static void SetKRLWithEllipsis(engine::Text* label, const std::string& text, int count);
    static std::string EllipsisString(const std::string& text, int count);

    // Length in UTF-16 units, the unit the size rules of the pop-ups count in.
    static size_t Utf16Length(std::string_view text);
    // The first units UTF-16 units of a valid UTF-8 text, never half a character.
    static std::string Utf16Prefix(std::string_view text, size_t units);
    // otherHeight, plus 16 for every whole minTextLength units of the text.
    static float GrownHeight(std::string_view text, float otherHeight, int minTextLength);
    // Text from users placed inside rich-text markup: it can no longer open a tag or a link.
    static std::string EscapeRichText(std::string_view text);
    // The text with every invalid UTF-8 sequence (overlong forms included) replaced by U+FFFD.
    static std::string ValidUtf8(std::string_view text);
    // The first count characters (whole characters, never half of one).
    static std::string Prefix(std::string_view text, size_t count);
    static size_t CharacterCount(std::string_view text);
};

} // namespace vr
