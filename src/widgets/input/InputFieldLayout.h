// The input field's view of laid-out text by character index: where each character's cursor sits,
// how wide it is, which line it is on, and where lines start. Built from the text generator's glyphs,
// so caret and selection follow whatever metrics the generator uses. Coordinates are the generator's:
// from the rectangle's top-left corner, x to the right and y downwards.
#pragma once

#include "engine/ui/TextGenerator.h"

#include <string>
#include <vector>

namespace vr {

class InputFieldLayout final {
public:
    struct Char {
        float x{0};
        float width{0};
        int line{0};
    };
    struct Line {
        int start{0};
        float top{0};
        float height{0};
        float leading{0};
        float bottom(bool last) const { return top + height + (last ? leading : 0); }
    };

    InputFieldLayout() = default;
    // Lays the text out as given (no rich text) and indexes the result.
    static InputFieldLayout Generate(const std::u32string& text, engine::TextSettings settings);

    const std::vector<Char>& chars() const { return m_Chars; }
    const std::vector<Line>& lines() const { return m_Lines; }
    bool empty() const { return m_Lines.empty(); }
    int characterCount() const { return static_cast<int>(m_Chars.size()); }
    // Characters laid out; vertical overflow is always on, so all of them.
    int visibleCount() const { return characterCount(); }

    // Cursor x of a character; past the last one, the end of the last line.
    float CursorX(int index) const;
    // The last line whose start is not greater than the index.
    int LineOf(int index) const;
    // The line number clamped to the existing lines.
    int LineStart(int line) const;
    // The next line's start minus one, or the count of characters for the last line.
    int LineEnd(int line) const;

private:
    std::vector<Char> m_Chars;
    std::vector<Line> m_Lines;
    float m_EmptyLineX{0};
};

// Clusters: a character with the combining marks, joiners and variation selectors that follow it.
bool IsClusterExtender(char32_t c);
bool IsClusterBoundary(const std::u32string& text, int index);
int PreviousBoundary(const std::u32string& text, int index);
int NextBoundary(const std::u32string& text, int index);
// The nearest boundary at or before the index.
int SnapToBoundary(const std::u32string& text, int index);

} // namespace vr
