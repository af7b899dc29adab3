#include "engine/ui/LinearLayoutGroup.h"

#include "engine/ui/LayoutSystem.h"

#include <algorithm>

namespace engine {

void LinearLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                                   float& flexible) const {
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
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
    if (expand)
        flexible = std::max(flexible, 1.0f);
}

void LinearLayoutGroup::MeasuredSizes(size_t index, RectTransform& child, int axis, float& min,
                                      float& preferred, float& flexible) {
    auto& kept = m_measured[axis];
    if (index < kept.size() && kept[index].child == &child && kept[index].size == child.size()) {
        min = kept[index].min;
        preferred = kept[index].preferred;
        flexible = kept[index].flexible;
        return;
    }
    ChildSizes(child, axis, min, preferred, flexible);
}

void LinearLayoutGroup::CalcAlongAxis(int axis) {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool across = m_vertical != (axis == 1);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    auto& measured = m_measured[axis];
    measured.clear();
    for (auto* child : rectChildren()) {
        float mn, pref, flex;
        ChildSizes(*child, axis, mn, pref, flex);
        measured.push_back({child, child->size(), mn, pref, flex});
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
    if (!across && !rectChildren().empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void LinearLayoutGroup::SetChildrenAlongAxis(int axis) {
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    float size = Get(rectTransform().size(), a);
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float align = AlignmentFraction(childAlignment, axis);
    bool across = m_vertical != (axis == 1);
    // Measures are used once, by the placing that follows them.
    struct Forget {
        std::vector<Measured>& kept;
        ~Forget() { kept.clear(); }
    } forget{m_measured[axis]};
    size_t index = 0;
    if (across) {
        float inner = size - pad;
        for (auto* child : rectChildren()) {
            float mn, pref, flex;
            MeasuredSizes(index++, *child, axis, mn, pref, flex);
            float space = std::clamp(inner, mn, flex > 0 ? size : pref);
            float start = StartOffset(axis, space);
            if (control)
                SetChildAlongAxis(*child, axis, start, space);
            else
                SetChildAlongAxis(*child, axis, start + (space - Get(child->size(), a)) * align);
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float multiplier = 0;
    float surplus = size - TotalPreferred(axis);
    if (surplus > 0) {
        if (TotalFlexible(axis) == 0)
            pos = StartOffset(axis, TotalPreferred(axis) - pad);
        else
            multiplier = surplus / TotalFlexible(axis);
    }
    float lerp = 0;
    if (TotalMin(axis) != TotalPreferred(axis))
        lerp = std::clamp((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)), 0.0f, 1.0f);
    for (auto* child : rectChildren()) {
        float mn, pref, flex;
        MeasuredSizes(index++, *child, axis, mn, pref, flex);
        float childSize = mn + (pref - mn) * lerp + flex * multiplier;
        if (control)
            SetChildAlongAxis(*child, axis, pos, childSize);
        else
            SetChildAlongAxis(*child, axis, pos + (childSize - Get(child->size(), a)) * align);
        pos += childSize + spacing;
    }
}

} // namespace engine
