/*
 * Opens a font file with both FreeType and HarfBuzz, shapes runs of text and renders single glyphs
 * to coverage bitmaps. Shape yields glyph indices and positions in ems, independent of pixel size;
 * Rasterize takes such an index and draws it at a given size. Both libraries load face 0 of the
 * same file, so the indices agree. The calls on one font share its HarfBuzz buffer, shaping cache
 * and FreeType face, so they must not overlap.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace engine {

// Owns the native handles and the shaping cache. The destructor skips handles that are still null,
// so Open can return at any step and what was already made is released. Dependents go before what
// they were made from: the FreeType face before its library.
struct Font::Impl {
    FT_Library library{nullptr};
    FT_Face face{nullptr};
    hb_blob_t* blob{nullptr};
    hb_face_t* hbFace{nullptr};
    hb_font_t* hbFont{nullptr};
    hb_buffer_t* buffer{nullptr};
    float unitsPerEm{1000};
    std::map<std::u32string, std::vector<ShapedGlyph>, std::less<>> shaped;

    ~Impl() {
        if (buffer)
            hb_buffer_destroy(buffer);
        if (hbFont)
            hb_font_destroy(hbFont);
        if (hbFace)
            hb_face_destroy(hbFace);
        if (blob)
            hb_blob_destroy(blob);
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Font> {
        if (error)
            *error = file.string() + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("no such file");
    std::unique_ptr<Font> font(new Font());
    font->m_impl = std::make_unique<Impl>();
    Impl& im = *font->m_impl;
    if (FT_Init_FreeType(&im.library) != 0)
        return fail("FreeType did not start");
    if (FT_New_Face(im.library, file.c_str(), 0, &im.face) != 0 || !FT_IS_SCALABLE(im.face))
        return fail("not a scalable font");
    // HarfBuzz reads the file on its own here, separately from the FreeType face above.
    im.blob = hb_blob_create_from_file(file.c_str());
    im.hbFace = hb_face_create(im.blob, 0);
    im.hbFont = hb_font_create(im.hbFace);
    im.unitsPerEm = float(std::max<unsigned>(1, hb_face_get_upem(im.hbFace)));
    // positions in font units, scaled to ems by hand, so nothing is rounded to a pixel grid
    hb_font_set_scale(im.hbFont, int(im.unitsPerEm), int(im.unitsPerEm));
    im.buffer = hb_buffer_create();
    float upem = float(im.face->units_per_EM > 0 ? im.face->units_per_EM : 1000);
    // Metrics are stored as fractions of an em: an ascender of 1900 in a face of 2048 units gives
    // about 0.93. FreeType's descender is normally negative, below the baseline, so the sign is
    // turned to make the depth positive.
    font->m_ascent = float(im.face->ascender) / upem;
    font->m_descent = float(-im.face->descender) / upem;
    if (font->m_ascent <= 0 || font->m_descent < 0)
        return fail("the face has no vertical metrics");
    font->m_family = im.face->family_name ? im.face->family_name : "";
    return font;
}

Font* Font::Default() {
    static std::once_flag once;
    static std::unique_ptr<Font> font;
    // The search runs once per process. If no place has a usable font, the pointer stays null and
    // later calls return null without trying again; the log shows the error of the last place
    // tried.
    std::call_once(once, [] {
        std::vector<std::filesystem::path> places;
        if (!Resources::root().empty())
            places.push_back(std::filesystem::path(Resources::root()) / "fonts" / "wqy-microhei.ttc");
        places.push_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        std::string why;
        for (auto& p : places)
            if ((font = Open(p, &why)))
                return;
        Log::Error("[Text]: no font (install fonts-wqy-microhei): " + why);
    });
    return font.get();
}

// The result is a reference into the cache. Later insertions leave it in place, since map nodes do
// not move, but a call that finds more than 4096 entries and a new run clears the map and ends its
// lifetime. Callers should copy what they keep.
const std::vector<Font::ShapedGlyph>& Font::Shape(std::u32string_view run) {
    Impl& im = *m_impl;
    if (auto it = im.shaped.find(run); it != im.shaped.end())
        return it->second;
    if (im.shaped.size() > 4096)
        im.shaped.clear();
    hb_buffer_clear_contents(im.buffer);
    hb_buffer_add_utf32(im.buffer, reinterpret_cast<const uint32_t*>(run.data()), int(run.size()), 0,
                        int(run.size()));
    // Clearing the buffer also dropped direction, script and language, which shaping needs, so
    // they are derived again from the text of this run.
    hb_buffer_guess_segment_properties(im.buffer);
    // one glyph per character where the face allows it, so a line can break between any two
    static const hb_feature_t features[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                                            {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}};
    hb_shape(im.hbFont, im.buffer, features, 2);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(im.buffer, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(im.buffer, &n);
    std::vector<ShapedGlyph> out(n);
    // After shaping, codepoint holds a glyph index rather than a character, and cluster points
    // back to a character position in the run. An advance of 1024 in a face of 2048 units becomes
    // 0.5 em.
    for (unsigned i = 0; i < n; ++i)
        out[i] = {info[i].codepoint, info[i].cluster, float(pos[i].x_advance) / im.unitsPerEm,
                  float(pos[i].x_offset) / im.unitsPerEm, float(pos[i].y_offset) / im.unitsPerEm};
    return im.shaped.emplace(std::u32string(run), std::move(out)).first->second;
}

// On failure the bitmap is left empty. A blank glyph such as a space succeeds with zero width and
// height.
bool Font::Rasterize(uint32_t glyph, int pixelSize, bool bold, bool italic, Bitmap& out) {
    Impl& im = *m_impl;
    out = {};
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (FT_Set_Pixel_Sizes(im.face, 0, FT_UInt(pixelSize)) != 0)
        return false;
    // unhinted, as the layout measured it
    if (FT_Load_Glyph(im.face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_GlyphSlot slot = im.face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Outline coordinates are in 1/64 pixel, hence the factor 64.
        if (bold)
            FT_Outline_Embolden(&slot->outline, FT_Pos(std::lround(pixelSize * kBoldExtra * 64)));
        if (italic) {
            // The matrix is in 16.16 fixed point, where 0x10000 is 1. It moves each point sideways
            // in proportion to its height and leaves points on the baseline where they are.
            FT_Matrix shear{0x10000, FT_Fixed(kItalicShear * 0x10000), 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = int(bm.width);
    out.height = int(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    // FreeType rows may be padded, so the source advances by pitch while the copy is packed to the
    // width.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = bm.buffer[ptrdiff_t(y) * bm.pitch + x];
    return true;
}

} // namespace engine
