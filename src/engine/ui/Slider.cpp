/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle
 * rectangle. Presses and drags become a 0 to 1 fraction along the track, then a value, and the
 * setters meet in Set, which clamps, rounds, redraws and then notifies. UpdateVisuals goes the
 * other way, from value to fraction to anchors, so both paths must treat direction alike.
 */
#include "engine/ui/Slider.h"

#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Slider)

void Slider::Describe(TypeBuilder<Slider>& b) {
    DescribeSelectable(b);
    // Writes to value through this property raise no onValueChanged, unlike writes to the bounds.
    b.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Property("minValue", &Slider::SetMinValue, &Slider::minValue)
        .Property("maxValue", &Slider::SetMaxValue, &Slider::maxValue)
        .Property("wholeNumbers", &Slider::SetWholeNumbers, &Slider::wholeNumbers)
        .Property("value", &Slider::SetValueWithoutNotify, &Slider::value);
}

// Moving a bound clamps the value again and may notify: a value of 0.2 becomes 0.5 when the
// minimum rises to 0.5.
void Slider::SetMinValue(float v) {
    m_min = v;
    Set(m_value, true);
}
void Slider::SetMaxValue(float v) {
    m_max = v;
    Set(m_value, true);
}
void Slider::SetWholeNumbers(bool v) {
    m_whole = v;
    Set(m_value, true);
}

void Slider::Set(float v, bool notify) {
    float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (m_whole)
        v = std::round(v);
    bool changed = v != m_value;
    m_value = v;
    // Redrawn even when the value stands, since a new bound moves the fraction: 5 is 0.5 of 0..10
    // but 0.25 of 0..20.
    UpdateVisuals();
    if (changed && notify)
        onValueChanged.Invoke(m_value);
}

float Slider::normalizedValue() const {
    if (m_max == m_min)
        return 0;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(m_min + (m_max - m_min) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFromPointer(Vec2 screen) {
    // The handle moves within its parent's rectangle when there is a handle, else within the slider's.
    RectTransform* area = nullptr;
    if (auto* h = handleRect.get(); h && h->sceneObject()->parent())
        area = RectTransform::Of(h->sceneObject()->parent());
    if (!area)
        area = GetComponent<RectTransform>();
    if (!area)
        return;
    Rect r = area->rect();
    Vec2 local = area->ScreenToLocal(screen);
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    // With r.x = -50 and width 200, a local x of 100 gives 150 / 200 = 0.75, or 0.25 once
    // reversed.
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable())
        SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (e.button == PointerButton::Left && IsInteractable())
        SetFromPointer(e.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Plain fields such as direction can change without a redraw, so enabling brings the anchors
    // up to date.
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    Axis axis = vertical ? Axis::Vertical : Axis::Horizontal;
    if (auto* f = fillRect.get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        // The qualifier is needed because the member Set hides the free function here.
        if (reversed)
            engine::Set(mn, axis, 1 - t);
        else
            engine::Set(mx, axis, t);
        f->SetAnchors(mn, mx);
    }
    if (auto* h = handleRect.get()) {
        Vec2 mn = h->anchorMin(), mx = h->anchorMax();
        float a = reversed ? 1 - t : t;
        engine::Set(mn, axis, a);
        engine::Set(mx, axis, a);
        h->SetAnchors(mn, mx);
    }
}

} // namespace engine
