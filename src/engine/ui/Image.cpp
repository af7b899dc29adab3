/*
 * Builds the mesh of a sprite rectangle: a full quad, a strip cut from one side, or a fan of
 * triangles for a radial fill. PopulateMesh settles the rectangle and its UV window first, then
 * applies the same cut to both, so a partial fill crops the picture instead of squeezing it. The
 * fill amount is clamped in its setter, which the described property uses too.
 */
#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Image)

void Image::Describe(TypeBuilder<Image>& b) {
    DescribeGraphic(b);
    b.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Property("fillAmount", &Image::SetFillAmount, &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite)
        return;
    auto& rt = rectTransform();
    // The anchors have to coincide first, because the size delta equals the full size only when
    // they span no distance.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({sprite->rect.width, sprite->rect.height});
}

} // namespace engine

namespace engine {

namespace {
// The sprite's window in UV space (rows are stored from the top, UVs count from the bottom).
Rect SpriteUv(const Sprite* sprite) {
    // Without a usable texture the whole 0..1 window is returned, which also keeps the divisions
    // below away from zero.
    if (!sprite || !sprite->texture || sprite->texture->width() <= 0 || sprite->texture->height() <= 0)
        return {0, 0, 1, 1};
    float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
    const Rect& r = sprite->rect;
    // The bottom edge becomes the UV origin: a sprite at y 10 and 20 high in a texture of 100
    // starts at 1 - 30 / 100 = 0.7.
    return {r.x / tw, 1 - r.yMax() / th, r.width / tw, r.height / th};
}

Vec2 Lerp(Rect r, Vec2 t) {
    return {r.x + r.width * t.x, r.y + r.height * t.y};
}

// Where a ray from the centre of the square -1..1 at an angle (radians) leaves it.
Vec2 SquareEdge(float a) {
    float c = std::cos(a), s = std::sin(a);
    // Dividing by the larger component puts that one at exactly 1 or -1, so 45 degrees gives (1,
    // 1). Sine and cosine are not zero together, so m stays positive.
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}
} // namespace

void Image::PopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    Rect r = rectTransform().rect();
    Rect uv = SpriteUv(sprite.get());
    if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 &&
        r.height > 0) {
        float spriteAspect = sprite->rect.width / sprite->rect.height;
        // A rectangle too wide for the sprite keeps its height and narrows about its centre: 200
        // by 50 with a square sprite becomes 50 by 50, moved right by 75.
        if (r.width / r.height > spriteAspect) {
            float w = r.height * spriteAspect;
            r = {r.x + (r.width - w) / 2, r.y, w, r.height};
        } else {
            float h = r.width / spriteAspect;
            r = {r.x, r.y + (r.height - h) / 2, r.width, h};
        }
    }
    // Sliced and Tiled images take this path too and draw as a plain quad.
    if (type != ImageType::Filled || m_fillAmount >= 1) {
        mesh.AddQuad(r, color, uv);
        return;
    }
    float f = m_fillAmount;
    // The mesh was cleared above, so an empty fill draws nothing.
    if (f <= 0)
        return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        bool horizontal = fillMethod == FillMethod::Horizontal;
        bool fromEnd = fillOrigin == 1; // right, or top
        Rect part = r, partUv = uv;
        if (horizontal) {
            part.width *= f;
            partUv.width *= f;
            if (fromEnd) {
                part.x = r.xMax() - part.width;
                partUv.x = uv.xMax() - partUv.width;
            }
        } else {
            part.height *= f;
            partUv.height *= f;
            if (fromEnd) {
                part.y = r.yMax() - part.height;
                partUv.y = uv.yMax() - partUv.height;
            }
        }
        mesh.AddQuad(part, color, partUv);
        return;
    }
    // A sector of a whole turn from the origin side (bottom, right, top, left), cut at the square's
    // corners so each triangle's far edge lies on one side of the rectangle.
    const float start = (-0.5f + 0.5f * float(std::clamp(fillOrigin, 0, 3))) * kPi;
    // Angles grow counterclockwise with y upwards, so a clockwise fill subtracts: from the bottom
    // it heads left first.
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = f * 2 * kPi;
    // Holds the start, each corner passed and the end. A fill of 0.5 sweeps pi and gives 0, 0.25
    // pi, 0.75 pi and pi: with the centre, five vertices and three triangles.
    std::vector<float> angles{0};
    // the corners lie 45 degrees off each side's middle
    for (float step = 0.25f * kPi; step < sweep; step += 0.5f * kPi)
        angles.push_back(step);
    angles.push_back(sweep);
    auto at = [&](float along) {
        Vec2 e = SquareEdge(start + dir * along);
        return Vec2{(e.x + 1) / 2, (e.y + 1) / 2};
    };
    auto centre = uint32_t(mesh.vertices.size());
    mesh.AddVert({r.x + r.width / 2, r.y + r.height / 2, 0}, color, Lerp(uv, {0.5f, 0.5f}));
    for (float a : angles) {
        Vec2 t = at(a);
        Vec2 p = Lerp(r, t);
        mesh.AddVert({p.x, p.y, 0}, color, Lerp(uv, t));
    }
    for (uint32_t i = 1; i + 1 < mesh.vertices.size() - centre; ++i)
        mesh.AddTriangle(centre, centre + i, centre + i + 1);
}

} // namespace engine
