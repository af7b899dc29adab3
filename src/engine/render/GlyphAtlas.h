// Glyph pictures packed into pages (white, coverage in alpha) that draw like any texture; a glyph is
// rasterised once per pixel size and style. Pages fill shelf by shelf; a new page opens when one is
// full, up to a limit past which further glyphs are skipped (logged once).
#pragma once

#include "engine/core/Math.h"
#include "engine/media/Texture2D.h"
#include "engine/render/Font.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace engine {

class GlyphAtlas final {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 8;

    struct Entry {
        int page{-1}; // -1: nothing to draw (a space, or no room)
        Rect uv;      // bottom-left origin
        int width{0}, height{0}, left{0}, top{0};
    };
    const Entry& Get(Font& font, uint32_t glyph, int pixelSize, bool bold, bool italic);
    const std::shared_ptr<Texture2D>& page(int i) const { return m_pages[size_t(i)].texture; }
    // Pages changed since the last call are marked for upload.
    void Apply();

private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int shelfY{0}, shelfHeight{0}, x{0};
        bool dirty{false};
    };
    bool Place(int w, int h, int& page, int& x, int& y);

    std::map<std::tuple<uint32_t, int, bool, bool>, Entry> m_entries;
    std::vector<Page> m_pages;
    bool m_warned{false};
};

} // namespace engine
