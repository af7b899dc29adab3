/*
 * Measures and cuts UTF-8 text in two units: whole characters for the ellipsis functions, UTF-16
 * units for the size rules. The ellipsis functions build on Prefix and CharacterCount, which
 * decode the text first, so a cut never splits a character. User text takes a separate path:
 * invalid bytes are replaced first, then tag openings are defused.
 */
#include "widgets/TextExtension.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

#include <utf8.h>

#include <iterator>

namespace vr {

size_t TextExtension::CharacterCount(std::string_view text) {
    return engine::DecodeUtf8(text).size();
}

std::string TextExtension::Prefix(std::string_view text, size_t count) {
    std::u32string chars = engine::DecodeUtf8(text);
    // Resizes only downwards, since resize on a shorter text would pad it with null characters.
    if (chars.size() > count)
        chars.resize(count);
    return engine::EncodeUtf8(chars);
}

size_t TextExtension::Utf16Length(std::string_view text) {
    size_t units = 0;
    // Characters above U+FFFF take a surrogate pair in UTF-16: "aé" counts 2, and "a" plus an
    // emoji such as U+1F600 counts 3.
    for (char32_t c : engine::DecodeUtf8(text))
        units += c > 0xFFFF ? 2 : 1;
    return units;
}

std::string TextExtension::Utf16Prefix(std::string_view text, size_t units) {
    size_t used = 0, i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the sequence length, which is why the text must be valid.
        // Four-byte sequences are the ones that need two UTF-16 units. For "a", U+1F600, "b" and
        // units = 2: "a" uses 1, the emoji would make 3, so the result is "a".
        size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        size_t width = bytes == 4 ? 2 : 1;
        if (used + width > units)
            break;
        used += width;
        i += bytes;
    }
    return std::string(text.substr(0, i < text.size() ? i : text.size()));
}

float TextExtension::GrownHeight(std::string_view text, float otherHeight, int minTextLength) {
    if (minTextLength <= 0)
        return otherHeight;
    // The division is on whole numbers before the cast: 45 units with minTextLength 20 give 2
    // steps, so 32 is added. The check above keeps the divisor from being zero or negative.
    return otherHeight + 16.0f * static_cast<float>(Utf16Length(text) / static_cast<size_t>(minTextLength));
}

std::string TextExtension::ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

std::string TextExtension::EscapeRichText(std::string_view text) {
    // the layout shows anything in angle brackets that is not one of its tags as it stands, so an
    // invisible joiner after each "<" keeps a user's "<b>" or "<link=..>" from ever being read as a tag;
    // invalid bytes go first, since a lenient decoder reads an overlong "\xC0\xBC" as a "<"
    std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    // Going byte by byte is enough: in valid UTF-8 the byte of "<" never occurs inside a longer
    // sequence.
    for (char c : valid) {
        out += c;
        if (c == '<')
            out += "\u2060";
    }
    return out;
}

void TextExtension::SetTextWithEllipsis(engine::Text* label, const std::string& text) {
    if (!label)
        return;
    label->SetText(text);
    // Read only after the full text is set, since the counts must describe that text. With 10
    // characters and 7 visible, the label gets the first 6 and "…"; if none are visible the full
    // text stays.
    const engine::TextLayout& layout = label->layout();
    size_t visible = layout.visibleCharacterCount;
    if (visible < layout.characterCount && visible > 0)
        label->SetText(Prefix(text, visible - 1) + "…");
}

void TextExtension::SetTextWithEllipsis(engine::Text* label, const std::string& text, int count) {
    if (!label)
        return;
    // A count of 0 or less means no limit. With count 5, "abcdefg" becomes "abcd…", 5 characters
    // in all.
    if (count > 0 && CharacterCount(text) > static_cast<size_t>(count))
        label->SetText(Prefix(text, static_cast<size_t>(count - 1)) + "…");
    else
        label->SetText(text);
}

std::string TextExtension::EllipsisString(const std::string& text, int count) {
    std::string cut = text;
    // The three dots count as three characters, so a cut text ends up count + 2 long: "abcdefg"
    // with count 5 gives "abcd...".
    if (count > 0 && CharacterCount(text) > static_cast<size_t>(count))
        cut = Prefix(text, static_cast<size_t>(count - 1)) + "...";
    std::string out;
    out.reserve(cut.size());
    // Runs after the cut, so a line break counts as one character there and its two-character form
    // is never split.
    for (char c : cut) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void TextExtension::SetKRLWithEllipsis(engine::Text* label, const std::string& text, int count) {
    if (label)
        label->SetText(EllipsisString(text, count));
}

} // namespace vr
