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
    ++m_textChanges;
    SetLayoutDirty();
}

void Text::SetLayoutDirty() {
    if (auto* rt = GetComponent<RectTransform>(); rt && sceneObject()->activeInHierarchy())
        LayoutSystem::MarkForRebuild(*rt);
}

void Text::OnEnable() {
    SetLayoutDirty();
}

// What shapes the text's characters and lines; the rest of its settings only place them.
TextSettings Text::ShapingSettings() const {
    TextSettings st;
    st.fontSize = fontSize;
    st.lineSpacing = lineSpacing;
    st.richText = supportRichText;
    st.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    st.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    return st;
}

TextSettings Text::settings() const {
    TextSettings st = ShapingSettings();
    st.alignment = alignment;
    st.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    st.truncate = verticalOverflow == VerticalOverflow::Truncate;
    st.color = color;
    if (auto* rt = GetComponent<RectTransform>())
        st.extents = rt->size();
    return st;
}

const TextLayout& Text::layout() const {
    CacheKey key{m_textChanges, settings()};
    if (m_cacheKey != key) {
        m_cache = TextGenerator::Generate(m_text, key.second);
        m_cacheKey = std::move(key);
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

Text::Measures& Text::Shaped() const {
    CacheKey key{m_textChanges, ShapingSettings()};
    if (m_measures.key != key)
        m_measures = {key, TextGenerator::Metrics(m_text, key.second), std::nullopt, std::nullopt};
    return m_measures;
}

// A measure never truncates, and colour and alignment move glyphs, not lines: a layout that resizes the
// text keeps the measures it made, and only a new width wraps the height again.
float Text::preferredWidth() const {
    Measures& m = Shaped();
    if (!m.width)
        m.width = m.metrics.Width();
    return *m.width;
}
float Text::preferredHeight() const {
    Measures& m = Shaped();
    float wrapWidth = 0;
    if (horizontalOverflow == HorizontalOverflow::Wrap)
        if (auto* rt = GetComponent<RectTransform>())
            wrapWidth = rt->size().x;
    if (!m.height || m.height->first != wrapWidth)
        m.height.emplace(wrapWidth, m.metrics.Height(wrapWidth));
    return m.height->second;
}

} // namespace engine
