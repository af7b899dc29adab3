/*
 * Lays children out along one axis at a time, in two steps: CalcAlongAxis measures every child and
 * reports the group's totals, then SetChildrenAlongAxis shares out the size the group really got.
 * The measures stay in m_measured between the steps, and serve the next pass for children whose
 * layout still stands. Both steps treat the axis the children line up on differently from the one
 * across it.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include "engine/ui/LayoutSystem.h"

#include <algorithm>

namespace engine {

void LinearLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                                   float& flexible) const {
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    // Without control the child's current size counts as both min and preferred, so the group
    // never squeezes it; expand can still give it a larger slot.
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        auto sizes = LayoutSystem::SizesOf(child, a);
        min = sizes.min;
        preferred = sizes.preferred;
        flexible = sizes.flexible;
    } else {
        min = preferred = Get(child.size(), a);
        flexible = 0;
    }
    // Expand guarantees a share of spare room but keeps a larger flexible size the child asked
    // for.
    if (expand)
        flexible = std::max(flexible, 1.0f);
}

void LinearLayoutGroup::MeasuredSizes(size_t index, RectTransform& child, int axis, float& min,
                                      float& preferred, float& flexible) {
    auto& kept = m_measured[axis];
    // The index fits only while the children are in the order they were measured in; the pointer
    // and size checks catch a difference, and the child is then measured afresh.
    if (index < kept.size() && kept[index].child == &child && kept[index].size == child.size()) {
        min = kept[index].min;
        preferred = kept[index].preferred;
        flexible = kept[index].flexible;
        return;
    }
    ChildSizes(child, axis, min, preferred, flexible);
}

namespace {
// The last pass's measure of a child, if it still holds. Rows come and go at the ends, so the search
// goes on from the last one found, a few places ahead.
template <typename M> const M* Kept(const std::vector<M>& before, size_t& next, const M& now) {
    constexpr size_t kAhead = 8;
    for (size_t k = next; k < before.size() && k < next + kAhead; ++k) {
        const M& m = before[k];
        // Control and expand are compared too, because ChildSizes depends on them and they can
        // change without the child being laid out again.
        if (m.child == now.child && m.laidOutAt == now.laidOutAt && m.size == now.size &&
            m.control == now.control && m.expand == now.expand) {
            // Only a hit moves the start. With A, B, C before and B, C now, B is found at 1 and C
            // at once at 2; a new row misses and leaves the start for the next child.
            next = k + 1;
            return &m;
        }
    }
    return nullptr;
}
} // namespace

void LinearLayoutGroup::CalcAlongAxis(int axis) {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // True when the axis is not the one the children line up on: widths in a column, heights in a
    // row.
    bool across = m_vertical != (axis == 1);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    auto& measured = m_measured[axis];
    // The old measures must move aside before the clear, as the loop looks them up while filling
    // the new list.
    m_before.swap(measured);
    measured.clear();
    size_t next = 0;
    for (auto* child : rectChildren()) {
        Measured m{child, child->size(), LayoutSystem::LaidOutAt(*child), control, expand, 0, 0, 0};
        if (const Measured* kept = Kept(m_before, next, m)) {
            m.min = kept->min;
            m.preferred = kept->preferred;
            m.flexible = kept->flexible;
        } else {
            ChildSizes(*child, axis, m.min, m.preferred, m.flexible);
        }
        measured.push_back(m);
        float mn = m.min, pref = m.preferred, flex = m.flexible;
        // Across, the largest child decides; along, sizes add up.
        if (across) {
            totalMin = std::max(mn + pad, totalMin);
            totalPreferred = std::max(pref + pad, totalPreferred);
            totalFlexible = std::max(flex, totalFlexible);
        } else {
            totalMin += mn + spacing;
            totalPreferred += pref + spacing;
            totalFlexible += flex;
        }
    }
    // The loop added a spacing after each child, one more than there are gaps.
    if (!across && !rectChildren().empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void LinearLayoutGroup::SetChildrenAlongAxis(int axis) {
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    const Rect own = rectTransform().rect();
    float size = axis == 0 ? own.width : own.height;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float align = AlignmentFraction(childAlignment, axis);
    bool across = m_vertical != (axis == 1);
    size_t index = 0;
    if (across) {
        float inner = size - pad;
        for (auto* child : rectChildren()) {
            float mn, pref, flex;
            MeasuredSizes(index++, *child, axis, mn, pref, flex);
            // With 100 inside the padding, a child of min 20 and preferred 60 gets 60, or the full
            // 100 if it is flexible.
            float space = std::clamp(inner, mn, flex > 0 ? size : pref);
            float start = StartOffset(axis, space, size);
            if (control)
                SetChildAlongAxis(*child, axis, own, start, space);
            else
                SetChildAlongAxis(*child, axis, own, start + (space - Get(child->size(), a)) * align);
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float multiplier = 0;
    float surplus = size - TotalPreferred(axis);
    // Spare room goes to flexible children in proportion; if there are none, the whole row or
    // column is shifted by the alignment instead.
    if (surplus > 0) {
        if (TotalFlexible(axis) == 0)
            pos = StartOffset(axis, TotalPreferred(axis) - pad);
        else
            multiplier = surplus / TotalFlexible(axis);
    }
    float lerp = 0;
    // Equal totals would divide by zero, and min and preferred then agree, so 0 serves.
    if (TotalMin(axis) != TotalPreferred(axis))
        lerp = std::clamp((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)), 0.0f, 1.0f);
    for (auto* child : rectChildren()) {
        float mn, pref, flex;
        MeasuredSizes(index++, *child, axis, mn, pref, flex);
        // Two children of min 20 and preferred 50, spacing 10, no padding: totals are 50 and 110.
        // A size of 80 gives lerp 0.5 and 35 each; 150 with flexible 1 each gives 50 + 20 = 70
        // each.
        float childSize = mn + (pref - mn) * lerp + flex * multiplier;
        if (control)
            SetChildAlongAxis(*child, axis, own, pos, childSize);
        else
            SetChildAlongAxis(*child, axis, own, pos + (childSize - Get(child->size(), a)) * align);
        pos += childSize + spacing;
    }
}

} // namespace engine
