#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(Text)

void Text::Describe(TypeBuilder<Text>& b) {
    DescribeGraphic(b);
    b.Property("text", &Text::SetText, &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("lineSpacing", &Text::lineSpacing);
}

void Text::SetText(std::string text) {
    // No screen shows more than this: a longer text (a server's, say) is cut before it costs a layout.
    if (text.size() > kMaxBytes) {
        size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text.resize(cut);
        text += "…";
    }
    if (text == m_text)
        return;
    m_text = std::move(text);
    SetLayoutDirty();
}

void Text::SetLayoutDirty() {
    if (auto* rt = GetComponent<RectTransform>(); rt && sceneObject()->activeInHierarchy())
        LayoutSystem::MarkForRebuild(*rt);
}

void Text::OnEnable() {
    SetLayoutDirty();
}

TextSettings Text::settings() const {
    TextSettings st;
    st.fontSize = fontSize;
    st.lineSpacing = lineSpacing;
    st.richText = supportRichText;
    st.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    st.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    st.alignment = alignment;
    st.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    st.truncate = verticalOverflow == VerticalOverflow::Truncate;
    st.color = color;
    if (auto* rt = GetComponent<RectTransform>())
        st.extents = rt->size();
    return st;
}

const TextLayout& Text::layout() const {
    TextSettings st = settings();
    if (!m_cacheKey || m_cacheKey->first != st || m_cacheKey->second != m_text) {
        m_cache = TextGenerator::Generate(m_text, st);
        m_cacheKey.emplace(st, m_text);
    }
    return m_cache;
}

std::optional<std::string> Text::LinkAtLocalPoint(Vec2 local) const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        return std::nullopt;
    Rect r = rt->rect();
    return layout().LinkAt({local.x - r.x, r.yMax() - local.y});
}

std::optional<std::string> Text::LinkAtScreenPoint(Vec2 screen) const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        return std::nullopt;
    return LinkAtLocalPoint(rt->ScreenToLocal(screen));
}

namespace {
template <typename F>
float Cached(auto& cache, const TextSettings& st, const std::string& text, F&& measure) {
    if (!cache.key || cache.key->first != st || cache.key->second != text) {
        cache.value = measure();
        cache.key.emplace(st, text);
    }
    return cache.value;
}

// Only what a measure depends on, so a layout that resizes the text (its height, say) keeps the
// measures it made: colour and alignment move glyphs, not the lines; the height matters only to
// truncating, which a measure leaves out, and the width only to wrapping.
TextSettings ForMeasure(TextSettings st, bool wraps) {
    st.wrap = wraps && st.wrap;
    st.truncate = false;
    st.extents = {st.wrap ? st.extents.x : 0, 0};
    st.color = {};
    st.alignment = Alignment::UpperLeft;
    return st;
}
} // namespace

float Text::preferredWidth() const {
    TextSettings st = ForMeasure(settings(), false);
    return Cached(m_preferredWidth, st, m_text, [&] { return TextGenerator::PreferredWidth(m_text, st); });
}
float Text::preferredHeight() const {
    TextSettings st = ForMeasure(settings(), true);
    return Cached(m_preferredHeight, st, m_text, [&] { return TextGenerator::PreferredHeight(m_text, st); });
}

} // namespace engine
