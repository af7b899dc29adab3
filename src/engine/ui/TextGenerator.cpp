/*
 * Turns a UTF-8 string with optional rich-text tags into positioned glyphs, or into sizes alone.
 * Parse resolves the tags into one styled character each, Measure fills in the advances from the
 * font, and Break cuts the row of characters into lines. Generate then places and aligns those
 * lines, while Metrics keeps just what Width and Height need to break again at another width.
 * Generate and the two measures must keep adding in the same order, or a label's preferred size
 * stops matching its layout.
 */
#include "engine/ui/TextGenerator.h"

#include "engine/render/Font.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

// A malformed or cut-off sequence yields one U+FFFD and skips a single byte, so decoding picks up
// again at the next valid lead byte. The bytes E4 BD A0 give 4, then 0x13D, then 0x4F60.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The count of continuation bytes comes from the lead byte's high bits; -1 marks a byte
        // that cannot start a sequence, such as a stray continuation byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// The inverse of DecodeUtf8 for valid text, with the shortest form picked by range: U+00E9 becomes
// C3 A9.
std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Wide characters take a whole em when there is no font, and Break may wrap beside them without a
// space.
bool TextGenerator::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

namespace {

// One character that survived tag parsing, with its style already resolved. The index of a
// character here is the index that line spans use.
struct Styled {
    char32_t c;
    float size;
    Color color;
    bool bold, italic;
    // Index into the links Parse collected, or -1 outside a link.
    int link;
    // filled by Measure
    float advance{0};
    uint32_t glyph{0};
    float offsetX{0}, offsetY{0};
};

// Accepts a name from the table, in lower case only, or # with six or eight hex digits, either one
// optionally in matching quotes. Anything else gives nullopt, which makes Parse show the tag as
// text.
std::optional<Color> ParseColor(std::u32string_view v) {
    std::string s = EncodeUtf8(v);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    static const std::pair<const char*, Color> named[] = {
        {"black", Color::Black()},      {"white", Color::White()},    {"red", {1, 0, 0}},
        {"green", {0, 0.5f, 0}},        {"lime", {0, 1, 0}},          {"blue", {0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f}}, {"cyan", {0, 1, 1}},          {"magenta", {1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f}},   {"gray", {0.5f, 0.5f, 0.5f}}, {"orange", {1, 0.65f, 0}},
    };
    for (auto& [n, c] : named)
        if (s == n)
            return c;
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9))
        return std::nullopt;
    // Alpha starts at 1 for the six-digit form: #FF8000 gives 1, 128 / 255 (about 0.5), 0 and 1.
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        std::string pair = s.substr(1 + 2 * i, 2);
        char* end = nullptr;
        long v2 = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit, so a pair like 1G ends
        // early and is refused.
        if (end != pair.c_str() + 2)
            return std::nullopt;
        parts[i] = static_cast<float>(v2) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

// The length test keeps a lone quote mark from counting as both its own opening and closing quote.
std::string Unquote(std::u32string_view v) {
    std::string s = EncodeUtf8(v);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Splits the text into styled characters; link ids are collected in order of appearance.
std::vector<Styled> Parse(std::string_view text, const TextSettings& st, std::vector<TextLinkSpan>& links) {
    std::u32string s = DecodeUtf8(text);
    std::vector<Styled> out;
    // The label's own colour and size sit at the bottom of these stacks and are never popped, so
    // back() is valid even after stray closing tags.
    std::vector<Color> colors{st.color};
    std::vector<float> sizes{st.fontSize};
    // Bold and italic are depths, not flags: in <b><b>x</b>y</b> the y is still bold at depth 1. A
    // label that is bold as a whole has a floor of 1, which no closing tag can lower.
    int bold = st.bold ? 1 : 0, italic = st.italic ? 1 : 0;
    std::vector<int> linkStack;
    for (size_t i = 0; i < s.size(); ++i) {
        if (st.richText && s[i] == U'<') {
            size_t close = s.find(U'>', i + 1);
            // Without a closing bracket the < is ordinary text.
            if (close != std::u32string::npos) {
                std::u32string_view tag(s.data() + i + 1, close - i - 1);
                std::u32string_view name = tag, value;
                if (auto eq = tag.find(U'='); eq != std::u32string_view::npos) {
                    name = tag.substr(0, eq);
                    value = tag.substr(eq + 1);
                }
                // A tag that stays unknown falls through to the push below, so its < is kept and
                // the rest of it follows as plain characters.
                bool known = true;
                if (tag == U"b")
                    ++bold;
                else if (tag == U"/b")
                    bold = std::max(st.bold ? 1 : 0, bold - 1);
                else if (tag == U"i")
                    ++italic;
                else if (tag == U"/i")
                    italic = std::max(st.italic ? 1 : 0, italic - 1);
                else if (name == U"color" && !value.empty()) {
                    if (auto c = ParseColor(value))
                        colors.push_back(*c);
                    else
                        known = false;
                } else if (tag == U"/color") {
                    // An unmatched closing tag counts as known: it is swallowed without changing
                    // the style.
                    if (colors.size() > 1)
                        colors.pop_back();
                } else if (name == U"size" && !value.empty()) {
                    std::string v = Unquote(value);
                    char* end = nullptr;
                    double sz = std::strtod(v.c_str(), &end);
                    // The whole value must be a positive number, so 20 passes while 20px and 0
                    // leave the tag visible.
                    if (end == v.c_str() || *end || sz <= 0)
                        known = false;
                    else
                        sizes.push_back(static_cast<float>(sz));
                } else if (tag == U"/size") {
                    if (sizes.size() > 1)
                        sizes.pop_back();
                } else if (name == U"link" && !value.empty()) {
                    // The stack holds indexes, so text after a nested link closes belongs to the
                    // outer link again. The span's text is left empty here and filled by Generate.
                    linkStack.push_back(static_cast<int>(links.size()));
                    links.push_back({Unquote(value), {}});
                } else if (tag == U"/link") {
                    if (!linkStack.empty())
                        linkStack.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        int link = linkStack.empty() ? -1 : linkStack.back();
        out.push_back({s[i], sizes.back(), colors.back(), bold > 0, italic > 0, link, 0, 0, 0, 0});
    }
    return out;
}

bool IsSpace(char32_t c) {
    // U+3000 is also in a wide range, but Break tests for spaces first, so it is swallowed at a
    // wrap like any other space.
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Shapes each line of the text as one run and gives every character its advance at its own size; the
// characters of a cluster after its first advance 0. Without the face, the fixed metrics of a
// monospaced CJK font stand in (half an em, a whole em for wide characters).
void Measure(std::vector<Styled>& chars, Font* font) {
    std::u32string run;
    size_t start = 0;
    // Runs one step past the end so that a last line without a line feed is measured too.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i].c != U'\n')
            continue;
        if (!font) {
            // At size 20 a Latin letter gets 10 and a CJK character 20.
            for (size_t k = start; k < i; ++k)
                chars[k].advance = TextGenerator::IsWide(chars[k].c) ? chars[k].size : chars[k].size * 0.5f;
        } else if (i > start) {
            run.clear();
            // A tab is shaped as a space, one entry per character, so that cluster numbers still
            // index the line. The stored character stays a tab.
            for (size_t k = start; k < i; ++k)
                run.push_back(chars[k].c == U'\t' ? U' ' : chars[k].c);
            std::vector<bool> seen(i - start, false);
            for (const Font::ShapedGlyph& g : font->Shape(run)) {
                if (g.cluster >= run.size())
                    continue;
                Styled& c = chars[start + g.cluster];
                // The first glyph of a cluster supplies the glyph id and offsets; further glyphs
                // in it only add to the advance.
                if (!seen[g.cluster]) {
                    seen[g.cluster] = true;
                    c.glyph = g.glyph;
                    c.offsetX = g.offsetX * c.size;
                    c.offsetY = g.offsetY * c.size;
                }
                c.advance += g.advance * c.size;
            }
            // Characters folded into an earlier cluster have no advance and get no bold widening,
            // so a cluster is widened once.
            for (size_t k = start; k < i; ++k)
                if (chars[k].bold && chars[k].advance > 0)
                    chars[k].advance += chars[k].size * Font::kBoldExtra;
        }
        start = i + 1;
    }
}

struct Lines {
    // Each line as [begin, end) into the styled characters; `next` is where the following line starts
    // (a breaking space or line feed is swallowed between them).
    struct Span {
        // `end` stops before swallowed characters while `next` lies past them: for "aaa bbb"
        // broken at the space, the first line is 0, 3, 4.
        size_t begin, end, next;
    };
    std::vector<Span> spans;
};

// CJK line breaking: closing punctuation never starts a line and opening marks never end one.
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view kClosing = U"。，、．：；！？）」』】〕〉》〗〙〛”’…‥・ーぁぃぅぇぉ"
                                                    U"っゃゅょゎァィゥェォッャュョヮヵヶ々〻゛゜ヽヾゝゞ"
                                                    U"｝］｝｠〞,.;:!?)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（「『【〔〈《〖〘〚“‘｛［｟〝([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

// Whether a line may break before chars[p] by those rules.
template <typename C> bool MayBreakBefore(const std::vector<C>& chars, size_t p) {
    // The ends of the text have no neighbour to protect, so a break there is allowed.
    if (p == 0 || p >= chars.size())
        return true;
    return !NoLineStart(chars[p].c) && !NoLineEnd(chars[p - 1].c);
}

// Over the laid-out characters or a measure's (both have the character and its advance).
template <typename C> Lines Break(const std::vector<C>& chars, float maxWidth) {
    // Greedy filling: each line takes characters until one overflows, then ends at the last
    // allowed break. A maxWidth of 0 or less turns wrapping off and leaves only line feeds.
    Lines lines;
    size_t begin = 0;
    float width = 0;
    size_t lastBreak = 0; // a break is allowed before this index (0: none yet in this line)
    for (size_t i = 0; i < chars.size();) {
        char32_t c = chars[i].c;
        if (c == U'\n') {
            lines.spans.push_back({begin, i, i + 1});
            begin = i + 1;
            width = 0;
            lastBreak = 0;
            ++i;
            continue;
        }
        float adv = chars[i].advance;
        // `i > begin` puts at least one character on each line, so one wider than the rectangle
        // cannot stall the loop. The small tolerance absorbs rounding in the summed advances.
        if (maxWidth > 0 && width + adv > maxWidth + 1e-3f && i > begin) {
            if (IsSpace(c)) {
                // the space that overflows ends the line and belongs to neither
                lines.spans.push_back({begin, i, i + 1});
                begin = ++i;
                width = 0;
                lastBreak = 0;
                continue;
            }
            if (lastBreak > begin) {
                // With advances of 10 and a width of 50, "aaa bbb" overflows at index 5 with
                // lastBreak 4: the line ends at 3 and the next begins at 4.
                size_t end = lastBreak;
                size_t next = lastBreak;
                // a break after a space swallows that space
                while (end > begin && IsSpace(chars[end - 1].c))
                    --end;
                lines.spans.push_back({begin, end, next});
                begin = next;
            } else {
                // no break allowed in the line: cut where it overflows, but take a closing mark's
                // neighbour down with it rather than start a line with the mark
                size_t cut = i;
                // For "abc." at a width of three letters, the cut moves from 3 to 2, giving "ab"
                // and "c.". The second test keeps the line from becoming empty.
                if (!MayBreakBefore(chars, cut) && cut > begin + 1)
                    --cut;
                lines.spans.push_back({begin, cut, cut});
                begin = cut;
            }
            width = 0;
            lastBreak = 0;
            // Characters between the new start and i were already passed, so their widths are
            // counted again. i itself does not advance and is tested against the new line.
            for (size_t k = begin; k < i; ++k)
                width += chars[k].advance;
            continue;
        }
        width += adv;
        if (IsSpace(c))
            lastBreak = i + 1;
        else if (TextGenerator::IsWide(c)) {
            // A wide character offers a break on both sides, each subject to the opening and
            // closing mark rules.
            if (i > begin && MayBreakBefore(chars, i))
                lastBreak = std::max(lastBreak, i);
            if (MayBreakBefore(chars, i + 1))
                lastBreak = std::max(lastBreak, i + 1);
        } else if (i > begin && TextGenerator::IsWide(chars[i - 1].c) && MayBreakBefore(chars, i)) {
            lastBreak = std::max(lastBreak, i);
        }
        ++i;
    }
    // The last line is added even when empty, so empty text has one line and a trailing line feed
    // adds another.
    lines.spans.push_back({begin, chars.size(), chars.size()});
    return lines;
}

} // namespace

// Positions are first built from the top left with y growing downwards, then shifted for alignment
// once the total height is known.
TextLayout TextGenerator::Generate(std::string_view text, const TextSettings& st) {
    TextLayout out;
    std::vector<Styled> chars = Parse(text, st, out.links);
    out.characterCount = chars.size();
    Font* font = Font::Default();
    Measure(chars, font);
    float lineEms = font ? font->lineHeight() : 1.0f;
    float ascentEms = font ? font->ascent() : 0.8f;
    Lines lines = Break(chars, st.wrap ? st.extents.x : 0);
    float top = 0;
    for (auto& span : lines.spans) {
        float size = 0, width = 0;
        for (size_t k = span.begin; k < span.end; ++k) {
            size = std::max(size, chars[k].size);
            width += chars[k].advance;
        }
        // An empty line has no character to take a size from and uses the label's own, so blank
        // lines keep their height.
        if (size == 0)
            size = st.fontSize;
        float height = size * lineEms * st.lineSpacing;
        // Lines are dropped whole, from the first that does not fit: with an extent of 30 and
        // lines of 14, the bottoms are 14, 28 and 42, so two remain.
        if (st.truncate && top + height > st.extents.y + 1e-3f)
            break;
        TextLine line{out.glyphs.size(), span.end - span.begin, width, height, top};
        float x = 0;
        for (size_t k = span.begin; k < span.end; ++k) {
            const Styled& c = chars[k];
            TextGlyph g{c.c,    x,       top,    c.advance, height,
                        c.size, c.color, c.bold, c.italic,  static_cast<int>(out.lines.size()),
                        c.link};
            g.glyphId = c.glyph;
            g.offsetX = c.offsetX;
            g.offsetY = c.offsetY;
            // Taken from the line's largest size, so characters of mixed sizes share one baseline.
            g.baseline = size * ascentEms;
            out.glyphs.push_back(g);
            x += c.advance;
        }
        out.lines.push_back(line);
        // Counts parsed characters up to this line's end, including spaces and line feeds
        // swallowed between earlier lines, so it can exceed the number of glyphs.
        out.visibleCharacterCount = span.end;
        out.width = std::max(out.width, width);
        top += height;
    }
    out.height = top;
    // Alignment inside the rectangle.
    float fx = AlignmentFraction(st.alignment, 0), fy = AlignmentFraction(st.alignment, 1);
    // Text taller than the rectangle makes this difference negative, so any fraction above 0 moves
    // it up past the top edge.
    float dy = (st.extents.y - out.height) * fy;
    for (auto& line : out.lines) {
        // Computed per line because each has its own width; in a rectangle of 100, a line of 60 at
        // fraction 0.5 moves by 20.
        float dx = (st.extents.x - line.width) * fx;
        line.top += dy;
        for (size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            out.glyphs[k].x += dx;
            out.glyphs[k].y += dy;
        }
    }
    // Link text is gathered from placed glyphs, so truncated lines and swallowed spaces are
    // missing from it.
    for (auto& g : out.glyphs)
        if (g.link >= 0)
            out.links[g.link].text += EncodeUtf8(std::u32string(1, g.character));
    return out;
}

// Wrapped lines are joined by a line feed just as real ones are, so the result can hold line feeds
// the source did not.
std::string TextLayout::VisibleText() const {
    std::u32string s;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0)
            s.push_back(U'\n');
        for (size_t k = lines[l].firstGlyph; k < lines[l].firstGlyph + lines[l].glyphCount; ++k)
            s.push_back(glyphs[k].character);
    }
    return EncodeUtf8(s);
}

// The point is measured from the rectangle's top left, y downwards. Each glyph's box is as tall as
// its line, so small characters are hit over the full line height; on a shared edge the earlier
// glyph wins.
std::optional<std::string> TextLayout::LinkAt(Vec2 p) const {
    for (auto& g : glyphs)
        if (g.link >= 0 && p.x >= g.x && p.x <= g.x + g.width && p.y >= g.y && p.y <= g.y + g.height)
            return links[g.link].id;
    return std::nullopt;
}

// Does the costly parsing and shaping once; the result can then be wrapped at several widths
// without the font or the string.
TextMetrics TextGenerator::Metrics(std::string_view text, const TextSettings& st) {
    TextMetrics out;
    std::vector<TextLinkSpan> links;
    std::vector<Styled> chars = Parse(text, st, links);
    Font* font = Font::Default();
    Measure(chars, font);
    out.chars.reserve(chars.size());
    for (const Styled& c : chars)
        out.chars.push_back({c.c, c.size, c.advance});
    out.fontSize = st.fontSize;
    out.lineSpacing = st.lineSpacing;
    out.lineEms = font ? font->lineHeight() : 1.0f;
    return out;
}

// Both sum as Generate does, line by line in the same order, so they give its width and height to the bit.
float TextMetrics::Width() const {
    float widest = 0;
    // Width 0 disables wrapping, so this is the widest line between line feeds.
    for (auto& span : Break(chars, 0).spans) {
        float width = 0;
        for (size_t k = span.begin; k < span.end; ++k)
            width += chars[k].advance;
        widest = std::max(widest, width);
    }
    return widest;
}

float TextMetrics::Height(float wrapWidth) const {
    float top = 0;
    for (auto& span : Break(chars, wrapWidth).spans) {
        float size = 0;
        for (size_t k = span.begin; k < span.end; ++k)
            size = std::max(size, chars[k].size);
        // Must match the empty-line rule in Generate, or blank lines would make the two heights
        // differ.
        if (size == 0)
            size = fontSize;
        float height = size * lineEms * lineSpacing;
        top += height;
    }
    return top;
}

float TextGenerator::PreferredWidth(std::string_view text, const TextSettings& settings) {
    return Metrics(text, settings).Width();
}

// Shapes the text afresh on each call; holding on to a Metrics result avoids that when only the
// width changes.
float TextGenerator::PreferredHeight(std::string_view text, const TextSettings& settings) {
    return Metrics(text, settings).Height(settings.wrap ? settings.extents.x : 0);
}

// Leaves out lineSpacing, which Generate and Height multiply in themselves.
float TextGenerator::LineHeight(float fontSize) {
    Font* font = Font::Default();
    return fontSize * (font ? font->lineHeight() : 1.0f);
}

// Needs no measuring, so the font is not touched. Tags that Parse does not recognise stay in the
// result.
std::string TextGenerator::StripTags(std::string_view text) {
    TextSettings st;
    std::vector<TextLinkSpan> links;
    std::u32string s;
    for (auto& c : Parse(text, st, links))
        s.push_back(c.c);
    return EncodeUtf8(s);
}

} // namespace engine
