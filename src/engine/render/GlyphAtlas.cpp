/*
 * Turns glyphs into cached rectangles on shared texture pages. A lookup that misses rasterises the
 * glyph, reserves room on a page, writes its coverage into that page's pixels and stores the
 * result. Those writes only mark the page dirty, so Apply has to run after the lookups and before
 * the pages are drawn.
 */
#include "engine/render/GlyphAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace engine {

// Tries the pages from the first one on each call, so a small glyph can still fill room left on an
// older page.
bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    const int pad = 1; // keeps bilinear samples of neighbours out
    // What passes here fits an empty page, so the loop ends at a newly opened page or at the page
    // limit.
    if (w + pad > kPageSize || h + pad > kPageSize)
        return false;
    for (size_t i = 0;; ++i) {
        if (i == m_pages.size()) {
            if (m_pages.size() >= size_t(kMaxPages))
                return false;
            Page p;
            p.texture = Texture2D::Create(kPageSize, kPageSize);
            p.texture->name = "glyphs " + std::to_string(i);
            // white everywhere; the coverage goes into alpha
            for (size_t k = 0; k < p.texture->pixels().size(); k += 4) {
                p.texture->pixels()[k] = p.texture->pixels()[k + 1] = p.texture->pixels()[k + 2] = 255;
                p.texture->pixels()[k + 3] = 0;
            }
            m_pages.push_back(std::move(p));
        }
        Page& p = m_pages[i];
        // At x 1000 a glyph 24 wide would need 1025, so it starts a new shelf; the old shelf's
        // remainder stays empty.
        if (p.x + w + pad > kPageSize) { // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.x = 0;
        }
        if (p.shelfY + h + pad > kPageSize)
            continue;
        page = int(i);
        x = p.x;
        y = p.shelfY;
        p.x += w + pad;
        p.shelfHeight = std::max(p.shelfHeight, h + pad);
        return true;
    }
}

const GlyphAtlas::Entry& GlyphAtlas::Get(Font& font, uint32_t glyph, int pixelSize, bool bold, bool italic) {
    auto key = std::make_tuple(glyph, pixelSize, bold, italic);
    if (auto it = m_entries.find(key); it != m_entries.end())
        return it->second;
    Entry e;
    Font::Bitmap bm;
    if (font.Rasterize(glyph, pixelSize, bold, italic, bm) && bm.width > 0 && bm.height > 0) {
        int page = 0, x = 0, y = 0;
        if (Place(bm.width, bm.height, page, x, y)) {
            Page& p = m_pages[size_t(page)];
            auto& px = p.texture->pixels();
            for (int r = 0; r < bm.height; ++r)
                for (int c = 0; c < bm.width; ++c)
                    px[(size_t(y + r) * kPageSize + size_t(x + c)) * 4 + 3] =
                        bm.coverage[size_t(r) * size_t(bm.width) + size_t(c)];
            p.dirty = true;
            float s = 1.0f / float(kPageSize);
            // rows count from the top of the page; UVs from its bottom
            e = {page,
                 {float(x) * s, 1 - float(y + bm.height) * s, float(bm.width) * s, float(bm.height) * s},
                 bm.width,
                 bm.height,
                 bm.left,
                 bm.top};
        } else if (!m_warned) {
            m_warned = true;
            Log::Warning("[Text]: the glyph atlas is full; some characters are not drawn");
        }
    }
    // Stored even with page -1, so a glyph that found no room is not rasterised again. References
    // into the map stay valid as later glyphs are added.
    return m_entries.emplace(key, e).first->second;
}

void GlyphAtlas::Apply() {
    for (auto& p : m_pages)
        if (p.dirty) {
            p.texture->Apply();
            p.dirty = false;
        }
}

} // namespace engine
