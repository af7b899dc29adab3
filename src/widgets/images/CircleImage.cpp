/*
 * Builds the circle or pie as a triangle fan around the centre and tests pointer hits against the
 * outline points. PopulateMesh writes the mesh and, although const, refills vertexCache as a side
 * effect; IsRaycastLocationValid calls it with a throwaway mesh and passes the cached points to
 * RayCrossing. Awake connects that test to the base class through hitFilter.
 */
#include "widgets/images/CircleImage.h"

#include "engine/resources/Resources.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "widgets/images/MeshColor.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(CircleImage)

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kQuarter = 1.5707964f;

engine::Vec2 SizeOf(const engine::Sprite* s) {
    return s ? engine::Vec2{s->rect.width, s->rect.height} : engine::Vec2{0, 0};
}
} // namespace

void CircleImage::Describe(engine::TypeBuilder<CircleImage>& b) {
    DescribeGraphic(b);
    b.Property("m_Sprite", &CircleImage::SetSprite)
        .Field("m_RenderType", &CircleImage::m_RenderType)
        .Field("m_FilledType", &CircleImage::m_FilledType)
        .Field("m_Origin360", &CircleImage::m_Origin360)
        .Field("m_Clockwise", &CircleImage::m_Clockwise)
        .Field("m_FillAmount", &CircleImage::m_FillAmount)
        .Field("segements", &CircleImage::segements);
}

void CircleImage::Awake() {
    Graphic::Awake();
    hitFilter = [this](engine::Vec2 p) { return IsRaycastLocationValid(p); };
}

void CircleImage::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (sprite == m_Sprite)
        return;
    // Layout depends on the sprite's size alone, and a missing sprite counts as 0 by 0. Swapping
    // one 64 by 64 sprite for another asks for no rebuild; going from none to 64 by 64 does.
    bool layout = true;
    if (m_Sprite) {
        engine::Vec2 a = SizeOf(m_Sprite.get()), b = SizeOf(sprite.get());
        layout = a.x != b.x || a.y != b.y;
    } else {
        engine::Vec2 b = SizeOf(sprite.get());
        layout = b.x != 0 || b.y != 0;
    }
    m_Sprite = std::move(sprite);
    // vertices and material are built afresh for every frame drawn; only the layout waits for a pass
    if (layout && sceneObject())
        if (auto* rt = engine::RectTransform::Of(sceneObject()))
            engine::LayoutSystem::MarkForRebuild(*rt);
}

std::shared_ptr<engine::Texture2D> CircleImage::mainTexture() const {
    return m_Sprite ? m_Sprite->texture : nullptr;
}

void CircleImage::PopulateMesh(engine::UIMesh& mesh) const {
    mesh.Clear();
    // Cleared before the early returns below, so that an empty rectangle leaves no outline and
    // takes no hits.
    vertexCache.clear();
    float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    if (m_Sprite && m_Sprite->texture && m_Sprite->texture->width() > 0 && m_Sprite->texture->height() > 0) {
        float tw = float(m_Sprite->texture->width()), th = float(m_Sprite->texture->height());
        const engine::Rect& r = m_Sprite->rect; // from the picture's top row down
        uMin = r.x / tw;
        uMax = r.xMax() / tw;
        // The sprite's rectangle counts rows from the top while v grows upwards, hence the flip:
        // in a texture 100 high, y from 10 to 30 becomes v from 0.7 to 0.9.
        vMin = 1 - r.yMax() / th;
        vMax = 1 - r.y / th;
    }
    engine::Rect rect = rectTransform().rect();
    float w = rect.width, h = rect.height;
    if (w <= 0 || h <= 0)
        return;
    engine::Vec2 pivot = rectTransform().pivot();
    float radius = std::max(w, h) / 2;
    // Positions are relative to the pivot: a width of 100 with pivot.x at 0 puts the centre at x =
    // 50, with pivot.x at 0.5 at x = 0.
    engine::Vec2 c{w * (0.5f - pivot.x), h * (0.5f - pivot.y)};
    engine::Vec2 uvCentre{(uMin + uMax) / 2, (vMin + vMax) / 2};
    float su = (uMax - uMin) / w, sv = (vMax - vMin) / h;
    engine::Color colour = VertexColor(color);
    auto add = [&](float dx, float dy) {
        engine::Vec3 p{c.x + dx, c.y + dy, 0};
        mesh.AddVert(p, colour, {uvCentre.x + su * dx, uvCentre.y + sv * dy});
        return p;
    };
    int n = std::max(segements, 1);
    float step = kTwoPi / float(n);

    if (m_RenderType == RenderType::Simple) {
        add(0, 0);
        float a = 0;
        for (int k = 0; k < n; ++k, a += step)
            vertexCache.push_back(add(radius * std::cos(a), radius * std::sin(a)));
        for (int k = 1; k < n; ++k)
            mesh.AddTriangle(0, uint32_t(k), uint32_t(k + 1));
        // Closes the ring from the last point to the first: with n = 4 the fan is 0-1-2, 0-2-3,
        // 0-3-4 and 0-4-1.
        mesh.AddTriangle(0, uint32_t(n), 1);
        return;
    }
    if (m_RenderType != RenderType::Filled || m_FilledType != FilledType::Radial360)
        return;
    bool whole = m_FillAmount == 1;
    // m is one past the last outline index. A part of s steps needs s + 1 points: 100 segments at
    // 0.25 give 25 steps, m = 27, 26 points and 25 triangles. A fill of 0 leaves one point and no
    // triangle.
    int m = whole ? n + 1 : int(std::nearbyint(std::clamp(m_FillAmount, 0.0f, 1.0f) * float(n))) + 2;
    add(0, 0);
    float a = float(static_cast<int>(m_Origin360)) * kQuarter;
    for (int j = 1; j < m; ++j, a += m_Clockwise ? -step : step)
        vertexCache.push_back(add(radius * std::cos(a), radius * std::sin(a)));
    for (int j = 2; j < m; ++j)
        mesh.AddTriangle(0, uint32_t(j - 1), uint32_t(j));
    if (whole)
        mesh.AddTriangle(0, uint32_t(n), 1);
}

int CircleImage::RayCrossing(engine::Vec2 local, const std::vector<engine::Vec3>& outline) {
    int count = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        engine::Vec3 p = outline[i], q = outline[(i + 1) % outline.size()];
        // A level edge cannot be crossed by a level ray, and it would divide by zero below.
        if (p.y == q.y)
            continue;
        // each edge owns its lower end only: a ray level with an outline point (the centre of a whole
        // circle is level with its first one) crosses there once, not never
        if (local.y < std::min(p.y, q.y) || local.y >= std::max(p.y, q.y))
            continue;
        if (local.x <= p.x + (local.y - p.y) * (q.x - p.x) / (q.y - p.y))
            ++count;
    }
    return count;
}

bool CircleImage::IsRaycastLocationValid(engine::Vec2 screenPoint) const {
    // the outline of what is drawn now: the renderer builds meshes as it draws, a hit may come first
    engine::UIMesh scratch;
    PopulateMesh(scratch);
    engine::Vec2 local = rectTransform().ScreenToLocal(screenPoint);
    return RayCrossing(local, vertexCache) % 2 == 1;
}

} // namespace vr
