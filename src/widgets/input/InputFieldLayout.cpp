/*
 * Generate runs the text generator and then matches its glyph lines back to the characters,
 * because the generator leaves out the line feeds and spaces it broke at. FindLineStart finds
 * where each line begins in the text, and the characters left over get a zero-width place at the
 * end of their line, so every index has a cursor position. The query methods then read only the
 * stored characters and lines. The cluster functions work on the text alone and keep the caret
 * from landing inside a combined character.
 */
#include "widgets/input/InputFieldLayout.h"

#include <algorithm>

namespace vr {

namespace {
bool IsBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x3000;
}

bool Matches(const engine::TextLayout& layout, const engine::TextLine& line, const std::u32string& text,
             int at) {
    // There is no bounds check here: the caller makes sure that the line's glyphs fit into the
    // text from this position.
    for (size_t g = 0; g < line.glyphCount; ++g)
        if (text[static_cast<size_t>(at) + g] != layout.glyphs[line.firstGlyph + g].character)
            return false;
    return true;
}

// Where a line's characters begin, given where the previous line's ended: the generator drops the
// line feed or the spaces it broke at, and nothing else.
int FindLineStart(const engine::TextLayout& layout, const engine::TextLine& line, const std::u32string& text,
                  int p, bool first) {
    int n = static_cast<int>(text.size());
    int count = static_cast<int>(line.glyphCount);
    if (first)
        return p;
    int feeds = 0;
    // Tries skipping 0, 1, 2 and more characters. For "ab cd" broken after "ab", p is 2: skipping
    // none compares " c" with "cd" and fails, skipping the space matches at 3.
    for (int k = 0; p + k <= n; ++k) {
        char32_t skipped = 0;
        if (k > 0) {
            skipped = text[static_cast<size_t>(p + k - 1)];
            if (!IsBreakSpace(skipped))
                break;
            // Only one line feed may be crossed, since a second one means an empty line lies
            // between, and that has an entry of its own.
            if (skipped == U'\n' && ++feeds > 1)
                break;
        }
        if (count == 0) {
            // an empty line begins right after the line feed that ended the one before
            if (skipped == U'\n')
                return p + k;
            continue;
        }
        if (p + k + count <= n && Matches(layout, line, text, p + k))
            return p + k;
    }
    // Glyphs that do not match the characters (a shaper's ligature): keep going in order.
    return std::min(n, p + (p < n && text[static_cast<size_t>(p)] == U'\n' ? 1 : 0));
}

bool IsRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}
} // namespace

InputFieldLayout InputFieldLayout::Generate(const std::u32string& text, engine::TextSettings settings) {
    // Tags must be laid out as ordinary characters and nothing may be cut off, or glyphs and
    // characters could not be paired one to one.
    settings.richText = false;
    settings.truncate = false;
    engine::TextLayout layout = engine::TextGenerator::Generate(engine::EncodeUtf8(text), settings);

    InputFieldLayout out;
    // The cursor's place on a line without characters: at a fraction of 0.5 and a width of 200 it
    // is 100.
    out.m_EmptyLineX = settings.extents.x * engine::AlignmentFraction(settings.alignment, 0);
    int n = static_cast<int>(text.size());
    out.m_Chars.assign(text.size(), Char{});
    std::vector<bool> placed(text.size(), false);
    int p = 0;
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const auto& line = layout.lines[l];
        int start = FindLineStart(layout, line, text, p, l == 0);
        // Glyphs beyond the end of the text are dropped, so the loop can't write outside m_Chars.
        int count = std::min(static_cast<int>(line.glyphCount), n - start);
        for (int g = 0; g < count; ++g) {
            const auto& glyph = layout.glyphs[line.firstGlyph + static_cast<size_t>(g)];
            out.m_Chars[static_cast<size_t>(start + g)] = {glyph.x, glyph.width, static_cast<int>(l)};
            placed[static_cast<size_t>(start + g)] = true;
        }
        out.m_Lines.push_back({start, line.top, line.height, 0});
        p = start + count;
    }
    // Even empty text gets one line, so a caret has a height to use.
    if (out.m_Lines.empty())
        out.m_Lines.push_back({0, 0, settings.fontSize * settings.lineSpacing, 0});
    // Dropped characters (line feeds, break spaces) sit at the end of the line they ended.
    for (int i = 0; i < n; ++i) {
        if (placed[static_cast<size_t>(i)])
            continue;
        int line = out.LineOf(i);
        float x = out.m_EmptyLineX;
        for (int j = i - 1; j >= 0 && out.m_Chars[static_cast<size_t>(j)].line == line; --j)
            if (placed[static_cast<size_t>(j)]) {
                x = out.m_Chars[static_cast<size_t>(j)].x + out.m_Chars[static_cast<size_t>(j)].width;
                break;
            }
        out.m_Chars[static_cast<size_t>(i)] = {x, 0, line};
        // Marking it lets the next dropped character take its position from this one, so a run of
        // spaces shares one x.
        placed[static_cast<size_t>(i)] = true;
    }
    return out;
}

float InputFieldLayout::CursorX(int index) const {
    if (index >= 0 && index < characterCount())
        return m_Chars[static_cast<size_t>(index)].x;
    if (m_Chars.empty())
        return m_EmptyLineX;
    const Char& last = m_Chars.back();
    // Text ending in a line feed has a last line that starts at the character count: for "a\n"
    // that is 2, and the cursor goes to the empty line, not behind the line feed.
    bool lastLineEmpty = m_Lines.back().start >= characterCount();
    return lastLineEmpty ? m_EmptyLineX : last.x + last.width;
}

int InputFieldLayout::LineOf(int index) const {
    int line = 0;
    for (size_t l = 0; l < m_Lines.size(); ++l)
        if (m_Lines[l].start <= index)
            line = static_cast<int>(l);
    return line;
}

int InputFieldLayout::LineStart(int line) const {
    if (m_Lines.empty())
        return 0;
    line = std::clamp(line, 0, static_cast<int>(m_Lines.size()) - 1);
    return m_Lines[static_cast<size_t>(line)].start;
}

int InputFieldLayout::LineEnd(int line) const {
    line = std::max(0, line);
    if (line + 1 < static_cast<int>(m_Lines.size()))
        return m_Lines[static_cast<size_t>(line + 1)].start - 1;
    return visibleCount();
}

bool IsClusterExtender(char32_t c) {
    struct Range {
        char32_t from, to;
    };
    // Both ends belong to the range, so a single character is written as a pair of equal values.
    static constexpr Range kExtenders[] = {
        {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x0610, 0x061A}, {0x064B, 0x065F},
        {0x0670, 0x0670},   {0x06D6, 0x06DC},   {0x0900, 0x0903},   {0x093A, 0x094F}, {0x0E31, 0x0E31},
        {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF}, {0x200C, 0x200D},
        {0x20D0, 0x20FF},   {0x302A, 0x302F},   {0x3099, 0x309A},   {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
        {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
    };
    for (const auto& r : kExtenders)
        if (c >= r.from && c <= r.to)
            return true;
    return false;
}

bool IsClusterBoundary(const std::u32string& text, int index) {
    int n = static_cast<int>(text.size());
    // The ends of the text are always boundaries, which also makes reading the characters at index
    // and index - 1 valid below.
    if (index <= 0 || index >= n)
        return true;
    char32_t c = text[static_cast<size_t>(index)];
    char32_t before = text[static_cast<size_t>(index - 1)];
    // 0x200D is the zero-width joiner: it clings to the character before it and also holds on to
    // the one after it.
    if (IsClusterExtender(c) || before == 0x200D)
        return false;
    if (IsRegionalIndicator(c) && IsRegionalIndicator(before)) {
        // flags pair up from the start of a run of indicators
        int run = 0;
        for (int i = index - 1; i >= 0 && IsRegionalIndicator(text[static_cast<size_t>(i)]); --i)
            ++run;
        // An even number of indicators before the index means that a new pair begins here. In a
        // run of four, index 2 is a boundary and 1 and 3 are not.
        return run % 2 == 0;
    }
    return true;
}

int PreviousBoundary(const std::u32string& text, int index) {
    // Starting one below the index makes the caret move even from a boundary. For "e" with a
    // combining accent, index 2 gives 0, so both go together.
    int i = std::min(index, static_cast<int>(text.size())) - 1;
    while (i > 0 && !IsClusterBoundary(text, i))
        --i;
    return std::max(0, i);
}

int NextBoundary(const std::u32string& text, int index) {
    int n = static_cast<int>(text.size());
    // Moves at least one character forward and stops at the text's length.
    int i = std::max(index, 0) + 1;
    while (i < n && !IsClusterBoundary(text, i))
        ++i;
    return std::min(n, i);
}

int SnapToBoundary(const std::u32string& text, int index) {
    int i = std::clamp(index, 0, static_cast<int>(text.size()));
    // Unlike PreviousBoundary, an index that is already a boundary stays where it is.
    while (i > 0 && !IsClusterBoundary(text, i))
        --i;
    return i;
}

} // namespace vr
