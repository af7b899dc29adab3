/*
 * Scrolls content by setting its anchored position, after measuring it against the view in the
 * view's local space. Drag, wheel, normalised setters and the per-frame update each work out a
 * wanted position and pass it to MoveContentTo, which holds locked axes still and raises
 * onValueChanged. During a drag LateUpdate samples the content's speed; afterwards it spends that
 * speed as inertia or springs the content back to the edge. FollowOutsideMove compares the content
 * with m_knownPosition, so it must run before a step that uses the drag start or the previous
 * position.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(ScrollRect)

RectTransform* ScrollRect::View() const {
    if (auto* v = viewport.get())
        return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    auto* v = View();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    auto* c = content.get();
    auto* v = View();
    if (!c || !v)
        return {};
    // Goes through world space, so content scaled or rotated against the view is still measured in
    // the view's units.
    auto corners = c->worldCorners();
    for (auto& w : corners)
        w = v->transform().InverseTransformPoint(w);
    return RectTransform::Bounds(corners);
}

Vec2 ScrollRect::Offset(Vec2 delta) const {
    Rect view = ViewBounds(), c = ContentBounds();
    c.x += delta.x;
    c.y += delta.y;
    Vec2 off;
    auto axis = [](float vMin, float vMax, float cMin, float cMax) {
        // content smaller than the view sticks to the view's start edge
        if (cMax - cMin < vMax - vMin)
            return vMin - cMin;
        // With a view from 0 to 100, content from 10 to 210 must move by -10, and content from
        // -150 to 50 by 50. Content covering both ends stays.
        if (cMin > vMin)
            return vMin - cMin;
        if (cMax < vMax)
            return vMax - cMax;
        return 0.0f;
    };
    if (horizontal && movementType != MovementType::Unrestricted)
        off.x = axis(view.x, view.xMax(), c.x, c.xMax());
    if (vertical && movementType != MovementType::Unrestricted) {
        // vertical lists start at the top
        if (c.height < view.height)
            off.y = view.yMax() - c.yMax();
        else
            off.y = axis(view.y, view.yMax(), c.y, c.yMax());
    }
    return off;
}

float ScrollRect::Normalized(Axis axis) const {
    Rect view = ViewBounds(), c = ContentBounds();
    float vMin = axis == Axis::Horizontal ? view.x : view.y;
    float cMin = axis == Axis::Horizontal ? c.x : c.y;
    float hidden = axis == Axis::Horizontal ? c.width - view.width : c.height - view.height;
    // Content as large as the view would mean dividing by zero, so it reads as one end or the
    // other. Otherwise a view from 0 to 100 over content from -50 to 250 gives 50 / 200 = 0.25.
    if (std::fabs(hidden) < 1e-4f)
        return vMin > cMin + 1e-4f ? 1.0f : 0.0f;
    return (vMin - cMin) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const {
    return Normalized(Axis::Horizontal);
}
float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(Axis::Vertical);
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalized(Axis::Horizontal, p.x);
    SetNormalized(Axis::Vertical, p.y);
}

void ScrollRect::SetNormalized(Axis axis, float v) {
    auto* c = content.get();
    if (!c)
        return;
    Rect view = ViewBounds(), b = ContentBounds();
    float vMin = axis == Axis::Horizontal ? view.x : view.y;
    float cMin = axis == Axis::Horizontal ? b.x : b.y;
    float hidden = axis == Axis::Horizontal ? b.width - view.width : b.height - view.height;
    // The inverse of Normalized: where the content's lower edge has to lie for v. The anchored
    // position is then shifted by the distance still missing.
    float wanted = vMin - v * hidden;
    Vec2 pos = c->anchoredPosition();
    engine::Set(pos, axis, Get(pos, axis) + wanted - cMin);
    MoveContentTo(pos);
}

void ScrollRect::MoveContentTo(Vec2 anchored) {
    auto* c = content.get();
    if (!c)
        return;
    Vec2 old = c->anchoredPosition();
    if (!horizontal)
        anchored.x = old.x;
    if (!vertical)
        anchored.y = old.y;
    if (anchored == old)
        return;
    c->SetAnchoredPosition(anchored);
    // Read back rather than copied from the argument, since rounding in the local position could
    // otherwise pass for an outside move. Storing it before the event lets a move made by a
    // handler be noticed later.
    m_knownPosition = c->anchoredPosition();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::FollowOutsideMove() {
    auto* c = content.get();
    if (!c)
        return;
    Vec2 moved = c->anchoredPosition() - m_knownPosition;
    if (moved == Vec2{})
        return;
    m_contentStart = m_contentStart + moved;
    m_prevPosition = m_prevPosition + moved;
    m_knownPosition = c->anchoredPosition();
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content)
        return;
    // from the press, so the content stays under the finger once the drag threshold is passed
    auto* v = View();
    m_pointerStart = v ? v->ScreenToLocal(e.pressPosition) : e.pressPosition;
    m_contentStart = content->anchoredPosition();
    m_knownPosition = m_contentStart;
    m_dragging = true;
    velocity = {};
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!m_dragging || e.button != PointerButton::Left || !content)
        return;
    FollowOutsideMove();
    auto* v = View();
    Vec2 local = v ? v->ScreenToLocal(e.position) : e.position;
    Vec2 pos = m_contentStart + (local - m_pointerStart);
    // pos is counted from the drag start, while Offset wants the step from where the content is
    // now.
    Vec2 off = Offset(pos - content->anchoredPosition());
    if (movementType == MovementType::Clamped) {
        pos = pos + off;
    } else if (movementType == MovementType::Elastic) {
        // past the edge the content follows the pointer less and less
        Rect view = ViewBounds();
        auto rubber = [](float overStretch, float size) {
            return (1 - 1 / (std::fabs(overStretch) * 0.55f / size + 1)) * size *
                   (overStretch < 0 ? -1.0f : 1.0f);
        };
        // Adding off alone would stop at the edge; subtracting rubber lets part of the overshoot
        // through. Pulling 100 past the edge of a 200-wide view shows about 43, and the stretch
        // stays below 200.
        if (off.x != 0 && view.width > 0)
            pos.x = pos.x + off.x - rubber(off.x, view.width);
        if (off.y != 0 && view.height > 0)
            pos.y = pos.y + off.y - rubber(off.y, view.height);
    }
    MoveContentTo(pos);
}

void ScrollRect::OnEndDrag(const PointerEvent& e) {
    if (e.button == PointerButton::Left)
        m_dragging = false;
}

void ScrollRect::OnScroll(const PointerEvent& e) {
    if (!isActiveAndEnabled() || !content)
        return;
    Vec2 d = e.scrollDelta;
    // a wheel turned down shows what lies below
    d.y = -d.y;
    // A view that scrolls one way takes the stronger wheel axis, so a sideways wheel still moves a
    // vertical list.
    if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y))
        d.y = d.x;
    if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x))
        d.x = d.y;
    Vec2 pos = content->anchoredPosition() + d * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        pos = pos + Offset(pos - content->anchoredPosition());
    MoveContentTo(pos);
}

void ScrollRect::LateUpdate() {
    auto* c = content.get();
    if (!c)
        return;
    float dt = static_cast<float>(Time::unscaledDeltaTime());
    if (dt <= 0)
        return;
    FollowOutsideMove();
    Vec2 pos = c->anchoredPosition();
    Vec2 off = Offset({});
    if (!m_dragging && (off != Vec2{} || velocity != Vec2{})) {
        for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
            float o = Get(off, axis);
            float p = Get(pos, axis), v = Get(velocity, axis);
            if (movementType == MovementType::Elastic && o != 0) {
                // springs back within about `elasticity` seconds
                float k = std::min(1.0f, dt / std::max(elasticity, 1e-3f));
                // A 0.02 s frame with elasticity 0.1 closes a fifth of the gap. The last half unit
                // is taken whole, because ever smaller steps would linger short of the edge.
                float step = std::fabs(o) < 0.5f ? o : o * k;
                p += step;
                v = 0;
            } else if (inertia) {
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1)
                    v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
            engine::Set(pos, axis, p);
            engine::Set(velocity, axis, v);
        }
        if (movementType == MovementType::Clamped)
            pos = pos + Offset(pos - c->anchoredPosition());
        MoveContentTo(pos);
    }
    // Blends towards the latest speed, by a fifth in a 0.02 s frame, so one uneven frame does not
    // decide the fling. Without m_hasPrev the first frame would measure from an unset position.
    if (m_dragging && inertia && m_hasPrev) {
        Vec2 now = (c->anchoredPosition() - m_prevPosition) / dt;
        float t = std::min(1.0f, dt * 10);
        velocity = velocity + (now - velocity) * t;
    }
    m_prevPosition = c->anchoredPosition();
    m_knownPosition = m_prevPosition;
    m_hasPrev = true;
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    velocity = {};
}

} // namespace engine
