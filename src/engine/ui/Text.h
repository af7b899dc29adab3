// A text label: the string (rich text optional), its look, and what a layout or a pointer needs to
// know about it (preferred size, the characters that fit, the link under a point).
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextGenerator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace engine {

enum class HorizontalOverflow { Wrap = 0, Overflow = 1 };
enum class VerticalOverflow { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Text final : public Graphic, public LayoutSource {
public:
    Text() { color = Color::Black(); }

    // The most bytes a text holds; SetText cuts a longer one (at a character) and marks the cut with "…".
    static constexpr size_t kMaxBytes = 32 * 1024;

    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    std::string font;
    float fontSize{14};
    // The whole label's style; rich-text tags add to it.
    FontStyle fontStyle{FontStyle::Normal};
    Alignment alignment{Alignment::UpperLeft};
    bool supportRichText{true};
    HorizontalOverflow horizontalOverflow{HorizontalOverflow::Wrap};
    VerticalOverflow verticalOverflow{VerticalOverflow::Truncate};
    float lineSpacing{1};

    TextSettings settings() const;
    // Laid out in the current rectangle.
    const TextLayout& layout() const;
    // What a user sees: no tags, only the lines that fit.
    std::string visibleText() const { return layout().VisibleText(); }
    std::optional<std::string> LinkAtLocalPoint(Vec2 local) const;
    std::optional<std::string> LinkAtScreenPoint(Vec2 screen) const;

    // A look or size change that the next layout pass should see.
    void SetLayoutDirty();

    float preferredWidth() const override;
    float preferredHeight() const override;

    // Glyphs are drawn from the layout by the renderer, not as a mesh.
    void PopulateMesh(UIMesh& mesh) const override { mesh.Clear(); }

    void OnEnable() override;
    void OnDisable() override { SetLayoutDirty(); }

    static void Describe(TypeBuilder<Text>& b);

private:
    std::string m_text;
    uint64_t m_textChanges{0}; // counts the changes of m_text, so a cache need not keep a copy
    // The text (by its count of changes) and the settings it was laid out or shaped with.
    using CacheKey = std::pair<uint64_t, TextSettings>;
    mutable std::optional<CacheKey> m_cacheKey;
    mutable TextLayout m_cache;
    // A layout pass asks each text for its width and its height at the width it gave, on every pass:
    // both come from one shaping, kept while the text and what shapes it stand.
    struct Measures {
        std::optional<CacheKey> key;
        TextMetrics metrics;
        std::optional<float> width;
        std::optional<std::pair<float, float>> height; // at a wrapping width
    };
    TextSettings ShapingSettings() const;
    Measures& Shaped() const;
    mutable Measures m_measures;
};

} // namespace engine
