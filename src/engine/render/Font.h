// The app's face (Latin and CJK in one, WenQuanYi Micro Hei): shaping and metrics through HarfBuzz,
// glyph pictures through FreeType. Metrics are in ems (multiply by the font size), unhinted, so a
// layout scales linearly and measures the same at every size and on every machine with the face.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font final {
public:
    // The process's face, opened on first use from resources/fonts/ or the system's font folder;
    // null (logged once) when neither has it.
    static Font* Default();
    // Opens a face file; null with the reason when it is not a font.
    static std::unique_ptr<Font> Open(const std::filesystem::path& file, std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct ShapedGlyph {
        uint32_t glyph{0};
        uint32_t cluster{0}; // index of the first character of the run it draws
        float advance{0};    // ems
        float offsetX{0}, offsetY{0};
    };
    // One line's characters shaped as one run (recent runs are cached).
    const std::vector<ShapedGlyph>& Shape(std::u32string_view run);

    // Ems above and below the baseline (descent positive) and the extra width synthetic bold adds.
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; }
    float lineHeight() const { return m_ascent + m_descent; }
    static constexpr float kBoldExtra = 0.04f;
    static constexpr float kItalicShear = 0.2f;

    struct Bitmap {
        int width{0}, height{0};
        int left{0}, top{0}; // from the pen position on the baseline to the picture's top-left, y up
        std::vector<uint8_t> coverage;
    };
    // The glyph's coverage at a pixel size; bold and italic are made from the regular outline.
    bool Rasterize(uint32_t glyph, int pixelSize, bool bold, bool italic, Bitmap& out);

    const std::string& familyName() const { return m_family; }

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    float m_ascent{0.8f};
    float m_descent{0.2f};
    std::string m_family;
};

} // namespace engine
