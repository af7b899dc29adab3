#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

ENGINE_COMPONENT(RectTransform)

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

void CollectAnchored(SceneObject& o, std::vector<std::pair<RectTransform*, Vec3>>& out) {
    for (auto& c : o.children()) {
        if (auto* rt = RectTransform::Of(c.get())) {
            out.emplace_back(rt, rt->anchoredPosition3D());
            CollectAnchored(*c, out);
        }
    }
}
} // namespace

RectTransform* RectTransform::Of(const SceneObject* object) {
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    if (auto* p = sceneObject()->parent())
        if (auto* prt = Of(p))
            return prt->rect();
    return {};
}

Vec2 RectTransform::AnchorReference() const {
    return AnchorReference(parentRect());
}

Vec2 RectTransform::AnchorReference(const Rect& p) const {
    return {p.x + p.width * Lerp(m_anchorMin.x, m_anchorMax.x, m_pivot.x),
            p.y + p.height * Lerp(m_anchorMin.y, m_anchorMax.y, m_pivot.y)};
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 a = anchoredPosition3D();
    return {a.x, a.y};
}

Vec3 RectTransform::anchoredPosition3D() const {
    Vec3 local = transform().localPosition();
    Vec2 ref = AnchorReference();
    return {local.x - ref.x, local.y - ref.y, local.z};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    SetAnchoredPosition3D({p.x, p.y, transform().localPosition().z});
}

void RectTransform::SetAnchoredPositionAlong(Axis axis, float value) {
    SetAnchoredPositionAlong(axis, value, parentRect());
}

void RectTransform::SetAnchoredPositionAlong(Axis axis, float value, const Rect& parent) {
    // as SetAnchoredPosition(p) after p = anchoredPosition(), with the reference point worked out once
    Vec3 local = transform().localPosition();
    Vec2 ref = AnchorReference(parent);
    Vec2 p{local.x - ref.x, local.y - ref.y};
    Set(p, axis, value);
    transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, local.z});
}

void RectTransform::SetAnchoredPosition3D(Vec3 p) {
    // A position is no input of any layout, so moving (a scrolled list's content, say) lays out nothing.
    Vec2 ref = AnchorReference();
    transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, p.z});
}

// The change only sets fields, so nothing it keeps can go meanwhile. A list's content holds every row as
// a child, so the children read this rectangle once (when it is the one they are placed in) rather than
// each looking it up.
template <typename F> void RectTransform::Reshape(F&& change, Reads reads) {
    Vec3 own = anchoredPosition3D();
    SceneObject& o = *sceneObject();
    const bool placesChildren = Of(&o) == this;
    struct Kept {
        RectTransform* rt;
        Vec3 pos;
        bool child; // placed in this rectangle
    };
    std::vector<Kept> kept;
    kept.reserve(o.children().size());
    Rect mine = placesChildren ? rect() : Rect{};
    for (auto& c : o.children()) {
        auto* rt = Of(c.get());
        if (!rt)
            continue;
        Vec3 local = rt->transform().localPosition();
        Vec2 ref = placesChildren ? rt->AnchorReference(mine) : rt->AnchorReference();
        kept.push_back({rt, {local.x - ref.x, local.y - ref.y, local.z}, true});
        if (!c->children().empty()) {
            std::vector<std::pair<RectTransform*, Vec3>> below;
            CollectAnchored(*c, below);
            for (auto& [d, pos] : below)
                kept.push_back({d, pos, false});
        }
    }
    change();
    s_shapeChanges.fetch_add(1, std::memory_order_relaxed);
    Vec2 ref = AnchorReference();
    transform().SetLocalPosition({ref.x + own.x, ref.y + own.y, own.z});
    mine = placesChildren ? rect() : Rect{};
    // Parents come before their children in the list, so each child sees its parent's new rectangle.
    for (auto& [rt, pos, child] : kept) {
        Vec2 r = child && placesChildren ? rt->AnchorReference(mine) : rt->AnchorReference();
        rt->transform().SetLocalPosition({r.x + pos.x, r.y + pos.y, pos.z});
    }
    if (!o.activeInHierarchy())
        return;
    if (reads == Reads::OwnLayout)
        LayoutSystem::MarkForRebuild(*this);
    else
        LayoutSystem::MarkPlacementForRebuild(*this);
}

// Setting what is already there changes nothing (a layout pass sets every child's anchors each time).
void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == m_anchorMin)
        return;
    Reshape([&] { m_anchorMin = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == m_anchorMax)
        return;
    Reshape([&] { m_anchorMax = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == m_anchorMin && max == m_anchorMax)
        return;
    Reshape([&] {
        m_anchorMin = min;
        m_anchorMax = max;
    });
}
void RectTransform::SetPivot(Vec2 v) {
    if (v == m_pivot)
        return;
    // The pivot moves the rectangle only within its parent: its own layout places its children from
    // its corners and sizes it by its anchors, so only a layout that places it sees the change.
    Reshape([&] { m_pivot = v; }, Reads::Placement);
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == m_sizeDelta)
        return;
    Reshape([&] { m_sizeDelta = v; });
}

Vec2 RectTransform::MakeSize() const {
    uint64_t shapes = s_shapeChanges.load(std::memory_order_relaxed);
    uint64_t structure = Transform::structureChanges();
    Rect p = parentRect();
    m_size = {p.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
              p.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
    m_sizeAt = shapes;
    m_sizeStructureAt = structure;
    return m_size;
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.yMax(), 0}),
            t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.y, 0})};
}

Rect RectTransform::Bounds(const std::array<Vec3, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::screenRect() const {
    return Bounds(worldCorners());
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    return rect().Contains(ScreenToLocal(screen));
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    // The screen point lies on the rectangle's plane where the view ray (along z) meets it.
    const Transform& t = transform();
    Vec3 origin = t.TransformPoint({0, 0, 0});
    Vec3 ex = t.TransformPoint({1, 0, 0}) - origin;
    Vec3 ey = t.TransformPoint({0, 1, 0}) - origin;
    float det = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det) < 1e-9f)
        return {1e30f, 1e30f};
    float dx = screen.x - origin.x, dy = screen.y - origin.y;
    return {(dx * ey.y - dy * ey.x) / det, (ex.x * dy - ex.y * dx) / det};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect p = parentRect();
    float parentSize = axis == Axis::Horizontal ? p.width : p.height;
    float span = Get(m_anchorMax, axis) - Get(m_anchorMin, axis);
    Vec2 sd = m_sizeDelta;
    Set(sd, axis, size - parentSize * span);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    Axis axis = edge == RectEdge::Left || edge == RectEdge::Right ? Axis::Horizontal : Axis::Vertical;
    bool fromEnd = edge == RectEdge::Right || edge == RectEdge::Top;
    float a = fromEnd ? 1.0f : 0.0f;
    Vec2 mn = m_anchorMin, mx = m_anchorMax, sd = m_sizeDelta;
    Set(mn, axis, a);
    Set(mx, axis, a);
    Set(sd, axis, size);
    Vec2 pos = anchoredPosition();
    float pivot = Get(m_pivot, axis);
    Set(pos, axis, fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot);
    Reshape([&] {
        m_anchorMin = mn;
        m_anchorMax = mx;
        m_sizeDelta = sd;
    });
    SetAnchoredPosition(pos);
}

void RectTransform::OnEnable() {
    LayoutSystem::MarkForRebuild(*this);
}
void RectTransform::OnDisable() {
    LayoutSystem::MarkForRebuild(*this);
    // a child going (a destroyed one marks nothing of its own) changes the layout of the group it was in
    if (auto* parent = RectTransform::Of(sceneObject()->parent()))
        LayoutSystem::MarkForRebuild(*parent);
}

} // namespace engine
