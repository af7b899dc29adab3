// Text layout on the app's font (shaped with HarfBuzz, unhinted, so the same text measures the same on
// every machine): the layout passes, the text view and the renderer all read the same glyph boxes.
// Lines break at spaces, between CJK characters, and anywhere inside a word too long for its line.
//
// Rich text, when on, understands <b>, <i>, <color=#RRGGBB[AA] or a name>, <size=N> and links written
// <link=id>...</link> (the id may be quoted); each has a closing tag. Anything else in angle brackets
// is shown as it stands.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/LayoutInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextSettings {
    float fontSize{14};
    float lineSpacing{1};
    bool richText{true};
    // The style of the whole text, before any tag.
    bool bold{false}, italic{false};
    Alignment alignment{Alignment::UpperLeft};
    // Break lines at the width (otherwise lines run past it).
    bool wrap{true};
    // Drop the lines that do not fit the height (otherwise they run past it).
    bool truncate{false};
    Vec2 extents{};
    Color color{Color::Black()};
    bool operator==(const TextSettings&) const = default;
};

struct TextGlyph {
    char32_t character{0};
    // Box from the rectangle's top-left corner, x to the right and y downwards: the advance wide and
    // the line high.
    float x{0}, y{0}, width{0}, height{0};
    float size{0};
    Color color;
    bool bold{false}, italic{false};
    int line{0};
    int link{-1};
    // The face's glyph (0: none to draw), its shaping offset, and the baseline's distance below y.
    uint32_t glyphId{0};
    float offsetX{0}, offsetY{0};
    float baseline{0};
};

struct TextLine {
    size_t firstGlyph{0};
    size_t glyphCount{0};
    float width{0}, height{0}, top{0};
};

struct TextLinkSpan {
    std::string id;
    std::string text;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;
    std::vector<TextLine> lines;
    std::vector<TextLinkSpan> links;
    // Characters of the text without tags, and how many of them are shown (the rest was truncated).
    size_t characterCount{0};
    size_t visibleCharacterCount{0};
    float width{0}, height{0};

    // The visible characters as UTF-8, lines joined by "\n".
    std::string VisibleText() const;
    // The id of the link under a point given from the rectangle's top-left corner (y downwards).
    std::optional<std::string> LinkAt(Vec2 fromTopLeft) const;
};

// A text's characters parsed and shaped once, to be measured at any width without laying out its
// glyphs (a layout asks for the unwrapped width and then the height at the width it gave).
struct TextMetrics {
    struct Char {
        char32_t c;
        float size, advance;
    };
    std::vector<Char> chars;
    float fontSize{14}, lineSpacing{1}, lineEms{1};

    // The widest line when nothing wraps.
    float Width() const;
    // All lines, broken at a width (0: only at line feeds).
    float Height(float wrapWidth) const;
};

class TextGenerator final {
public:
    static TextLayout Generate(std::string_view text, const TextSettings& settings);
    // What the measures read of a text: its extents, wrapping, truncation, colour and alignment play
    // no part.
    static TextMetrics Metrics(std::string_view text, const TextSettings& settings);
    // The widest line when nothing wraps.
    static float PreferredWidth(std::string_view text, const TextSettings& settings);
    // All lines, wrapped at the settings' width.
    static float PreferredHeight(std::string_view text, const TextSettings& settings);
    // The height of one line of the face at a size (line spacing 1).
    static float LineHeight(float fontSize);
    // The text as shown, without rich-text tags.
    static std::string StripTags(std::string_view text);

    // Characters a line may break before and after (CJK and other full-width ones).
    static bool IsWide(char32_t c);
};

std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

} // namespace engine
